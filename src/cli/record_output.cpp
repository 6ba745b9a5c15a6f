#include "record_output.h"

#include "model/record_file.h"
#include "model/safe_file.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace velmora::cli {

std::optional<std::string> RecordOutputProblem(const std::string& output) {
    if (output == kStandardOutputName) {
        if (::isatty(STDOUT_FILENO))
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
    std::signal(SIGPIPE, SIG_IGN);
    const uint8_t* data = raw.bytes.data();
    size_t left = size;
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace velmora::cli
