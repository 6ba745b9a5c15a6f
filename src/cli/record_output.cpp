#include "record_output.h"

#include "console.h"

#include "model/record_file.h"
#include "model/safe_file.h"

namespace velmora::cli {

std::optional<std::string> RecordOutputProblem(const std::string& output) {
    if (output == kStandardOutputName) {
        if (StandardOutputIsTerminal())
            return "the standard output is a terminal; redirect it or name a file";
        return std::nullopt;
    }
    const SafeFileStatus status = CheckSaveTarget(output);
    if (status == SafeFileStatus::Ok)
        return std::nullopt;
    return SafeFileStatusText(status);
}

bool WriteRecordOutput(int kind, RecordBuffer& raw, const std::string& output) {
    if (output != kStandardOutputName)
        return WriteRecordFile(kind, raw, output);
    const size_t size = PrepareRecordFile(kind, raw);
    if (size == 0)
        return false;
    // A reader that goes away is a failed write, not the end of the process.
    SurviveClosedReaders();
    return WriteStandardOutput(raw.bytes.data(), size);
}

} // namespace velmora::cli
