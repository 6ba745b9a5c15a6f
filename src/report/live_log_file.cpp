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
        return "writing failed; the line was taken back out of the file";
    case LiveLogStatus::Damaged:
        return "writing failed; part of a line stays in the file";
    case LiveLogStatus::Reopened:
        return "the file was removed or replaced; a new log was started at its path";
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
    file_.Close();
}

LiveLogStatus LiveLogFile::WriteLine(const std::string& line) {
    switch (file_.Append(line)) {
    case LogAppendResult::Written:
        return FlushDataToDisk(file_.fd()) ? LiveLogStatus::Ok : LiveLogStatus::WriteFailed;
    case LogAppendResult::Failed:
        return LiveLogStatus::WriteFailed;
    case LogAppendResult::Damaged:
        return LiveLogStatus::Damaged;
    }
    return LiveLogStatus::WriteFailed;
}

LiveLogStatus LiveLogFile::Open(const std::string& path, const LogUnits& units) {
    Close();
    const OpenedFile file = OpenForAppend(path);
    if (file.kind == OpenedKind::Folder || file.kind == OpenedKind::NotRegular)
        return LiveLogStatus::NotRegularFile;
    if (file.kind != OpenedKind::RegularFile)
        return LiveLogStatus::OpenFailed;
    file_.Adopt(file.fd, path);
    path_ = path;
    units_ = units;
    const int64_t size = OpenFileSize(file_.fd());
    if (size == 0) {
        const LiveLogStatus written = WriteLine(ReadingLogHeader(units_) + "\n");
        if (written != LiveLogStatus::Ok)
            Close();
        return written;
    }
    // An existing log: its header decides the units of what follows.
    std::string head(kHeaderProbe, '\0');
    const int64_t n = ReadAt(file_.fd(), 0, head.data(), head.size());
    head.resize(n > 0 ? static_cast<size_t>(n) : 0);
    const size_t eol = head.find('\n');
    if (eol == std::string::npos || !UnitsOfLogHeader(head.substr(0, eol), units_)) {
        Close();
        return LiveLogStatus::NotALog;
    }
    // A line cut short by an earlier stop is ended, so the next line starts on its own.
    char lastByte = '\n';
    if (ReadAt(file_.fd(), size - 1, &lastByte, 1) == 1 && lastByte != '\n') {
        const LiveLogStatus ended = WriteLine("\n");
        if (ended != LiveLogStatus::Ok) {
            Close();
            return ended;
        }
    }
    return LiveLogStatus::Ok;
}

LiveLogStatus LiveLogFile::Append(const LiveReading& reading, std::string_view serial) {
    if (!file_.isOpen())
        return LiveLogStatus::WriteFailed;
    bool reopened = false;
    if (!file_.StillAtPath()) {
        // Removed, renamed away or replaced: the readings go where the operator looks.
        const std::string path = path_;
        const LiveLogStatus opened = Open(path, units_);
        if (opened != LiveLogStatus::Ok)
            return opened;
        reopened = true;
    }
    const LiveLogStatus written = WriteLine(ReadingLogLine(reading, serial, units_) + "\n");
    if (written != LiveLogStatus::Ok)
        return written;
    return reopened ? LiveLogStatus::Reopened : LiveLogStatus::Ok;
}

} // namespace velmora::report
