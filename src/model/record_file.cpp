#include "record_file.h"

#include "byte_order.h"
#include "device_kind.h"
#include "safe_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace velmora {

namespace {

constexpr size_t LargestRead(size_t count, size_t bytesPerSample) {
    return kRecordHeaderSize + count * bytesPerSample;
}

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

static_assert(LargestRead(14224, 9) <= kRecordBufferSize, "every file fits the raw recording");

} // namespace

std::optional<RecordFileFormat> FormatOfMagic(uint32_t magic) {
    for (const auto& f : kFormats) {
        if (f.kind != 0 && f.magic == magic)
            return f;
    }
    return std::nullopt;
}

std::optional<RecordFileFormat> FormatOfKind(int kind) {
    if (!IsValidKind(kind))
        return std::nullopt;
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
    if (raw.testRecords() > format->maxCount)
        raw.setTestRecords(static_cast<uint16_t>(format->maxCount));
    return kRecordHeaderSize + raw.testRecords() * static_cast<size_t>(BytesPerSample(kind));
}

bool WriteRecordFile(int kind, RecordBuffer& raw, const std::string& path) {
    if (!FormatOfKind(kind))
        return false;
    SafeFileWriter writer;
    if (writer.Begin(path) != SafeFileStatus::Ok)
        return false;
    const size_t size = PrepareRecordFile(kind, raw);
    if (!writer.Write(raw.bytes.data(), size))
        return false; // the writer's destructor removes the temporary file
    return writer.Commit() == SafeFileStatus::Ok;
}

int ReadRecordFile(RecordBuffer& raw, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return 0;
    std::array<uint8_t, 4> magicBytes{};
    const size_t got = std::fread(magicBytes.data(), 1, magicBytes.size(), file);
    const auto format =
        got == magicBytes.size() ? FormatOfMagic(LoadLe32(magicBytes.data())) : std::nullopt;
    if (!format) {
        std::fclose(file);
        return 0;
    }
    std::vector<uint8_t> rest(format->largestRead - 4);
    const size_t restRead = std::fread(rest.data(), 1, rest.size(), file);
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError)
        return 0;

    std::copy(magicBytes.begin(), magicBytes.end(), raw.bytes.begin());
    std::copy_n(rest.begin(), restRead, raw.bytes.begin() + 4);
    raw.length = 4 + restRead;
    // A file shorter than the header leaves no stale header bytes behind.
    if (raw.length < kRecordHeaderSize)
        std::fill(raw.bytes.begin() + static_cast<std::ptrdiff_t>(raw.length),
                  raw.bytes.begin() + kRecordHeaderSize, 0);
    return format->kind;
}

} // namespace velmora
