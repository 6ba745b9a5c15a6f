#pragma once
// Where `velmora-cli download -o OUTPUT` puts the record file: a file, written safely, or the
// standard output for "-", so a recording can go down a pipe.
#include "model/record_buffer.h"

#include <optional>
#include <string>

namespace velmora::cli {

constexpr const char* kStandardOutputName = "-";

// Why the output can not take the record file, checked before anything is transferred: a path
// that is no regular file, a read-only file, a folder that does not exist or is not writable,
// or "-" while the standard output is a terminal. None when the download may go ahead.
std::optional<std::string> RecordOutputProblem(const std::string& output);

// Writes the record file of the kind (magic set, count capped, as a save does) to the output.
bool WriteRecordOutput(int kind, RecordBuffer& raw, const std::string& output);

} // namespace velmora::cli
