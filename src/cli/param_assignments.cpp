#include "param_assignments.h"

#include "whole_number.h"

#include "model/param_form.h"

namespace velmora::cli {

namespace {

struct EditableField {
    const char* name;
    size_t offset;
    int width;
};

// The unit bits the dialog writes: bit 0 the temperature unit, bits 4 and 5 the pressure unit.
constexpr long kDialogUnitBits = 0x31;

// What the Set Parameters dialog could store in a field; a value it could not is refused.
// An empty text means any value of the field's width.
std::string DialogRangeError(const EditableField& f, long v, int kind) {
    const std::string name = f.name;
    if (name == "totalRecords" && (v < 1 || v > LargestTotalRecords(kind)))
        return "totalRecords must be from 1 to " + std::to_string(LargestTotalRecords(kind));
    if (name == "recordInterval" && v < 1)
        return "recordInterval must be from 1 to 255";
    if (name == "intervalUnit" && v > 2)
        return "intervalUnit must be 0 (Sec), 1 (Min) or 2 (Hour)";
    if (name == "unitFlags" && (v & ~kDialogUnitBits) != 0)
        return "unitFlags may hold only bit 0 (1: Fahrenheit) and bits 4 and 5 (pressure unit "
               "0 hPa, 16 kPa, 32 inHg, 48 PSI)";
    return {};
}

constexpr EditableField kFields[] = {
    {"address", param_offset::address, 1},
    {"totalRecords", param_offset::totalRecords, 2},
    {"recordInterval", param_offset::recordInterval, 1},
    {"intervalUnit", param_offset::intervalUnit, 1},
    {"workLed", param_offset::workLed, 1},
    {"unitFlags", param_offset::unitFlags, 1},
    {"tempLowLimit", param_offset::tempLowLimit, 2},
    {"tempHighLimit", param_offset::tempHighLimit, 2},
    {"humiLowLimit", param_offset::humiLowLimit, 2},
    {"humiHighLimit", param_offset::humiHighLimit, 2},
    {"alarmMode", param_offset::alarmMode, 1},
    {"startMode", param_offset::startMode, 1},
    {"co2Limit", param_offset::co2Limit, 2},
};

} // namespace

bool ParseParamAssignment(const std::string& name, const std::string& value, int kind,
                          ParamAssignment& out, std::string& error) {
    const EditableField* field = nullptr;
    for (const EditableField& f : kFields)
        if (name == f.name)
            field = &f;
    if (field == nullptr) {
        error = "unknown parameter " + name + " (one of " + EditableParamNames() + ")";
        return false;
    }
    const uint64_t max = field->width == 1 ? 0xFF : 0xFFFF;
    int64_t v = 0;
    if (!ReadWholeNumber(value, 0, max, v)) {
        error = "value '" + value + "' of " + name + " is not a whole number " +
                WholeNumberRangeText(0, max);
        return false;
    }
    if (std::string range = DialogRangeError(*field, static_cast<long>(v), kind); !range.empty()) {
        error = range;
        return false;
    }
    out = {field->offset, field->width, static_cast<uint16_t>(v)};
    return true;
}

void ApplyParamAssignments(const std::vector<ParamAssignment>& edits, ParamBlock& block) {
    for (const ParamAssignment& a : edits) {
        if (a.width == 1)
            block.setU8(a.offset, static_cast<uint8_t>(a.value));
        else
            block.setU16(a.offset, a.value);
    }
}

bool IsParamFieldName(const std::string& name) {
    for (const EditableField& f : kFields)
        if (name == f.name)
            return true;
    return false;
}

std::string EditableParamNames() {
    std::string names;
    for (const EditableField& f : kFields) {
        if (!names.empty())
            names += ", ";
        names += f.name;
    }
    return names;
}

} // namespace velmora::cli
