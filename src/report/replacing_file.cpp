#include "replacing_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velmora {

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The file a path names: a symbolic link is followed to its target (the target may not
// exist yet).
std::string ResolveTarget(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 16; ++hops) {
        struct stat st {};
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::vector<char> buf(PATH_MAX);
        const ssize_t n = readlink(current.c_str(), buf.data(), buf.size() - 1);
        if (n <= 0)
            return current;
        std::string link(buf.data(), static_cast<size_t>(n));
        current = link.front() == '/' ? link : FolderOf(current) + "/" + link;
    }
    return current;
}

bool WriteAll(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

ReplacingFile::~ReplacingFile() {
    Abandon();
}

bool ReplacingFile::Begin(const std::string& path) {
    Abandon();
    if (path.empty())
        return false;
    target_ = ResolveTarget(path);
    struct stat st {};
    hasOldMode_ = false;
    if (stat(target_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || access(target_.c_str(), W_OK) != 0)
            return false;
        hasOldMode_ = true;
        oldMode_ = st.st_mode & 07777;
    }
    // A short name beside the target: it fits wherever the target's name does.
    std::string pattern = FolderOf(target_) + "/.vexport-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return false;
    close(fd);
    temp_ = pattern;
    return true;
}

bool ReplacingFile::Commit() {
    if (temp_.empty())
        return false;
    const int fd = open(temp_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        Abandon();
        return false;
    }
    mode_t mode = 0;
    if (hasOldMode_) {
        mode = static_cast<mode_t>(oldMode_);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    const bool flushed = fchmod(fd, mode) == 0 && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!flushed || !closed || rename(temp_.c_str(), target_.c_str()) != 0) {
        Abandon();
        return false;
    }
    temp_.clear();
    const int dir = open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

void ReplacingFile::Abandon() {
    if (!temp_.empty())
        unlink(temp_.c_str());
    temp_.clear();
}

bool WriteFileReplacing(const std::string& path, const void* data, size_t size) {
    ReplacingFile file;
    if (!file.Begin(path))
        return false;
    const int fd = open(file.tempPath().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, data, size);
    if (close(fd) != 0 || !written)
        return false;
    return file.Commit();
}

} // namespace velmora
