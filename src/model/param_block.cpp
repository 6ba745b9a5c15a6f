/*
 * Reads and writes the fields of the 88-byte parameter block and converts the block between wire
 * and host order. A block from the wire is copied whole, then the fields of its kind are swapped
 * in place; the way back copies the host bytes and swaps again. The accessors assume little-endian
 * words, so a word that the kind leaves unconverted comes out of them byte-reversed. Out-of-range
 * reads give 0 and out-of-range writes do nothing.
 */
#include "param_block.h"

#include "byte_order.h"

namespace velmora {

uint16_t ParamBlock::u16(size_t offset) const {
    return offset + 2 <= kParamBlockSize ? LoadLe16(&bytes[offset]) : 0;
}
uint32_t ParamBlock::u32(size_t offset) const {
    return offset + 4 <= kParamBlockSize ? LoadLe32(&bytes[offset]) : 0;
}
void ParamBlock::setU8(size_t offset, uint8_t v) {
    if (offset < kParamBlockSize)
        bytes[offset] = v;
}
void ParamBlock::setU16(size_t offset, uint16_t v) {
    if (offset + 2 <= kParamBlockSize)
        StoreLe16(&bytes[offset], v);
}
void ParamBlock::setU32(size_t offset, uint32_t v) {
    if (offset + 4 <= kParamBlockSize)
        StoreLe32(&bytes[offset], v);
}
uint8_t ParamBlock::serialByte(size_t i) const {
    // The check is against the field, not the block: index 10 would otherwise return the first
    // byte of testName, at offset 11.
    return i < kSerialNumberLength ? bytes[param_offset::serialNumber + i] : 0;
}
uint16_t ParamBlock::testNameUnit(size_t i) const {
    return i < kTestNameLength ? u16(param_offset::testName + 2 * i) : 0;
}
uint16_t ParamBlock::calibration(size_t i) const {
    return i < kCalibrationWords ? u16(param_offset::calibration + 2 * i) : 0;
}
void ParamBlock::setCalibration(size_t i, uint16_t v) {
    if (i < kCalibrationWords)
        setU16(param_offset::calibration + 2 * i, v);
}

FlowParams FlowParamsOf(const ParamBlock& block) {
    FlowParams f;
    const uint32_t high = block.flowParamHigh();
    f.p1 = block.flowParam1() / 1000.0;
    // The low nibble of the high byte extends p2, the high nibble p3. With 0x21 and a low word of
    // 4464, p2 is (65536 + 4464) / 10000 = 7.0, while p3 starts from 2 * 65536.
    f.p2 = static_cast<double>(((high & 0x0Fu) << 16) + block.flowParam2Low()) / 10000.0;
    f.p3 = static_cast<double>(((high >> 4) << 16) + block.flowParam3Low()) / 1000.0;
    return f;
}

namespace {

enum class Direction { Read, Write };

// Swaps every field that the kind converts in the given direction. The same swaps turn wire
// into host order and host into wire order.
void ConvertFields(uint8_t* b, int kind, Direction dir) {
    Swap16(b + param_offset::totalRecords);
    Swap32(b + param_offset::settingTime);
    if (dir == Direction::Read) {
        Swap32(b + param_offset::startTime);
        Swap16(b + param_offset::testRecords);
    }
    if (kind == 6) {
        Swap16(b + param_offset::timeAuxWord);
        Swap16(b + param_offset::tempLowLimit);
        Swap16(b + param_offset::tempHighLimit);
        // Kind 6 ends here, so its humidity limits, co2Limit and calibration words keep their wire
        // bytes.
        return;
    }
    Swap16(b + param_offset::tempLowLimit);
    Swap16(b + param_offset::tempHighLimit);
    Swap16(b + param_offset::humiLowLimit);
    Swap16(b + param_offset::humiHighLimit);
    if (kind == 7 || kind == 8) {
        Swap16(b + param_offset::timeAuxWord);
        Swap16(b + param_offset::co2Limit);
        for (size_t i = 0; i < kCalibrationWords; ++i)
            Swap16(b + param_offset::calibration + 2 * i);
    }
    const bool flowFields = dir == Direction::Read ? (kind >= 1 && kind <= 5) : kind == 5;
    if (flowFields) {
        Swap16(b + param_offset::flowParam1);
        Swap16(b + param_offset::flowParam2Low);
        Swap16(b + param_offset::flowParam3Low);
    }
}

} // namespace

ParamBlock ParamBlockFromWire(const uint8_t* wire, int kind) {
    ParamBlock block;
    // No length is passed in: the caller must supply at least 88 readable bytes.
    for (size_t i = 0; i < kParamBlockSize; ++i)
        block.bytes[i] = wire[i];
    ConvertFields(block.bytes.data(), kind, Direction::Read);
    return block;
}

std::array<uint8_t, kParamBlockSize> ParamBlockToWire(const ParamBlock& block, int kind) {
    std::array<uint8_t, kParamBlockSize> wire = block.bytes;
    ConvertFields(wire.data(), kind, Direction::Write);
    return wire;
}

} // namespace velmora
