/*
 * Reads and writes the header fields in place within the raw bytes, in little-endian order
 * whatever the host. The record count lives inside the embedded parameter block, so a later
 * setParams replaces a count set by setTestRecords.
 */
#include "record_buffer.h"

#include "byte_order.h"

#include <algorithm>

namespace velmora {

uint32_t RecordBuffer::magic() const {
    return LoadLe32(&bytes[kHeaderMagicOffset]);
}
void RecordBuffer::setMagic(uint32_t magic) {
    StoreLe32(&bytes[kHeaderMagicOffset], magic);
}
uint32_t RecordBuffer::captureTime() const {
    return LoadLe32(&bytes[kHeaderCaptureTimeOffset]);
}
void RecordBuffer::setCaptureTime(uint32_t seconds) {
    StoreLe32(&bytes[kHeaderCaptureTimeOffset], seconds);
}
ParamBlock RecordBuffer::params() const {
    ParamBlock p;
    std::copy_n(&bytes[kHeaderParamsOffset], kParamBlockSize, p.bytes.begin());
    return p;
}
void RecordBuffer::setParams(const ParamBlock& params) {
    std::copy(params.bytes.begin(), params.bytes.end(), &bytes[kHeaderParamsOffset]);
}
uint16_t RecordBuffer::testRecords() const {
    return LoadLe16(&bytes[kHeaderParamsOffset + param_offset::testRecords]);
}
void RecordBuffer::setTestRecords(uint16_t count) {
    StoreLe16(&bytes[kHeaderParamsOffset + param_offset::testRecords], count);
}
// Capping the length keeps the result within the array, and an incomplete last sample is not
// counted: 105 bytes with 5-byte samples leave 9 after the header, which is 1 sample.
size_t RecordBuffer::SamplesPresent(int bytesPerSample) const {
    const size_t used = std::min(length, kRecordBufferSize);
    if (bytesPerSample <= 0 || used <= kRecordHeaderSize)
        return 0;
    return (used - kRecordHeaderSize) / static_cast<size_t>(bytesPerSample);
}

} // namespace velmora
