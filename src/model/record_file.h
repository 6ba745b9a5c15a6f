#pragma once
// Record files (".VRec"): the raw recording saved byte for byte, 96-byte header and samples.
#include "record_buffer.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

constexpr const char* kRecordFileExtension = "VRec";

struct RecordFileFormat {
    int kind;           // the kind a file with this magic reads as
    uint32_t magic;     // u32 at offset 0, little-endian
    size_t maxCount;    // largest testRecords written; 0 for a magic that is never written
    size_t largestRead; // largest file read: header plus the kind's largest count of samples
};

// The format a magic number identifies; none for an unknown magic.
std::optional<RecordFileFormat> FormatOfMagic(uint32_t magic);
// The format written for a kind (kinds 1 and 2 share the magic of kind 1); none outside 1..8.
std::optional<RecordFileFormat> FormatOfKind(int kind);

// Sets the magic for the kind and caps testRecords at the kind's largest count in the raw
// recording itself; returns the number of bytes of the file (header and samples, from the start
// of the raw recording), or 0 for a kind without a record file.
size_t PrepareRecordFile(int kind, RecordBuffer& raw);

// PrepareRecordFile, then writes the file through SafeFileWriter: a failed save leaves an
// existing file as it was, a link at the path is saved through, the file's mode is kept, and a
// path that is no regular file or is read-only is refused. Returns false on any failure.
bool WriteRecordFile(int kind, RecordBuffer& raw, const std::string& path);

// Reads a record file into the raw recording and returns the kind of its magic, or 0 when the
// file cannot be opened, is no regular file (a FIFO, a device, a folder: refused without
// waiting on it), its magic is unknown or it is shorter than its 96-byte header; the raw
// recording is then left unchanged and `reason`, when given, says why in a few words ("No such
// file or directory", "not a record file (unknown kind 0x30212199)", "truncated: a 96-byte
// header needed, 40 bytes present", ...). At most the largest file of the magic is read;
// raw.length tells how much was read.
int ReadRecordFile(RecordBuffer& raw, const std::string& path, std::string* reason = nullptr);

} // namespace velmora
