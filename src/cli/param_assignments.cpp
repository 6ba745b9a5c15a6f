#include "param_assignments.h"

#include "whole_number.h"

namespace velmora::cli {

namespace {

struct EditableField {
    const char* name;
    size_t offset;
    int width;
};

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

bool ParseParamAssignment(const std::string& text, ParamAssignment& out, std::string& error) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos) {
        error = "'" + text + "' is not FIELD=VALUE";
        return false;
    }
    const std::string name = text.substr(0, eq);
    const std::string value = text.substr(eq + 1);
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
