#include "file_access.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

OpenedFile Checked(int fd) {
    OpenedFile out;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        out.error = LastErrorText();
        ::close(fd);
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        out.kind = S_ISDIR(st.st_mode) ? OpenedKind::Folder : OpenedKind::NotRegular;
        return out;
    }
    // Opened without blocking so that a FIFO could not hold the open; reads and writes block.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        out.error = LastErrorText();
        ::close(fd);
        return out;
    }
    out.fd = fd;
    out.kind = OpenedKind::RegularFile;
    return out;
}

} // namespace

OpenedFile OpenForReading(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {-1, OpenedKind::Failed, LastErrorText()};
    return Checked(fd);
}

OpenedFile OpenForAppend(const std::string& path) {
    // A FIFO without a reader would block even a non-blocking open for writing (ENXIO) or,
    // with one, take the lines away: it is looked at before it is opened.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return {-1, S_ISDIR(st.st_mode) ? OpenedKind::Folder : OpenedKind::NotRegular, {}};
    const int fd =
        ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return {-1, OpenedKind::Failed, LastErrorText()};
    return Checked(fd);
}

OpenedFile OpenForLogging(const std::string& path) {
    // Without waiting: a FIFO without a reader would hold the program before it starts.
    const int fd = ::open(path.c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0) {
        if (errno == ENXIO)
            return {-1, OpenedKind::NotRegular, {}};
        return {-1, OpenedKind::Failed, LastErrorText()};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || ::fcntl(fd, F_SETFL, O_APPEND) != 0) {
        OpenedFile out{-1, OpenedKind::Failed, LastErrorText()};
        ::close(fd);
        return out;
    }
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return {-1, S_ISDIR(st.st_mode) ? OpenedKind::Folder : OpenedKind::NotRegular, {}};
    }
    return {fd, S_ISREG(st.st_mode) ? OpenedKind::RegularFile : OpenedKind::Device, {}};
}

bool ReadUpTo(int fd, void* data, size_t size, size_t& got) {
    auto* bytes = static_cast<unsigned char*>(data);
    got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, bytes + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const void* data, size_t size, size_t* written) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t done = 0;
    bool ok = true;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (written != nullptr)
        *written = done;
    return ok;
}

int64_t OpenFileSize(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

bool FlushToDisk(int fd) {
    return ::fsync(fd) == 0;
}

bool FlushDataToDisk(int fd) {
    return ::fdatasync(fd) == 0;
}

int64_t ReadAt(int fd, int64_t offset, void* data, size_t size) {
    for (;;) {
        const ssize_t n = ::pread(fd, data, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        return static_cast<int64_t>(n);
    }
}

bool TruncateFile(int fd, int64_t size) {
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
}

void CloseFile(int fd) {
    if (fd >= 0)
        ::close(fd);
}

bool PathExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::FILE* OpenStream(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

std::string LastErrorText() {
    return std::strerror(errno);
}

} // namespace velmora
