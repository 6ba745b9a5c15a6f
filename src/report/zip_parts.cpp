#include "zip_parts.h"

#include "model/file_access.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <zlib.h>

namespace velmora {

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndRecordSize = 22;
constexpr size_t kMaxCommentSize = 0xFFFF;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kLocalHeaderSize = 30;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;

struct Bytes {
    const std::string& data;
    bool Has(size_t at, size_t n) const { return at <= data.size() && n <= data.size() - at; }
    uint16_t U16(size_t at) const {
        return static_cast<uint16_t>(static_cast<uint8_t>(data[at]) |
                                     static_cast<uint8_t>(data[at + 1]) << 8);
    }
    uint32_t U32(size_t at) const {
        return static_cast<uint32_t>(U16(at)) | static_cast<uint32_t>(U16(at + 2)) << 16;
    }
};

std::optional<std::string> Inflate(const char* data, size_t size, size_t expected) {
    std::string out(expected, '\0');
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = static_cast<uInt>(size);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    const bool ok = status == Z_STREAM_END && z.total_out == expected;
    inflateEnd(&z);
    if (!ok)
        return std::nullopt;
    return out;
}

} // namespace

std::optional<std::map<std::string, std::string>> ReadZipMembers(const std::string& path) {
    std::ifstream in(Utf8Path(path), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string data;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length < 0 || static_cast<uint64_t>(length) > kZipMaxArchiveBytes)
        return std::nullopt;
    data.resize(static_cast<size_t>(length));
    in.seekg(0);
    if (!in.read(data.data(), length))
        return std::nullopt;
    const Bytes b{data};

    // The end record: the last one in the file, within the largest comment of the end.
    if (data.size() < kEndRecordSize)
        return std::nullopt;
    size_t end = data.size() - kEndRecordSize;
    const size_t lowest =
        data.size() > kEndRecordSize + kMaxCommentSize ? end - kMaxCommentSize : 0;
    while (b.U32(end) != kEndSignature) {
        if (end == lowest)
            return std::nullopt;
        --end;
    }
    const size_t count = b.U16(end + 10);
    const size_t directorySize = b.U32(end + 12);
    size_t at = b.U32(end + 16);
    if (!b.Has(at, directorySize))
        return std::nullopt;

    std::map<std::string, std::string> members;
    for (size_t i = 0; i < count; ++i) {
        if (!b.Has(at, kCentralHeaderSize) || b.U32(at) != kCentralSignature)
            return std::nullopt;
        const uint16_t method = b.U16(at + 10);
        const uint32_t crc = b.U32(at + 16);
        const size_t packed = b.U32(at + 20);
        const size_t size = b.U32(at + 24);
        const size_t nameLength = b.U16(at + 28);
        const size_t extraLength = b.U16(at + 30);
        const size_t commentLength = b.U16(at + 32);
        const size_t local = b.U32(at + 42);
        if (!b.Has(at + kCentralHeaderSize, nameLength + extraLength + commentLength) ||
            size > kZipMaxMemberBytes)
            return std::nullopt;
        std::string name = data.substr(at + kCentralHeaderSize, nameLength);
        at += kCentralHeaderSize + nameLength + extraLength + commentLength;

        if (!b.Has(local, kLocalHeaderSize) || b.U32(local) != kLocalSignature)
            return std::nullopt;
        const size_t start = local + kLocalHeaderSize + b.U16(local + 26) + b.U16(local + 28);
        if (!b.Has(start, packed))
            return std::nullopt;
        std::optional<std::string> content;
        if (method == kStored && packed == size)
            content = data.substr(start, size);
        else if (method == kDeflated)
            content = Inflate(data.data() + start, packed, size);
        if (!content)
            return std::nullopt;
        const uLong sum =
            crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(content->data()),
                  static_cast<uInt>(content->size()));
        if (sum != crc)
            return std::nullopt;
        members[std::move(name)] = std::move(*content);
    }
    return members;
}

} // namespace velmora
