#pragma once
// The monitor's CSV log (--log FILE.csv): the shared reading-log format (model/reading_log.h)
// in base units, one line per good reading. The file is opened for appending and never
// rewritten, so a log of months stays one plain CSV; the header goes in only when the file is
// new or empty. Each line goes out with a single write, so a crash loses at most the line being
// written, and Sync puts the lines on the disk (once per poll) against a power loss. A write
// that fails or stops short (a full disk) is cut back out of the file, so no half line stays for
// the next one to be glued to. A log removed, renamed away (rotated) or replaced under the
// monitor is noticed before the next write and opened again at its path.
#include "model/log_append.h"
#include "monitor/instrument_snapshot.h"

#include <string>

namespace velmora::monitor {

class ReadingLogFile {
public:
    ReadingLogFile() = default;
    ~ReadingLogFile();
    ReadingLogFile(const ReadingLogFile&) = delete;
    ReadingLogFile& operator=(const ReadingLogFile&) = delete;

    // Opens (creating it when missing) the file for appending; false with the reason in
    // `error` when it cannot be opened, is a FIFO, a socket or a folder, or its header cannot
    // be written. A device (/dev/null) is written to as it is, without a header.
    bool Open(const std::string& path, std::string& error);
    bool isOpen() const { return file_.isOpen(); }

    // The snapshot's reading as a line when the snapshot holds a fresh one (its last poll
    // succeeded); false with the reason in `error` when the line could not be written (it is
    // then not in the file, not even in part). A log that was removed or replaced is opened
    // again first, and a log that could not be opened again is tried again at the next write.
    bool Write(const InstrumentSnapshot& snapshot, std::string& error);
    // What happened to the file that the operator should hear of, besides failures ("the log
    // ... was removed or replaced; it is opened again"); empty when nothing. Cleared by reading.
    std::string TakeNotice();
    // Puts the lines written so far on the disk.
    void Sync();
    // Syncs and closes the log; Write writes nothing from then on.
    void Close();

private:
    bool OpenFile(const std::string& path, std::string& error);
    bool WriteText(const std::string& text, std::string& error);

    std::string path_;
    LogAppender file_;
    bool unsynced_ = false;
    std::string notice_;
};

} // namespace velmora::monitor
