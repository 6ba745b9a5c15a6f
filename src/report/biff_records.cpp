#include "biff_records.h"

#include <cstring>

namespace velmora {

void BiffStream::Begin(uint16_t type) {
    recordStart_ = bytes_.size();
    PutU16(type);
    PutU16(0); // the body length, set by End
}

void BiffStream::End() {
    const size_t size = BodySize();
    if (size > kBiffMaxRecordData) {
        ok_ = false;
        return;
    }
    bytes_[recordStart_ + 2] = static_cast<uint8_t>(size & 0xFF);
    bytes_[recordStart_ + 3] = static_cast<uint8_t>(size >> 8);
}

void BiffStream::PutU16(uint16_t v) {
    bytes_.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
}

void BiffStream::PutU32(uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes_.push_back(static_cast<uint8_t>((v >> shift) & 0xFF));
}

void BiffStream::PutF64(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int shift = 0; shift < 64; shift += 8)
        bytes_.push_back(static_cast<uint8_t>((bits >> shift) & 0xFF));
}

void BiffStream::PutBytes(const uint8_t* data, size_t size) {
    bytes_.insert(bytes_.end(), data, data + size);
}

void BiffStream::PatchU32(size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        bytes_[at + static_cast<size_t>(k)] = static_cast<uint8_t>((v >> (8 * k)) & 0xFF);
}

} // namespace velmora
