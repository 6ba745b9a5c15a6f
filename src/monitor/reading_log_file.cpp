#include "monitor/reading_log_file.h"

#include "model/reading_log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::monitor {

ReadingLogFile::~ReadingLogFile() {
    Close();
}

bool ReadingLogFile::Open(const std::string& path, std::string& error) {
    Close();
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open the log " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        error = "cannot open the log " + path + ": " + std::strerror(errno);
        close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    // A device or a pipe (/dev/null, a FIFO) is written to as it is, without a header.
    if (S_ISREG(st.st_mode) && st.st_size == 0) {
        if (!WriteAll(ReadingLogHeader(LogUnits{}) + "\n", error)) {
            Close();
            return false;
        }
        Sync();
    }
    return true;
}

bool ReadingLogFile::WriteAll(const std::string& text, std::string& error) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = "cannot write the log " + path_ + ": " +
                    (n < 0 ? std::strerror(errno) : "nothing written");
            return false;
        }
        done += static_cast<size_t>(n);
    }
    unsynced_ = true;
    return true;
}

bool ReadingLogFile::Write(const InstrumentSnapshot& snapshot, std::string& error) {
    if (fd_ < 0 || !snapshot.up || !snapshot.last)
        return true;
    return WriteAll(ReadingLogLine(*snapshot.last, snapshot.id.serial, LogUnits{}) + "\n", error);
}

void ReadingLogFile::Sync() {
    if (fd_ >= 0 && unsynced_) {
        fdatasync(fd_);
        unsynced_ = false;
    }
}

void ReadingLogFile::Close() {
    if (fd_ >= 0) {
        Sync();
        close(fd_);
        fd_ = -1;
    }
}

} // namespace velmora::monitor
