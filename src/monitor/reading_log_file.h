#pragma once
// The monitor's CSV log (--log FILE.csv): the shared reading-log format (model/reading_log.h)
// in base units, one line per good reading. The file is opened for appending and never
// rewritten, so a log of months stays one plain CSV; the header goes in only when the file is
// new or empty. Each line goes out with a single write, so a crash loses at most the line being
// written, and Sync puts the lines on the disk (once per poll) against a power loss.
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
    // `error` when it cannot be opened or its header cannot be written.
    bool Open(const std::string& path, std::string& error);
    bool isOpen() const { return fd_ >= 0; }

    // The snapshot's reading as a line when the snapshot holds a fresh one (its last poll
    // succeeded); false with the reason in `error` when the line could not be written.
    bool Write(const InstrumentSnapshot& snapshot, std::string& error);
    // Puts the lines written so far on the disk.
    void Sync();
    void Close();

private:
    bool WriteAll(const std::string& text, std::string& error);

    std::string path_;
    int fd_ = -1;
    bool unsynced_ = false;
};

} // namespace velmora::monitor
