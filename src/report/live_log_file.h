#pragma once
// "Log to file": every live reading appended to a CSV file as it comes, one line at a time,
// each line written straight to the file and flushed to the disk, so a stop of the program or
// of the PC loses at most the line being written. The file keeps one set of units: a new file
// gets the header of the displayed units, an existing log keeps the units its header names.
#include "model/live_reading.h"
#include "model/reading_log.h"

#include <string>
#include <string_view>

namespace velmora::report {

enum class LiveLogStatus {
    Ok,
    NotRegularFile, // a folder, a FIFO, a device node
    OpenFailed,     // missing folder, no permission
    NotALog,        // an existing file that does not begin with a live-log header
    WriteFailed,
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
    // Appends one reading as a line and flushes it to the disk.
    LiveLogStatus Append(const LiveReading& reading, std::string_view serial);
    void Close();

    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    // The units of the file's lines.
    const LogUnits& units() const { return units_; }

private:
    bool WriteLine(const std::string& line);

    int fd_ = -1;
    std::string path_;
    LogUnits units_;
};

} // namespace velmora::report
