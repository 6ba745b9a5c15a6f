#pragma once
// The raw recording: a 96-byte header (magic, capture time, the recording's parameter block in
// host order) followed by the packed raw samples. Also the content of a record file.
#include "param_block.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace velmora {

constexpr size_t kRecordBufferSize = 131072;
constexpr size_t kRecordHeaderSize = 96;
constexpr size_t kHeaderMagicOffset = 0;
constexpr size_t kHeaderCaptureTimeOffset = 4;
constexpr size_t kHeaderParamsOffset = 8;

struct RecordBuffer {
    std::array<uint8_t, kRecordBufferSize> bytes{};
    // Bytes that hold data: the header and the samples received or read.
    size_t length = 0;

    uint32_t magic() const;
    void setMagic(uint32_t magic);
    uint32_t captureTime() const;
    void setCaptureTime(uint32_t seconds);
    ParamBlock params() const;
    void setParams(const ParamBlock& params);
    uint16_t testRecords() const;
    void setTestRecords(uint16_t count);
    // Samples of the given size wholly present after the header.
    size_t SamplesPresent(int bytesPerSample) const;
};

// The buffer is large; the main frame, the tools and the tests keep it on the heap.
inline std::unique_ptr<RecordBuffer> MakeRecordBuffer() {
    return std::make_unique<RecordBuffer>();
}

} // namespace velmora
