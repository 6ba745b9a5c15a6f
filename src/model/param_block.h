#pragma once
// The 88-byte parameter block: an instrument's settings and the header of a recording.
// The host copy keeps the block's bytes; converted multi-byte fields are little-endian in it,
// fields the kind does not convert stay byte for byte as they came from the wire.
#include <array>
#include <cstddef>
#include <cstdint>

namespace velmora {

constexpr size_t kParamBlockSize = 88;
constexpr size_t kSerialNumberLength = 10;
constexpr size_t kTestNameLength = 10;
constexpr size_t kCalibrationWords = 8;

// Offsets of the fields.
namespace param_offset {
constexpr size_t address = 0;
constexpr size_t serialNumber = 1;
constexpr size_t testName = 11;
constexpr size_t calibration = 33;
constexpr size_t timeAuxWord = 49;
constexpr size_t totalRecords = 51;
constexpr size_t recordInterval = 53;
constexpr size_t intervalUnit = 54;
constexpr size_t workLed = 55;
constexpr size_t unitFlags = 56;
constexpr size_t tempLowLimit = 57;
constexpr size_t tempHighLimit = 59;
constexpr size_t humiLowLimit = 61;
constexpr size_t humiHighLimit = 63;
constexpr size_t alarmMode = 65;
constexpr size_t settingTime = 66;
constexpr size_t startMode = 70;
constexpr size_t startTime = 71;
constexpr size_t testRecords = 75;
constexpr size_t alarmLowSeen = 77;
constexpr size_t alarmHighSeen = 78;
constexpr size_t co2Limit = 79;
constexpr size_t alarmLowBits = 81;
constexpr size_t alarmHighBits = 82;
constexpr size_t flowParam1 = 81;
constexpr size_t flowParam2Low = 83;
constexpr size_t flowParam3Low = 85;
constexpr size_t flowParamHigh = 87;
} // namespace param_offset

struct ParamBlock {
    std::array<uint8_t, kParamBlockSize> bytes{};

    uint8_t u8(size_t offset) const { return offset < kParamBlockSize ? bytes[offset] : 0; }
    uint16_t u16(size_t offset) const;
    uint32_t u32(size_t offset) const;
    void setU8(size_t offset, uint8_t v);
    void setU16(size_t offset, uint16_t v);
    void setU32(size_t offset, uint32_t v);

    uint8_t address() const { return u8(param_offset::address); }
    uint8_t serialByte(size_t i) const;
    uint16_t testNameUnit(size_t i) const;
    uint16_t calibration(size_t i) const;
    void setCalibration(size_t i, uint16_t v);
    uint16_t timeAuxWord() const { return u16(param_offset::timeAuxWord); }
    uint16_t totalRecords() const { return u16(param_offset::totalRecords); }
    uint8_t recordInterval() const { return u8(param_offset::recordInterval); }
    uint8_t intervalUnit() const { return u8(param_offset::intervalUnit); }
    uint8_t workLed() const { return u8(param_offset::workLed); }
    uint8_t unitFlags() const { return u8(param_offset::unitFlags); }
    uint16_t tempLowLimit() const { return u16(param_offset::tempLowLimit); }
    uint16_t tempHighLimit() const { return u16(param_offset::tempHighLimit); }
    uint16_t humiLowLimit() const { return u16(param_offset::humiLowLimit); }
    uint16_t humiHighLimit() const { return u16(param_offset::humiHighLimit); }
    uint8_t alarmMode() const { return u8(param_offset::alarmMode); }
    uint32_t settingTime() const { return u32(param_offset::settingTime); }
    uint8_t startMode() const { return u8(param_offset::startMode); }
    uint32_t startTime() const { return u32(param_offset::startTime); }
    uint16_t testRecords() const { return u16(param_offset::testRecords); }
    uint8_t alarmLowSeen() const { return u8(param_offset::alarmLowSeen); }
    uint8_t alarmHighSeen() const { return u8(param_offset::alarmHighSeen); }
    uint16_t co2Limit() const { return u16(param_offset::co2Limit); }
    uint8_t alarmLowBits() const { return u8(param_offset::alarmLowBits); }
    uint8_t alarmHighBits() const { return u8(param_offset::alarmHighBits); }
    int16_t flowParam1() const { return static_cast<int16_t>(u16(param_offset::flowParam1)); }
    uint16_t flowParam2Low() const { return u16(param_offset::flowParam2Low); }
    uint16_t flowParam3Low() const { return u16(param_offset::flowParam3Low); }
    uint8_t flowParamHigh() const { return u8(param_offset::flowParamHigh); }

    void setSettingTime(uint32_t v) { setU32(param_offset::settingTime, v); }
    void setTestRecords(uint16_t v) { setU16(param_offset::testRecords, v); }

    bool operator==(const ParamBlock&) const = default;
};

// Kind 5's flow parameters, as the decoder and the texts use them.
struct FlowParams {
    double p1 = 0; // flowParam1 / 1000
    double p2 = 0; // (bits 16..19 from flowParamHigh low nibble + flowParam2Low) / 10000
    double p3 = 0; // (bits 16..19 from flowParamHigh high nibble + flowParam3Low) / 1000
};
FlowParams FlowParamsOf(const ParamBlock& block);

// Wire (big-endian) to host form: copies the block and converts the fields the kind reads.
ParamBlock ParamBlockFromWire(const uint8_t* wire, int kind);
// Host to wire form: copies the block and converts the fields the kind writes. startTime,
// testRecords and (kinds 1 to 4) bytes 81 to 86 leave as they stand in the host copy.
std::array<uint8_t, kParamBlockSize> ParamBlockToWire(const ParamBlock& block, int kind);

} // namespace velmora
