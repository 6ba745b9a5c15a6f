/*
 * Saves a raw recording to disk and loads it back, with the first four bytes of a file telling its
 * kind. On the way out, PrepareRecordFile stamps the magic and limits the count in the caller's
 * buffer, and its result is the number of bytes written. On the way in, ReadRecordFile checks
 * everything in its own storage and fills the caller's buffer only on success. A return of 0 means
 * failure in both PrepareRecordFile and ReadRecordFile.
 */
#include "record_file.h"

#include "byte_order.h"
#include "device_kind.h"
#include "file_access.h"
#include "safe_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace velmora {

namespace {

constexpr size_t LargestRead(size_t count, size_t bytesPerSample) {
    return kRecordHeaderSize + count * bytesPerSample;
}

// Columns are kind, magic, largest record count and most bytes read. For kind 1 the last is 96 +
// 21336 * 3 = 64104.
constexpr std::array<RecordFileFormat, 9> kFormats{{
    {1, 0x30212134, 21336, LargestRead(21336, 3)},
    {2, 0x30212136, 0, LargestRead(21336, 3)}, // read as kind 2, never written
    {3, 0x30212138, 32512, LargestRead(32512, 2)},
    {4, 0x3021213A, 12700, LargestRead(12700, 5)},
    {5, 0x3021213C, 14224, LargestRead(14224, 9)},
    {6, 0x3021213E, 32512, LargestRead(32512, 2)},
    {7, 0x30212130, 12700, LargestRead(12700, 5)},
    {8, 0x30212132, 9144, LargestRead(9144, 7)},
    {0, 0, 0, 0},
}};

// Kind 5 has the largest file, 96 + 14224 * 9 = 128112 bytes. ReadRecordFile copies into the raw
// buffer without a further size check, so a larger table entry must be covered here too.
static_assert(LargestRead(14224, 9) <= kRecordBufferSize, "every file fits the raw recording");

} // namespace

std::optional<RecordFileFormat> FormatOfMagic(uint32_t magic) {
    for (const auto& f : kFormats) {
        // Passes over the closing kind 0 entry, which would otherwise match a file that begins
        // with four zero bytes.
        if (f.kind != 0 && f.magic == magic)
            return f;
    }
    return std::nullopt;
}

std::optional<RecordFileFormat> FormatOfKind(int kind) {
    if (!IsValidKind(kind))
        return std::nullopt;
    // Kind 2 is saved with the magic of kind 1, so such a file reads back as kind 1.
    const int written = kind == 2 ? 1 : kind;
    for (const auto& f : kFormats) {
        if (f.kind == written)
            return f;
    }
    return std::nullopt;
}

size_t PrepareRecordFile(int kind, RecordBuffer& raw) {
    const auto format = FormatOfKind(kind);
    if (!format)
        return 0;
    raw.setMagic(format->magic);
    // Must precede the size calculation, which reads the count back from the header. For kind 8, a
    // count of 10000 is lowered to 9144.
    if (raw.testRecords() > format->maxCount)
        raw.setTestRecords(static_cast<uint16_t>(format->maxCount));
    return kRecordHeaderSize + raw.testRecords() * static_cast<size_t>(BytesPerSample(kind));
}

bool WriteRecordFile(int kind, RecordBuffer& raw, const std::string& path) {
    if (!FormatOfKind(kind))
        return false;
    SafeFileWriter writer;
    // Opening comes before PrepareRecordFile, so a path that cannot be written leaves the caller's
    // header unchanged.
    if (writer.Begin(path) != SafeFileStatus::Ok)
        return false;
    const size_t size = PrepareRecordFile(kind, raw);
    if (!writer.Write(raw.bytes.data(), size))
        return false; // the writer's destructor removes the temporary file
    return writer.Commit() == SafeFileStatus::Ok;
}

namespace {

// Always returns 0, so a caller can store the reason and fail in one statement; a null reason is
// allowed.
int Refuse(std::string* reason, std::string text) {
    if (reason != nullptr)
        *reason = std::move(text);
    return 0;
}

} // namespace

int ReadRecordFile(RecordBuffer& raw, const std::string& path, std::string* reason) {
    // Opened without blocking and checked before any read: a FIFO or a device would otherwise
    // hold the program until something writes to it.
    const OpenedFile file = OpenForReading(path);
    if (file.kind == OpenedKind::Folder)
        return Refuse(reason, "a folder, not a record file");
    if (file.kind == OpenedKind::NotRegular)
        return Refuse(reason, "not a regular file");
    if (file.kind != OpenedKind::RegularFile)
        return Refuse(reason, file.error);
    const int fd = file.fd;
    // Closes the descriptor on each of the returns below, including the failures.
    struct FdCloser {
        int fd;
        ~FdCloser() { CloseFile(fd); }
    } closer{fd};

    std::array<uint8_t, 4> magicBytes{};
    size_t got = 0;
    if (!ReadUpTo(fd, magicBytes.data(), magicBytes.size(), got))
        return Refuse(reason, LastErrorText());
    if (got < magicBytes.size())
        return Refuse(reason, "truncated: a 4-byte kind needed, " + std::to_string(got) +
                                  (got == 1 ? " byte present" : " bytes present"));
    const uint32_t magic = LoadLe32(magicBytes.data());
    const auto format = FormatOfMagic(magic);
    if (!format) {
        char text[64];
        std::snprintf(text, sizeof text, "not a record file (unknown kind 0x%08X)",
                      static_cast<unsigned>(magic));
        return Refuse(reason, text);
    }
    // Four bytes less, because the magic has already been consumed. Data beyond the kind's largest
    // size is left unread and is not treated as an error.
    std::vector<uint8_t> rest(format->largestRead - 4);
    size_t restRead = 0;
    if (!ReadUpTo(fd, rest.data(), rest.size(), restRead))
        return Refuse(reason, LastErrorText());

    // A file shorter than its header holds no parameters and no capture time: what would be
    // shown of it would be made up.
    const size_t length = 4 + restRead;
    if (length < kRecordHeaderSize)
        return Refuse(reason, "truncated: a " + std::to_string(kRecordHeaderSize) +
                                  "-byte header needed, " + std::to_string(length) +
                                  " bytes present");
    // Bytes past the new length keep their earlier contents, so readers of the buffer must go by
    // length.
    std::copy(magicBytes.begin(), magicBytes.end(), raw.bytes.begin());
    std::copy_n(rest.begin(), restRead, raw.bytes.begin() + 4);
    raw.length = length;
    return format->kind;
}

} // namespace velmora
