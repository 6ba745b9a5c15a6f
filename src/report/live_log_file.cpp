#include "live_log_file.h"

#include "model/file_access.h"
#include "model/value_format.h"

namespace velmora::report {

namespace {

// Enough for any header line.
constexpr size_t kHeaderProbe = 512;

} // namespace

const char* LiveLogStatusText(LiveLogStatus status) {
    switch (status) {
    case LiveLogStatus::Ok:
        return "ok";
    case LiveLogStatus::NotRegularFile:
        return "not a regular file";
    case LiveLogStatus::OpenFailed:
        return "cannot be opened for writing";
    case LiveLogStatus::NotALog:
        return "not a live log (its first line is not a live log's header)";
    case LiveLogStatus::WriteFailed:
        return "writing failed";
    }
    return "failed";
}

bool UnitsOfLogHeader(std::string_view header, LogUnits& units) {
    // Every pressure unit an instrument may show, in either temperature unit.
    for (int kind : {8, 5, 1}) {
        for (int index = 0; index < 4; ++index) {
            for (bool fahrenheit : {false, true}) {
                LogUnits candidate;
                candidate.fahrenheit = fahrenheit;
                candidate.pressure = PressureUnit(kind, index);
                if (ReadingLogHeader(candidate) == header) {
                    units = candidate;
                    return true;
                }
            }
        }
    }
    return false;
}

LiveLogFile::~LiveLogFile() {
    Close();
}

void LiveLogFile::Close() {
    CloseFile(fd_);
    fd_ = -1;
}

bool LiveLogFile::WriteLine(const std::string& line) {
    return WriteAll(fd_, line.data(), line.size()) && FlushDataToDisk(fd_);
}

LiveLogStatus LiveLogFile::Open(const std::string& path, const LogUnits& units) {
    Close();
    const OpenedFile file = OpenForAppend(path);
    if (file.kind == OpenedKind::Folder || file.kind == OpenedKind::NotRegular)
        return LiveLogStatus::NotRegularFile;
    if (file.kind != OpenedKind::RegularFile)
        return LiveLogStatus::OpenFailed;
    fd_ = file.fd;
    path_ = path;
    units_ = units;
    const int64_t size = OpenFileSize(fd_);
    if (size == 0) {
        if (!WriteLine(ReadingLogHeader(units_) + "\n")) {
            Close();
            return LiveLogStatus::WriteFailed;
        }
        return LiveLogStatus::Ok;
    }
    // An existing log: its header decides the units of what follows.
    std::string head(kHeaderProbe, '\0');
    const int64_t n = ReadAt(fd_, 0, head.data(), head.size());
    head.resize(n > 0 ? static_cast<size_t>(n) : 0);
    const size_t eol = head.find('\n');
    if (eol == std::string::npos || !UnitsOfLogHeader(head.substr(0, eol), units_)) {
        Close();
        return LiveLogStatus::NotALog;
    }
    // A line cut short by an earlier stop is ended, so the next line starts on its own.
    char lastByte = '\n';
    if (ReadAt(fd_, size - 1, &lastByte, 1) == 1 && lastByte != '\n' && !WriteLine("\n")) {
        Close();
        return LiveLogStatus::WriteFailed;
    }
    return LiveLogStatus::Ok;
}

LiveLogStatus LiveLogFile::Append(const LiveReading& reading, std::string_view serial) {
    if (fd_ < 0)
        return LiveLogStatus::WriteFailed;
    if (!WriteLine(ReadingLogLine(reading, serial, units_) + "\n"))
        return LiveLogStatus::WriteFailed;
    return LiveLogStatus::Ok;
}

} // namespace velmora::report
