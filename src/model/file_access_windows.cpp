#include "file_access.h"

#include "windows_text.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>

namespace velmora {

namespace {

thread_local unsigned long t_lastError = 0;

OpenedFile Failed() {
    t_lastError = GetLastError();
    return {-1, OpenedKind::Failed, WindowsErrorText(t_lastError)};
}

// Keeps the handle when it is a file on a disk (not a pipe, a console or a device, and not a
// folder), as a descriptor of the C library with the given flags.
OpenedFile Checked(HANDLE handle, int flags) {
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return {-1, OpenedKind::NotRegular, {}};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        const OpenedFile out = Failed();
        CloseHandle(handle);
        return out;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        return {-1, OpenedKind::Folder, {}};
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) {
        CloseHandle(handle);
        return {-1, OpenedKind::NotRegular, {}};
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return {-1, OpenedKind::Failed, std::strerror(errno)};
    }
    return {fd, OpenedKind::RegularFile, {}};
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

} // namespace

OpenedFile OpenForReading(const std::string& path) {
    // Backup semantics let a folder be opened, so that it is told apart from a missing file.
    const HANDLE handle = CreateFileW(Widen(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return Failed();
    return Checked(handle, _O_RDONLY);
}

OpenedFile OpenForAppend(const std::string& path) {
    const HANDLE handle =
        CreateFileW(Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return Failed();
    return Checked(handle, _O_RDWR | _O_APPEND);
}

OpenedFile OpenForLogging(const std::string& path) {
    const HANDLE handle =
        CreateFileW(Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return Failed();
    if (GetFileType(handle) == FILE_TYPE_CHAR) {
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
        if (fd < 0) {
            CloseHandle(handle);
            return {-1, OpenedKind::Failed, std::strerror(errno)};
        }
        return {fd, OpenedKind::Device, {}};
    }
    return Checked(handle, _O_RDWR | _O_APPEND);
}

bool ReadUpTo(int fd, void* data, size_t size, size_t& got) {
    auto* bytes = static_cast<unsigned char*>(data);
    got = 0;
    while (got < size) {
        const size_t chunk = size - got > (1u << 30) ? (1u << 30) : size - got;
        const int n = _read(fd, bytes + got, static_cast<unsigned>(chunk));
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
        const size_t chunk = size - done > (1u << 30) ? (1u << 30) : size - done;
        const int n = _write(fd, bytes + done, static_cast<unsigned>(chunk));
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
    return static_cast<int64_t>(_filelengthi64(fd));
}

bool FlushToDisk(int fd) {
    return _commit(fd) == 0;
}

bool FlushDataToDisk(int fd) {
    return _commit(fd) == 0;
}

int64_t ReadAt(int fd, int64_t offset, void* data, size_t size) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE)
        return -1;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    const DWORD asked = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    if (!ReadFile(handle, data, asked, &got, &at))
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    return static_cast<int64_t>(got);
}

bool TruncateFile(int fd, int64_t size) {
    return _chsize_s(fd, size) == 0;
}

void CloseFile(int fd) {
    if (fd >= 0)
        _close(fd);
}

bool PathExists(const std::string& path) {
    return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::FILE* OpenStream(const std::string& path, const char* mode) {
    return _wfopen(Widen(path).c_str(), Widen(mode).c_str());
}

std::string LastErrorText() {
    const unsigned long error = t_lastError != 0 ? t_lastError : GetLastError();
    t_lastError = 0;
    return error != 0 ? WindowsErrorText(error) : std::string(std::strerror(errno));
}

} // namespace velmora
