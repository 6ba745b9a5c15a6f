#pragma once
// Writing a file so that a failure never harms what was there: the content goes into a
// temporary file beside the target, which replaces the target only once everything is written
// and on disk. A symbolic link at the path is followed and stays; an existing file keeps its
// mode; a path that is not a regular file, or a file the user may not write, is refused before
// anything is written.
#include <cstddef>
#include <string>

namespace velmora {

enum class SafeFileStatus {
    Ok,
    NotRegularFile, // the path names a folder, a FIFO, a device node, a socket
    NotWritable,    // an existing file without write permission for the user
    BadPath,        // empty path, a link loop, or a name too long for its folder
    CreateFailed,   // the temporary file could not be created (missing or read-only folder)
    WriteFailed,    // a write, the flush to disk or the rename failed
};

// A short operator-facing reason for a status ("not a regular file", ...).
const char* SafeFileStatusText(SafeFileStatus status);

// Turns the signal a process gets for a write beyond its file-size limit into an ordinary
// failed write (EFBIG). Called by Begin; harmless to call more than once.
void IgnoreFileSizeSignal();

class SafeFileWriter {
public:
    SafeFileWriter() = default;
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;
    ~SafeFileWriter(); // abandons an uncommitted temporary file

    // Checks the target and creates the temporary file. Any earlier temporary is abandoned.
    SafeFileStatus Begin(const std::string& path);

    // The open temporary file (for write calls) and its path (for writers that open the file
    // by name themselves). Both only between a successful Begin and Commit or Abandon.
    int fd() const { return fd_; }
    const std::string& tempPath() const { return tempPath_; }
    // The file that Commit replaces: the path itself, or the final target of a link there.
    const std::string& targetPath() const { return targetPath_; }

    // Writes all bytes to the temporary file; a failure is remembered and fails Commit too.
    bool Write(const void* data, size_t size);
    // A writer that writes the temporary file by itself (by its descriptor or its name) tells
    // that it failed and the system's error (errno) for LastSaveError; Commit fails too.
    void NoteFailure(int error);

    // Flushes the temporary file to disk, gives it the target's mode (a new file gets the mode
    // that the umask allows), and renames it over the target. On failure the temporary file is
    // removed and the target is as it was.
    SafeFileStatus Commit();

    // Removes the temporary file; the target is untouched. SIGINT, SIGTERM and SIGHUP (while
    // the program leaves them at their default) remove it too before the process ends.
    void Abandon();

private:
    int fd_ = -1;
    int cleanupSlot_ = -1;
    bool failed_ = false;
    std::string tempPath_;
    std::string targetPath_;
};

// True when both paths name one existing file (same device and inode), through links and
// hard links alike: a command never writes over the file it reads.
bool IsSameFile(const std::string& a, const std::string& b);

// True when something exists at the path (followed through links).
bool FileExists(const std::string& path);

// Checks a path as Begin does without creating anything: Ok when a save there may go ahead.
SafeFileStatus CheckSaveTarget(const std::string& path);

// Why a save to the path cannot go ahead, in a few words for the operator ("the folder /x does
// not exist", "a FIFO, not a regular file", "the name is longer than its folder allows (255
// bytes)", "the folder /x cannot be written: Permission denied", ...); empty when the path
// passes CheckSaveTarget.
std::string SaveTargetProblem(const std::string& path);

// The system's error (errno) of the last SafeFileWriter on this thread that failed to create,
// write, flush or rename its file; 0 when the last one has not failed so.
int LastSaveError();

namespace detail {
// For the platform files of the writer: the error LastSaveError tells (0 clears it).
void SetLastSaveError(int error);
} // namespace detail

} // namespace velmora
