#pragma once
// The record layer of a BIFF8 workbook stream: records of a type and a little-endian body of
// at most 8224 bytes, appended to one byte buffer whose offsets are stream positions.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

// The largest record body; longer data continues in CONTINUE records.
constexpr size_t kBiffMaxRecordData = 8224;
constexpr size_t kBiffRecordHeaderSize = 4;

namespace biff {
constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kCodepage = 0x0042;
constexpr uint16_t kDateMode = 0x0022;
constexpr uint16_t kWindow1 = 0x003D;
constexpr uint16_t kFont = 0x0031;
constexpr uint16_t kXf = 0x00E0;
constexpr uint16_t kStyle = 0x0293;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kContinue = 0x003C;
constexpr uint16_t kExtSst = 0x00FF;
constexpr uint16_t kDimensions = 0x0200;
constexpr uint16_t kNumber = 0x0203;
constexpr uint16_t kLabelSst = 0x00FD;
constexpr uint16_t kWindow2 = 0x023E;
} // namespace biff

class BiffStream {
public:
    // Starts a record; the body follows through the Put calls and ends with End.
    void Begin(uint16_t type);
    void End();
    // Bytes still free in the open record's body.
    size_t Room() const { return kBiffMaxRecordData - BodySize(); }
    size_t BodySize() const { return bytes_.size() - recordStart_ - kBiffRecordHeaderSize; }
    size_t RecordStart() const { return recordStart_; }

    void PutU8(uint8_t v) { bytes_.push_back(v); }
    void PutU16(uint16_t v);
    void PutU32(uint32_t v);
    void PutF64(double v);
    void PutBytes(const uint8_t* data, size_t size);
    // A whole record with an empty body.
    void Empty(uint16_t type) {
        Begin(type);
        End();
    }

    // The stream position of the next byte.
    size_t Position() const { return bytes_.size(); }
    void PatchU32(size_t at, uint32_t v);

    // False once any record grew beyond kBiffMaxRecordData.
    bool ok() const { return ok_; }
    std::vector<uint8_t>& bytes() { return bytes_; }
    void Reserve(size_t size) { bytes_.reserve(size); }

private:
    std::vector<uint8_t> bytes_;
    size_t recordStart_ = 0;
    bool ok_ = true;
};

} // namespace velmora
