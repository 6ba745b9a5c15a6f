#pragma once
// "Log to file": every live reading appended to a CSV file as it comes, one line at a time,
// each line written straight to the file and flushed to the disk, so a stop of the program or
// of the PC loses at most the line being written. The file keeps one set of units: a new file
// gets the header of the displayed units, an existing log keeps the units its header names.
// A line whose write fails or stops short (a full disk) is cut back out of the file, so the log
// stays a CSV that any tool reads; a log removed or replaced under the program is noticed
// before the next line and opened again at its path.
#include "model/live_reading.h"
#include "model/log_append.h"
#include "model/reading_log.h"

#include <string>
#include <string_view>

namespace velmora::report {

enum class LiveLogStatus {
    Ok,
    NotRegularFile, // a folder, a FIFO, a device node
    OpenFailed,     // missing folder, no permission
    NotALog,        // an existing file that does not begin with a live-log header
    WriteFailed,    // the line is not in the file (what went in of it was cut back out)
    Damaged,        // part of the line stayed in the file: it could not be cut back
    Reopened,       // written, into a new log at the path: the old one was removed or replaced
};
// A short operator-facing reason.
const char* LiveLogStatusText(LiveLogStatus status);

// The units a live-log header line names, when it is one.
bool UnitsOfLogHeader(std::string_view header, LogUnits& units);

class LiveLogFile {
public:
    LiveLogFile() = default;
    LiveLogFile(const LiveLogFile&) = delete;
    LiveLogFile& operator=(const LiveLogFile&) = delete;
    ~LiveLogFile();

    // Opens `path` for appending; a new or empty file gets the header of `units`. An open log
    // is closed first.
    LiveLogStatus Open(const std::string& path, const LogUnits& units);
    // Appends one reading as a line and flushes it to the disk: Ok, or Reopened when the file
    // at the path had been removed or replaced and was opened again first (keeping the units
    // of the log, or taking those of an existing log's header). A failure to open it again
    // gives Open's status, and the log is closed.
    LiveLogStatus Append(const LiveReading& reading, std::string_view serial);
    void Close();

    bool isOpen() const { return file_.isOpen(); }
    // True when `path` names the file being logged to (through links and hard links): a save
    // there would replace the running log.
    bool IsFileAt(const std::string& path) const { return file_.IsFileAt(path); }
    // The system's reason for the last failed write.
    std::string lastErrorText() const { return file_.lastErrorText(); }
    const std::string& path() const { return path_; }
    // The units of the file's lines.
    const LogUnits& units() const { return units_; }

private:
    LiveLogStatus WriteLine(const std::string& line);

    LogAppender file_;
    std::string path_;
    LogUnits units_;
};

} // namespace velmora::report
