#include "monitor/reading_log_file.h"

#include "model/file_access.h"
#include "model/reading_log.h"

namespace velmora::monitor {

ReadingLogFile::~ReadingLogFile() {
    Close();
}

bool ReadingLogFile::Open(const std::string& path, std::string& error) {
    Close();
    path_ = path;
    notice_.clear();
    if (OpenFile(path, error))
        return true;
    path_.clear();
    return false;
}

bool ReadingLogFile::OpenFile(const std::string& path, std::string& error) {
    const OpenedFile file = OpenForLogging(path);
    if (file.kind == OpenedKind::Folder || file.kind == OpenedKind::NotRegular) {
        error = "cannot open the log " + path + ": " +
                (file.kind == OpenedKind::Folder ? "a folder" : "a FIFO or socket") +
                ", not a file";
        return false;
    }
    if (file.kind == OpenedKind::Failed) {
        error = "cannot open the log " + path + ": " + file.error;
        return false;
    }
    const int fd = file.fd;
    file_.Adopt(fd, path);
    // A device (/dev/null) is written to as it is, without a header.
    if (file.kind == OpenedKind::RegularFile && OpenFileSize(fd) == 0) {
        if (!WriteText(ReadingLogHeader(LogUnits{}) + "\n", error)) {
            file_.Close();
            return false;
        }
        Sync();
    }
    return true;
}

bool ReadingLogFile::WriteText(const std::string& text, std::string& error) {
    const LogAppendResult result = file_.Append(text);
    if (result == LogAppendResult::Written) {
        unsynced_ = true;
        return true;
    }
    error = "cannot write the log " + path_ + ": " + file_.lastErrorText() +
            (result == LogAppendResult::Damaged
                 ? "; a part of a line stays in it (it could not be cut back)"
                 : "; readings are lost until it can be written again");
    return false;
}

bool ReadingLogFile::Write(const InstrumentSnapshot& snapshot, std::string& error) {
    if (path_.empty() || !snapshot.up || !snapshot.last)
        return true;
    if (file_.isOpen() && !file_.StillAtPath()) {
        // Rotated, removed or replaced: the lines go where the operator looks for them.
        Sync();
        file_.Close();
        notice_ = "the log " + path_ + " was removed or replaced; it is opened again";
    }
    if (!file_.isOpen()) {
        std::string why;
        if (!OpenFile(path_, why)) {
            notice_.clear();
            error = why + "; readings are lost until it can be opened again";
            return false;
        }
    }
    return WriteText(ReadingLogLine(*snapshot.last, snapshot.id.serial, LogUnits{}) + "\n", error);
}

std::string ReadingLogFile::TakeNotice() {
    std::string notice;
    notice.swap(notice_);
    return notice;
}

void ReadingLogFile::Sync() {
    if (file_.isOpen() && unsynced_) {
        FlushDataToDisk(file_.fd());
        unsynced_ = false;
    }
}

void ReadingLogFile::Close() {
    if (file_.isOpen()) {
        Sync();
        file_.Close();
    }
    path_.clear();
}

} // namespace velmora::monitor
