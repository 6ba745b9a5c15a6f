/*
 * Keeps the status as one raw byte array and works out each field on request, through
 * bounds-checked reads at named offsets. The accessors expect the byte order that
 * StatusBlockFromWire leaves behind, so wire bytes copied straight into the array would give
 * swapped numbers.
 */
#pragma once
// The 31-byte live status of an instrument: clock, record count, readings, limits, state.
#include <array>
#include <cstddef>
#include <cstdint>

namespace velmora {

// The last field, co2Limit, starts at 29 and takes two bytes, so it ends exactly at this size.
constexpr size_t kStatusBlockSize = 31;

namespace status_offset {
constexpr size_t clock = 0;
constexpr size_t records = 4;
constexpr size_t temperature = 6;
constexpr size_t humidity = 8;
constexpr size_t tempLowLimit = 10;
constexpr size_t tempHighLimit = 12;
constexpr size_t humiLowLimit = 14;
constexpr size_t humiHighLimit = 16;
constexpr size_t unitByte = 18;
constexpr size_t stateBits = 19;
constexpr size_t sampling = 20;
constexpr size_t statusCode = 22;
// From here on the two-byte fields start at odd offsets, so the block cannot be overlaid with a
// plain struct of uint16_t members.
constexpr size_t co2 = 23;
constexpr size_t pressure = 25;
constexpr size_t kind5Reading = 27;
constexpr size_t co2Limit = 29;
} // namespace status_offset

// Bits of the state byte.
constexpr uint8_t kStateHoldsParams = 0x01;
constexpr uint8_t kStateHoldsRecording = 0x02;

// A default block is all zeros, so its readings are 0 and both state flags are false.
struct StatusBlock {
    std::array<uint8_t, kStatusBlockSize> bytes{};

    uint8_t u8(size_t offset) const { return offset < kStatusBlockSize ? bytes[offset] : 0; }
    uint16_t u16(size_t offset) const;
    uint32_t u32(size_t offset) const;

    uint32_t clock() const { return u32(status_offset::clock); }
    uint16_t records() const { return u16(status_offset::records); }
    uint16_t temperature() const { return u16(status_offset::temperature); }
    uint16_t humidity() const { return u16(status_offset::humidity); }
    uint16_t tempLowLimit() const { return u16(status_offset::tempLowLimit); }
    uint16_t tempHighLimit() const { return u16(status_offset::tempHighLimit); }
    uint16_t humiLowLimit() const { return u16(status_offset::humiLowLimit); }
    uint16_t humiHighLimit() const { return u16(status_offset::humiHighLimit); }
    uint8_t unitByte() const { return u8(status_offset::unitByte); }
    uint8_t stateBits() const { return u8(status_offset::stateBits); }
    // Any nonzero byte counts as true, not just 1.
    bool sampling() const { return u8(status_offset::sampling) != 0; }
    uint8_t statusCode() const { return u8(status_offset::statusCode); }
    uint16_t co2() const { return u16(status_offset::co2); }
    uint16_t pressure() const { return u16(status_offset::pressure); }
    uint16_t kind5Reading() const { return u16(status_offset::kind5Reading); }
    uint16_t co2Limit() const { return u16(status_offset::co2Limit); }

    bool holdsParams() const { return (stateBits() & kStateHoldsParams) != 0; }
    bool holdsRecording() const { return (stateBits() & kStateHoldsRecording) != 0; }

    // Compares all 31 bytes, including those that no accessor reads, such as byte 21.
    bool operator==(const StatusBlock&) const = default;
};

// Wire (big-endian) to host form: copies the 31 bytes and converts what the kind converts.
StatusBlock StatusBlockFromWire(const uint8_t* wire, int kind);

} // namespace velmora
