/*
 * Reads multi-byte fields of the status as little-endian, which is why StatusBlockFromWire first
 * reverses the big-endian ones; a read that would pass the end gives 0.
 */
#include "status_block.h"

#include "byte_order.h"

namespace velmora {

uint16_t StatusBlock::u16(size_t offset) const {
    return offset + 2 <= kStatusBlockSize ? LoadLe16(&bytes[offset]) : 0;
}
uint32_t StatusBlock::u32(size_t offset) const {
    return offset + 4 <= kStatusBlockSize ? LoadLe32(&bytes[offset]) : 0;
}

StatusBlock StatusBlockFromWire(const uint8_t* wire, int kind) {
    StatusBlock s;
    for (size_t i = 0; i < kStatusBlockSize; ++i)
        s.bytes[i] = wire[i];
    uint8_t* b = s.bytes.data();
    Swap32(b + status_offset::clock);
    Swap16(b + status_offset::records);
    Swap16(b + status_offset::temperature);
    // Kind 6 has only its two temperature limits converted besides the common fields; the rest
    // stays in wire order.
    if (kind == 6) {
        Swap16(b + status_offset::tempLowLimit);
        Swap16(b + status_offset::tempHighLimit);
        return s;
    }
    for (size_t off :
         {status_offset::humidity, status_offset::tempLowLimit, status_offset::tempHighLimit,
          status_offset::humiLowLimit, status_offset::humiHighLimit, status_offset::kind5Reading,
          status_offset::co2Limit})
        Swap16(b + off);
    // For other kinds these bytes stay in wire order, so co2() and pressure() return them
    // unswapped.
    if (kind == 7 || kind == 8)
        Swap16(b + status_offset::co2);
    if (kind == 8)
        Swap16(b + status_offset::pressure);
    return s;
}

} // namespace velmora
