#pragma once
// Ready-made texts of a parameter block, one per parameter row of the Meter view's lists,
// and the table of which rows each kind shows.
#include "param_block.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace velmora {

// Label indices; a ParamText holds one text per label, by the same index.
enum ParamRow : int {
    kRowAddress = 0,
    kRowSerialNumber,
    kRowTestName,
    kRowSettingTime,
    kRowTotalRecords,
    kRowRecordInterval,
    kRowWorkLed,
    kRowStartMode,
    kRowTempAlarm,
    kRowHumiAlarm,
    kRowNoiseAlarm,
    kRowCo2Alarm,
    kRowAlarmMode,
    kRowSampleLevel,
    kRowNoiseLevel,
    kRowStartTime,
    kRowTestRecords,
    kRowIsTempAlarm,
    kRowIsHumiAlarm,
    kRowIsNoiseAlarm,
    kRowIsCo2Alarm,
    kRowFlowParam1,
    kRowFlowParam2,
    kRowFlowParam3,
};
constexpr size_t kParamRowCount = 24;

// The row label of a label index ("Address", "Serial Number", ...); empty out of range.
std::string_view ParamLabel(size_t index);
// The capacity of a text in characters, terminator included (the text holds one less).
size_t ParamTextCapacity(size_t index);
// The label indices a kind shows, in display order; kind 0 shows none.
std::span<const int> ParamRowsForKind(int kind);

struct ParamText {
    std::array<std::string, kParamRowCount> text;

    const std::string& operator[](size_t index) const { return text.at(index); }
};

// Clears the record; with no block leaves every text empty, otherwise fills every text from
// the block under the kind.
void FormatParams(const ParamBlock* block, int kind, ParamText& out);

// The serial number's bytes as characters, up to the first 0 byte.
std::string SerialNumberText(const ParamBlock& block);
// The test name's UTF-16 units as UTF-8, up to the first 0 unit; a pair of surrogates is one
// character.
std::string TestNameText(const ParamBlock& block);

// The device name shown in the status pane: "Meter" for kinds 1 to 8, empty otherwise.
std::string_view ModelCaption(int kind);

} // namespace velmora
