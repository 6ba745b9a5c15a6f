#include "log_append.h"

#include "file_access.h"
#include "safe_file.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace velmora {

LogAppender::~LogAppender() {
    Close();
}

void LogAppender::Adopt(int fd, std::string path) {
    Close();
    // A write beyond the process's file-size limit fails (EFBIG) instead of ending it.
    IgnoreFileSizeSignal();
    fd_ = fd;
    path_ = std::move(path);
    identity_ = IdentityOfOpenFile(fd_);
    struct stat st {};
    regular_ = fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
    pendingCut_.reset();
    lastError_ = 0;
}

void LogAppender::Close() {
    CloseFile(fd_);
    fd_ = -1;
    identity_.reset();
    pendingCut_.reset();
}

bool LogAppender::StillAtPath() const {
    return IsFileAt(path_);
}

bool LogAppender::IsFileAt(const std::string& path) const {
    if (fd_ < 0 || !identity_)
        return false;
    const auto named = IdentityOfPath(path);
    return named && *named == *identity_;
}

std::string LogAppender::lastErrorText() const {
    return lastError_ != 0 ? std::strerror(lastError_) : "no error";
}

LogAppendResult LogAppender::Append(std::string_view text) {
    if (fd_ < 0) {
        lastError_ = EBADF;
        return LogAppendResult::Failed;
    }
    if (pendingCut_) {
        if (!TruncateFile(fd_, *pendingCut_)) {
            lastError_ = errno;
            return LogAppendResult::Damaged;
        }
        pendingCut_.reset();
    }
    // The end of the file before the write: an append always writes there.
    int64_t before = -1;
    if (regular_) {
        before = OpenFileSize(fd_);
        if (before < 0) {
            lastError_ = errno;
            return LogAppendResult::Failed;
        }
    }
    size_t done = 0;
    errno = 0;
    if (WriteAll(fd_, text.data(), text.size(), &done))
        return LogAppendResult::Written;
    lastError_ = errno != 0 ? errno : ENOSPC; // a write of nothing: no room
    if (before < 0)
        return done == 0 ? LogAppendResult::Failed : LogAppendResult::Damaged;
    // Whatever part went in is taken back out (the file may have grown even when the write
    // reported nothing).
    if (!TruncateFile(fd_, before)) {
        if (done == 0)
            return LogAppendResult::Failed;
        pendingCut_ = before;
        return LogAppendResult::Damaged;
    }
    return LogAppendResult::Failed;
}

} // namespace velmora
