#pragma once
// Files by path, the platform's way: paths are UTF-8 everywhere (wide names at the Windows
// boundary), descriptors are the C library's, and a file opened to be read is checked to be a
// regular file before anything waits on it (a FIFO, a device or a folder is refused at once).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace velmora {

enum class OpenedKind {
    RegularFile,
    Folder,     // a folder where a file was expected
    NotRegular, // a FIFO, a device, a socket
    Device,     // a device kept open for writing (OpenForLogging): /dev/null, NUL
    Failed,     // missing, not permitted, ...: see the error text
};

struct OpenedFile {
    int fd = -1; // open only for RegularFile
    OpenedKind kind = OpenedKind::Failed;
    std::string error; // the system's reason when kind is Failed
};

// Opens an existing file for reading without blocking and keeps it only when it is a regular
// file.
OpenedFile OpenForReading(const std::string& path);

// Opens a file to append to, creating it (readable by all, writable by the user) when missing;
// anything but a regular file is refused before a byte is written.
OpenedFile OpenForAppend(const std::string& path);

// Opens a log to append lines to, creating it when missing (readable by all), without waiting:
// a FIFO or a socket (a pipe on Windows) is refused, a device (/dev/null, NUL) is kept and
// written to as it is (kind Device), a regular file is kept (kind RegularFile).
OpenedFile OpenForLogging(const std::string& path);

// Reads up to `size` bytes; false on a read error. `got` tells how many arrived.
bool ReadUpTo(int fd, void* data, size_t size, size_t& got);

// Writes all bytes, resuming after interruptions and partial writes; false when a write fails
// (`written` then tells how many bytes went in).
bool WriteAll(int fd, const void* data, size_t size, size_t* written = nullptr);

// The size of an open file; -1 when it cannot be told.
int64_t OpenFileSize(int fd);

// Flushes what was written to the file to the disk (with its metadata, or the data alone,
// which is cheaper where the platform tells them apart).
bool FlushToDisk(int fd);
bool FlushDataToDisk(int fd);

// Reads up to `size` bytes at an offset without moving the file position; the count read, or
// -1 on an error.
int64_t ReadAt(int fd, int64_t offset, void* data, size_t size);

// Cuts an open file (opened for writing) to `size` bytes; false when it cannot be cut.
bool TruncateFile(int fd, int64_t size);

void CloseFile(int fd);

// True when something exists at the path (followed through links).
bool PathExists(const std::string& path);

// A stdio stream on a path (fopen's modes), for writers that want one.
std::FILE* OpenStream(const std::string& path, const char* mode);

// The path of a UTF-8 name for the standard library's files and streams (which on Windows
// would read a plain char string in the system's code page).
inline std::filesystem::path Utf8Path(const std::string& path) {
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
}

// A path's name as UTF-8 (the inverse of Utf8Path).
inline std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The text of the last error of the C library or the system, as the operator reads it.
std::string LastErrorText();

} // namespace velmora
