/*
 * Walks a HID report descriptor item by item and works out the byte length of the longest input
 * and output report. Global items change a running state, Push and Pop save and restore it, and
 * each Input or Output item adds its bits to the total of the report ID in force. The walk gives
 * up at the first item that is cut off or breaks a limit.
 */
#include "link/hidapi/report_descriptor.h"

#include <array>

namespace velmora {
namespace {

// Item prefix fields of the short item format.
constexpr uint8_t kLongItemPrefix = 0xFE;
constexpr uint8_t kTypeMain = 0;
constexpr uint8_t kTypeGlobal = 1;
constexpr uint8_t kMainInput = 8;
constexpr uint8_t kMainOutput = 9;
constexpr uint8_t kGlobalReportSize = 7;
constexpr uint8_t kGlobalReportId = 8;
constexpr uint8_t kGlobalReportCount = 9;
constexpr uint8_t kGlobalPush = 10;
constexpr uint8_t kGlobalPop = 11;
constexpr uint64_t kMaxReportBits = uint64_t{kMaxReportPayloadBytes} * 8;

// These values stay in force from item to item until a global item replaces them, so several
// fields can share one size and count.
struct GlobalState {
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint32_t reportId = 0;
};

using BitsPerReport = std::array<uint64_t, kReportIdCount>;

bool AddField(BitsPerReport& bits, const GlobalState& state) {
    // Both factors can be any 32-bit value; widening one first keeps the product exact in 64 bits.
    const uint64_t fieldBits = uint64_t{state.reportSize} * state.reportCount;
    uint64_t& total = bits[state.reportId]; // reportId < kReportIdCount, checked when set
    // Testing fieldBits alone first keeps the sum from wrapping, because total is never above the
    // limit while fieldBits can be close to 2^64.
    if (fieldBits > kMaxReportBits || total + fieldBits > kMaxReportBits)
        return false;
    total += fieldBits;
    return true;
}

size_t LongestReport(const BitsPerReport& bits) {
    uint64_t longest = 0;
    for (uint64_t b : bits)
        longest = b > longest ? b : longest;
    // Without any bits there is no report, so the length is 0 and not the 1 that the ID byte alone
    // would give.
    if (longest == 0)
        return 0;
    // Bits are rounded up to whole bytes: 12 bits give (12 + 7) / 8 = 2, plus 1 makes 3.
    return static_cast<size_t>((longest + 7) / 8) + 1; // payload bytes plus the report-ID byte
}

} // namespace

std::optional<ReportLengths> ParseReportLengths(std::span<const uint8_t> descriptor) {
    if (descriptor.empty() || descriptor.size() > kMaxReportDescriptorSize)
        return std::nullopt;

    BitsPerReport inputBits{};
    BitsPerReport outputBits{};
    GlobalState state;
    std::array<GlobalState, kMaxGlobalStackDepth> stack{};
    size_t depth = 0;

    size_t pos = 0;
    while (pos < descriptor.size()) {
        const uint8_t prefix = descriptor[pos];
        if (prefix == kLongItemPrefix) {
            // Long items carry no report layout; skip prefix, data size, tag and data.
            if (pos + 3 > descriptor.size())
                return std::nullopt;
            const size_t dataSize = descriptor[pos + 1];
            if (pos + 3 + dataSize > descriptor.size())
                return std::nullopt;
            pos += 3 + dataSize;
            continue;
        }
        // The low two bits give the data size, with code 3 standing for four bytes. Prefix 0x75
        // splits into size 1, type 1 (global) and tag 7, a Report Size with one data byte.
        const size_t sizeCode = prefix & 0x03u;
        const size_t dataSize = sizeCode == 3 ? 4 : sizeCode;
        if (pos + 1 + dataSize > descriptor.size())
            return std::nullopt;
        // Data is little-endian: the bytes 0x00 0x01 give 256. An item without data has the value
        // 0.
        uint32_t value = 0;
        for (size_t i = 0; i < dataSize; ++i)
            value |= static_cast<uint32_t>(descriptor[pos + 1 + i]) << (8 * i);
        const uint8_t type = static_cast<uint8_t>((prefix >> 2) & 0x03u);
        const uint8_t tag = static_cast<uint8_t>(prefix >> 4);
        // The position moves on before the item is handled, so ignored items are passed over as
        // well.
        pos += 1 + dataSize;

        if (type == kTypeMain) {
            if (tag == kMainInput && !AddField(inputBits, state))
                return std::nullopt;
            if (tag == kMainOutput && !AddField(outputBits, state))
                return std::nullopt;
        } else if (type == kTypeGlobal) {
            switch (tag) {
            case kGlobalReportSize:
                state.reportSize = value;
                break;
            case kGlobalReportCount:
                state.reportCount = value;
                break;
            case kGlobalReportId:
                // The upper limit keeps the ID a valid index into the per-report totals.
                if (value == 0 || value >= kReportIdCount)
                    return std::nullopt;
                state.reportId = value;
                break;
            case kGlobalPush:
                if (depth >= kMaxGlobalStackDepth)
                    return std::nullopt;
                // The whole state is saved, report ID included, and also stays in force after the
                // Push.
                stack[depth++] = state;
                break;
            case kGlobalPop:
                if (depth == 0)
                    return std::nullopt;
                state = stack[--depth];
                break;
            default:
                break;
            }
        }
    }
    return ReportLengths{LongestReport(inputBits), LongestReport(outputBits)};
}

} // namespace velmora
