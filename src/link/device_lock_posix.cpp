#include "device_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

const char* const kFolderSeparator = "/";

std::string DefaultLockFolder() {
    return access("/run/lock", W_OK | X_OK) == 0 ? "/run/lock" : "/tmp";
}

namespace {

// Opens the lock file, creating it when missing. An existing file is opened without O_CREAT:
// in a sticky shared folder the kernel may refuse O_CREAT on another user's file
// (protected_regular). A new one is readable and writable by everyone, so that programs of
// other users can take the same lock. O_NOFOLLOW keeps a planted link in a shared folder from
// redirecting the open.
int OpenLockFile(const std::string& file) {
    constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOFOLLOW;
    int fd = open(file.c_str(), kFlags);
    if (fd < 0 && errno == ENOENT) {
        fd = open(file.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
        if (fd >= 0)
            fchmod(fd, 0666); // past the umask
        else if (errno == EEXIST)
            fd = open(file.c_str(), kFlags); // another program made it in between
    }
    return fd;
}

// Whether the descriptor still is the file at `file`: a holder removes the file when it lets
// go, and a program that opened it just before then holds a lock on a file nobody else sees.
bool StillThere(int fd, const std::string& file) {
    struct stat opened {};
    struct stat named {};
    return fstat(fd, &opened) == 0 && stat(file.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Tries a few times: each miss means another program let go of the lock just then.
constexpr int kLockAttempts = 4;

} // namespace

LockResult DeviceLock::Acquire(const std::string& devicePath) {
    Release();
    const std::string file = DeviceLockFile(devicePath);
    if (file.empty())
        return LockResult::Unavailable;
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        const int fd = OpenLockFile(file);
        if (fd < 0)
            return LockResult::Unavailable;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            close(fd);
            return error == EWOULDBLOCK ? LockResult::InUse : LockResult::Unavailable;
        }
        if (StillThere(fd, file)) {
            fd_ = fd;
            file_ = file;
            return LockResult::Held;
        }
        close(fd);
    }
    return LockResult::Unavailable;
}

void DeviceLock::Release() {
    if (fd_ >= 0) {
        // Removed while still held, so that no file is left behind and no other program can
        // hold a lock on it that the next one would not see (StillThere).
        unlink(file_.c_str());
        close(fd_); // closing the only descriptor releases the flock
        fd_ = -1;
        file_.clear();
    }
}

} // namespace velmora
