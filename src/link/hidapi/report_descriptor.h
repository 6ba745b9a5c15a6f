#pragma once
// The largest input and output report of a device, read from its HID report descriptor.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace velmora {

// The kernel keeps report descriptors of at most this many bytes.
constexpr size_t kMaxReportDescriptorSize = 4096;
// Report IDs are one byte; ID 0 means the device does not number its reports.
constexpr size_t kReportIdCount = 256;
// Nesting depth of Push items that a descriptor may use.
constexpr size_t kMaxGlobalStackDepth = 16;
// A single report larger than this is not a real device's report; the descriptor is rejected.
constexpr size_t kMaxReportPayloadBytes = 16384;

// Report lengths in bytes with the report-ID byte included (the byte that leads every buffer
// on the wire, also for devices without numbered reports); 0 when the descriptor declares no
// report in that direction.
struct ReportLengths {
    size_t input = 0;
    size_t output = 0;
};

// Sums the Input and Output main items per report ID (report size x report count, honouring
// Report ID, Push and Pop) and returns the largest report of each direction. A truncated or
// malformed descriptor gives no result.
std::optional<ReportLengths> ParseReportLengths(std::span<const uint8_t> descriptor);

} // namespace velmora
