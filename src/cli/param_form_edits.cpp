#include "param_form_edits.h"

#include "model/cell_reading.h"
#include "model/device_kind.h"
#include "model/param_form.h"
#include "model/text_util.h"

#include <regex>
#include <utility>

namespace velmora::cli {

namespace {

constexpr std::string_view kSensorSuffix = ".Sensor";
constexpr std::string_view kRealSuffix = ".Real";
constexpr size_t kLabelWidth = 22;
constexpr size_t kValueWidth = 12;

enum class CellKind { Text, Integer, Real, Choice };

// Where a label points: a parameter row, or a calibration row and column.
struct FormCell {
    bool calibration = false;
    int row = -1;
    int column = kValueColumn;
};

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The labels of a form of any kind; they do not depend on the kind.
const ParamForm& LabelForm() {
    static const ParamForm form(kConnectableKind);
    return form;
}

std::optional<FormCell> FindCell(const std::string& label) {
    const ParamForm& form = LabelForm();
    for (int row = 0; row < kParamFormRows; ++row)
        if (EqualNoCase(label, form.ParamCell(row, kLabelColumn)))
            return FormCell{false, row, kValueColumn};
    for (int row = 0; row < kCalibrationRows; ++row) {
        const std::string& name = form.CalibrationCell(row, kLabelColumn);
        if (EqualNoCase(label, name + std::string(kSensorSuffix)))
            return FormCell{true, row, kSensorColumn};
        if (EqualNoCase(label, name + std::string(kRealSuffix)))
            return FormCell{true, row, kRealColumn};
    }
    return std::nullopt;
}

CellKind KindOf(const FormCell& cell) {
    if (cell.calibration)
        return CellKind::Real;
    switch (cell.row) {
    case kFormSerialNumber:
    case kFormTestName:
        return CellKind::Text;
    case kFormAddress:
    case kFormTotalRecords:
    case kFormRecordInterval:
    case kFormCo2Alarm:
        return CellKind::Integer;
    case kFormIntervalUnit:
    case kFormTemperatureUnit:
    case kFormPressUnit:
        return CellKind::Choice;
    default:
        return CellKind::Real;
    }
}

std::span<const std::string_view> ChoicesOf(int row) {
    if (row == kFormIntervalUnit)
        return IntervalUnitChoices();
    if (row == kFormTemperatureUnit)
        return TemperatureUnitChoices();
    return PressureUnitChoices();
}

std::string Joined(std::span<const std::string_view> texts, std::string_view separator) {
    std::string out;
    for (std::string_view t : texts) {
        if (!out.empty())
            out += separator;
        out += t;
    }
    return out;
}

size_t Utf16Units(const std::string& text) {
    size_t units = 0;
    for (uint32_t cp : DecodeUtf8(text))
        units += cp >= 0x10000 ? 2 : 1;
    return units;
}

bool CheckText(const FormCell& cell, const std::string& label, const std::string& text,
               std::string& error) {
    const std::string trimmed = TrimCellText(text);
    static const std::regex integer(R"([+-]?[0-9]+)");
    static const std::regex real(R"([+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?)");
    switch (KindOf(cell)) {
    case CellKind::Integer:
        if (!std::regex_match(trimmed, integer)) {
            error = "\"" + label + "\" takes a whole number, not \"" + text + "\"";
            return false;
        }
        return true;
    case CellKind::Real:
        if (!std::regex_match(trimmed, real)) {
            error = "\"" + label + "\" takes a number, not \"" + text + "\"";
            return false;
        }
        return true;
    case CellKind::Choice:
        if (ChoicePosition(ChoicesOf(cell.row), trimmed) < 0) {
            error = "\"" + label + "\" takes one of " + Joined(ChoicesOf(cell.row), ", ") +
                    ", not \"" + text + "\"";
            return false;
        }
        return true;
    case CellKind::Text:
        break;
    }
    if (cell.row == kFormSerialNumber) {
        const std::vector<uint32_t> chars = DecodeUtf8(trimmed);
        bool oneByte = true;
        for (uint32_t cp : chars)
            oneByte = oneByte && cp <= 0xFF;
        if (chars.size() > kSerialNumberLength || !oneByte) {
            error = "\"Serial Number\" takes at most 10 letters or numbers";
            return false;
        }
    } else if (Utf16Units(trimmed) > kTestNameLength) {
        error = "\"Test Name\" takes at most 10 characters";
        return false;
    }
    return true;
}

std::string Padded(std::string text, size_t width) {
    const size_t chars = CharCount(text);
    if (chars < width)
        text.append(width - chars, ' ');
    return text;
}

// A line of the form's table, without trailing blanks.
std::string Line(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text + "\n";
}

ParamForm ShownForm(const ParamBlock& block, int kind) {
    ParamForm form(kind);
    form.ShowBlock(block, ShowPart::Both);
    return form;
}

std::string StartModeText(int choice) {
    return choice == kStartModeImmediately ? "Immediately" : "Manual";
}

} // namespace

bool IsFormLabel(const std::string& name) {
    return FindCell(name).has_value();
}

bool CheckFormEdits(const FormEditPlan& plan, std::string& error) {
    for (const FormCellEdit& edit : plan.cells) {
        const std::optional<FormCell> cell = FindCell(edit.label);
        if (!cell) {
            error = "there is no row \"" + edit.label + "\" (see set-params --help for the labels)";
            return false;
        }
        if (!CheckText(*cell, edit.label, edit.text, error))
            return false;
    }
    return true;
}

ParamBlock ApplyFormEdits(const ParamBlock& block, int kind, const FormEditPlan& plan,
                          MessagePort& messages) {
    ParamBlock dialogBlock = block;
    ParamForm form(kind);
    form.Open(dialogBlock);
    if (plan.defaults)
        form.OnDefault(dialogBlock);
    for (const FormCellEdit& edit : plan.cells) {
        const std::optional<FormCell> cell = FindCell(edit.label);
        if (!cell)
            continue; // refused by CheckFormEdits before
        if (cell->calibration) {
            form.SetCalibrationCell(cell->row, cell->column, edit.text);
            continue;
        }
        // A drop-down writes its choice's own text; the list reports only a changed text.
        std::string text = edit.text;
        if (KindOf(*cell) == CellKind::Choice)
            text = ChoicesOf(
                cell->row)[static_cast<size_t>(ChoicePosition(ChoicesOf(cell->row), text))];
        const bool changed = form.ParamCell(cell->row, cell->column) != text;
        form.SetParamCell(cell->row, cell->column, text);
        if (changed)
            form.OnCellEdited(cell->row, cell->column, messages);
    }
    if (plan.startMode)
        form.startModeChoice = *plan.startMode;
    return form.CollectBlock();
}

std::optional<int> ParseStartMode(const std::string& text) {
    if (EqualNoCase(text, "manual"))
        return kStartModeManual;
    if (EqualNoCase(text, "immediately"))
        return kStartModeImmediately;
    return std::nullopt;
}

std::string FormLabelsHelp() {
    const ParamForm& form = LabelForm();
    std::string out;
    for (int row = 0; row < kParamFormRows; ++row) {
        std::string what;
        const FormCell cell{false, row, kValueColumn};
        switch (KindOf(cell)) {
        case CellKind::Choice:
            what = Joined(ChoicesOf(row), ", ");
            break;
        case CellKind::Text:
            what = "text, at most 10 characters";
            break;
        default:
            if (row == kFormTotalRecords)
                what = "1 to " + std::to_string(LargestTotalRecords(kConnectableKind));
            else if (row == kFormRecordInterval)
                what = "1 to 255, in the Interval Unit";
            else if (row == kFormAddress)
                what = "1-254";
            else if (row == kFormTempAlarmLow || row == kFormTempAlarmHigh)
                what = "number in the Temperature Unit (-40 to 90 \u2103, -40 to 194 \u2109)";
            else if (row == kFormCo2Alarm)
                what = "whole number, PPM";
            else
                what = "number, %RH";
        }
        out += "    " + Padded("\"" + form.ParamCell(row, kLabelColumn) + "\"", kLabelWidth) +
               what + "\n";
    }
    std::string calibration;
    for (int row = 0; row < kCalibrationRows; ++row)
        calibration += (row == 0 ? "" : ", ") + form.CalibrationCell(row, kLabelColumn);
    out += "    \"ROW.Sensor\", \"ROW.Real\" with ROW one of " + calibration +
           ": calibration values\n";
    return out;
}

std::vector<std::string> FormLabels() {
    const ParamForm& form = LabelForm();
    std::vector<std::string> labels;
    for (int row = 0; row < kParamFormRows; ++row)
        labels.push_back(form.ParamCell(row, kLabelColumn));
    for (int row = 0; row < kCalibrationRows; ++row) {
        labels.push_back(form.CalibrationCell(row, kLabelColumn) + ".Sensor");
        labels.push_back(form.CalibrationCell(row, kLabelColumn) + ".Real");
    }
    return labels;
}

std::string FormRowsText(const ParamBlock& block, int kind) {
    const ParamForm form = ShownForm(block, kind);
    std::string out;
    for (int row = 0; row < kParamFormRows; ++row) {
        out += Line(Padded(form.ParamCell(row, kLabelColumn), kLabelWidth) +
                    Padded(form.ParamCell(row, kValueColumn), kValueWidth) +
                    form.ParamCell(row, kDescriptionColumn));
    }
    out += Padded("Calibration", kLabelWidth) + Padded("Sensor", kValueWidth) + "Real\n";
    for (int row = 0; row < kCalibrationRows; ++row) {
        out += Line(Padded(form.CalibrationCell(row, kLabelColumn), kLabelWidth) +
                    Padded(form.CalibrationCell(row, kSensorColumn), kValueWidth) +
                    form.CalibrationCell(row, kRealColumn));
    }
    out += Padded("Start Mode", kLabelWidth) + StartModeText(form.startModeChoice) + "\n";
    return out;
}

Json FormRowsJson(const ParamBlock& block, int kind) {
    const ParamForm form = ShownForm(block, kind);
    Json json = Json::object();
    json["kind"] = kind;
    Json rows = Json::array();
    for (int row = 0; row < kParamFormRows; ++row) {
        Json cells = Json::object();
        cells["item"] = form.ParamCell(row, kLabelColumn);
        cells["value"] = form.ParamCell(row, kValueColumn);
        cells["note"] = form.ParamCell(row, kDescriptionColumn);
        rows.push_back(std::move(cells));
    }
    json["rows"] = std::move(rows);
    Json calibration = Json::array();
    for (int row = 0; row < kCalibrationRows; ++row) {
        Json cells = Json::object();
        cells["item"] = form.CalibrationCell(row, kLabelColumn);
        cells["sensor"] = form.CalibrationCell(row, kSensorColumn);
        cells["real"] = form.CalibrationCell(row, kRealColumn);
        calibration.push_back(std::move(cells));
    }
    json["calibration"] = std::move(calibration);
    json["startMode"] = StartModeText(form.startModeChoice);
    return json;
}

} // namespace velmora::cli
