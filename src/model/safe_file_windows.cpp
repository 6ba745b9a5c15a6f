/*
 * Saves a file by writing its new content to a temporary file in the target's folder and renaming
 * that over the target once everything has been written. Begin checks the target and creates the
 * temporary file, Write appends to it, and Commit checks the target again, flushes and renames.
 * Abandon deletes an unfinished temporary file; the destructor, Begin and a failing Commit all go
 * through it. The paths of open saves also sit in a global slot table, which a console handler
 * reads to delete them when the console ends the process.
 */
#include "safe_file.h"

#include "file_access.h"
#include "windows_text.h"

#include <windows.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <optional>

namespace velmora {

namespace {

// The longest file name of a folder, in UTF-16 units (NTFS, FAT with long names).
constexpr size_t kNameMax = 255;
// Characters appended to the cut target name for the temporary file: "." and six of [a-z0-9].
constexpr size_t kTempSuffixLength = 7;
// Names tried before the folder counts as not writable.
constexpr int kTempAttempts = 64;
// Sharing deletion matters for the temporary file: RemoveTemporaryFiles may have to delete it
// while its descriptor is still open, which Windows refuses when the open handle does not share
// deletion.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

size_t LastSeparator(const std::string& path) {
    return path.find_last_of("/\\");
}

// A root keeps its separator, because "C:" without it would mean the current folder of that drive.
// So "C:\a.txt" gives "C:\", "/a.txt" gives "/", "dir\a.txt" gives "dir", and a bare name gives
// ".".
std::string FolderOf(const std::string& path) {
    const size_t slash = LastSeparator(path);
    if (slash == std::string::npos)
        return ".";
    if (slash == 0 || (slash == 2 && path[1] == ':'))
        return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = LastSeparator(path);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens a path only to ask about it (no read or write access), folders included.
HANDLE OpenToInspect(const std::wstring& path) {
    // Windows opens a folder only with FILE_FLAG_BACKUP_SEMANTICS; without it a folder would fail
    // here instead of being recognised by its attributes.
    return CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Checks the target without opening it for reading or writing (a pipe would wait).
SafeFileStatus InspectTarget(const std::string& target) {
    // The device namespace (\\.\pipe\..., \\.\COM1) holds no files.
    if (target.rfind("\\\\.\\", 0) == 0 || target.rfind("//./", 0) == 0)
        return SafeFileStatus::NotRegularFile;
    const HANDLE handle = OpenToInspect(Widen(target));
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return SafeFileStatus::Ok; // a new file (a missing folder fails at creation)
        // All instances of a named pipe are taken, so the path exists but names a pipe.
        if (error == ERROR_PIPE_BUSY)
            return SafeFileStatus::NotRegularFile;
        if (error == ERROR_ACCESS_DENIED)
            return SafeFileStatus::NotWritable;
        return SafeFileStatus::BadPath;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    // Both answers are already stored, so the handle is closed once here, ahead of the returns
    // below.
    CloseHandle(handle);
    if (!disk || !known ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
        return SafeFileStatus::NotRegularFile;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
        return SafeFileStatus::NotWritable;
    return SafeFileStatus::Ok;
}

// The target's name cut so that the temporary name fits the folder, at a character boundary.
std::optional<std::wstring> TempStemFor(const std::string& target) {
    const std::string name = NameOf(target);
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    std::wstring wide = Widen(name);
    if (wide.size() > kNameMax)
        return std::nullopt;
    // 255 - 7 leaves 248 units of the name. A name of 255 units is cut to 248, and "." with six
    // characters brings it back to 255. If the unit at index 248 is a low surrogate, its high half
    // is dropped too and 247 remain.
    size_t keep = std::min(wide.size(), kNameMax - kTempSuffixLength);
    // A surrogate pair stays whole.
    if (keep > 0 && keep < wide.size() && wide[keep] >= 0xDC00 && wide[keep] <= 0xDFFF)
        --keep;
    return Widen(FolderOf(target)) + L"\\" + wide.substr(0, keep) + L".";
}

// Writes the seed's six lowest base-36 digits, the lowest first: 37 gives "bbaaaa". Seeds that
// differ by a multiple of 36^6 give the same suffix, so the caller must still handle a name that
// is taken.
std::wstring RandomSuffix(unsigned long long seed) {
    static constexpr wchar_t kAlphabet[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    std::wstring out;
    for (int i = 0; i < 6; ++i) {
        out.push_back(kAlphabet[seed % 36]);
        seed /= 36;
    }
    return out;
}

// Temporary files of saves in progress, removed when Ctrl+C, Ctrl+Break or the closing of the
// console ends the process, so that an interrupted save leaves nothing behind. Fixed slots, so
// that the handler (on a thread of its own) touches no allocator.
constexpr int kCleanupSlots = 8;
constexpr size_t kSlotPath = 1024;
// A slot's path is meaningful only while used is nonzero; freeing a slot leaves the old text in
// place.
struct CleanupSlot {
    std::atomic<int> used{0};
    wchar_t path[kSlotPath] = {};
};
CleanupSlot g_cleanup[kCleanupSlots];
std::atomic<bool> g_handlerInstalled{false};

// Runs on a thread that Windows creates for the console event, while a save may still be under
// way.
BOOL WINAPI RemoveTemporaryFiles(DWORD) {
    for (CleanupSlot& slot : g_cleanup)
        if (slot.used.load() != 0)
            DeleteFileW(slot.path);
    return FALSE; // the next handler (in the end the system's) ends the process
}

// Returns the slot, or -1 when the path does not fit or all slots are taken. The save goes on
// without a slot; only the removal by the console handler is lost.
int RegisterTemporaryFile(const std::wstring& path) {
    if (path.size() >= kSlotPath)
        return -1;
    // The exchange returns the previous value, so only the first caller installs the handler.
    if (!g_handlerInstalled.exchange(true))
        SetConsoleCtrlHandler(RemoveTemporaryFiles, TRUE);
    for (int i = 0; i < kCleanupSlots; ++i) {
        CleanupSlot& slot = g_cleanup[i];
        if (slot.used.load() != 0)
            continue;
        path.copy(slot.path, path.size());
        slot.path[path.size()] = L'\0';
        // Set after the path and its terminator are written, because the handler reads the path as
        // soon as it sees a nonzero flag.
        slot.used.store(1);
        return i;
    }
    return -1;
}

// Accepts -1, so callers need not ask whether a slot was ever given. Call it after the file is
// deleted or renamed; freed earlier, the slot would no longer cover a file that still exists.
void ForgetTemporaryFile(int slot) {
    if (slot >= 0 && slot < kCleanupSlots)
        g_cleanup[slot].used.store(0);
}

std::atomic<unsigned long long> g_tempCounter{0};

} // namespace

void IgnoreFileSizeSignal() {} // Windows has no file-size signal

SafeFileStatus CheckSaveTarget(const std::string& path) {
    if (path.empty() || !TempStemFor(path))
        return SafeFileStatus::BadPath;
    const SafeFileStatus status = InspectTarget(path);
    if (status != SafeFileStatus::Ok)
        return status;
    // InspectTarget answers Ok for a missing folder, so the folder is checked here. The status is
    // the one Begin gives when it cannot create the temporary file.
    const DWORD folder = GetFileAttributesW(Widen(FolderOf(path)).c_str());
    if (folder == INVALID_FILE_ATTRIBUTES || (folder & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return SafeFileStatus::CreateFailed;
    return SafeFileStatus::Ok;
}

// Returns an empty text when no problem is found. The tests run from the folder to the name to the
// file itself, so the message names the outermost obstacle.
std::string SaveTargetProblem(const std::string& path) {
    if (path.empty())
        return "no file name given";
    const std::string folder = FolderOf(path);
    const DWORD attributes = GetFileAttributesW(Widen(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return "the folder " + folder + " does not exist";
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return folder + " is not a folder";
    const std::string name = NameOf(path);
    // With these names ruled out first, a missing stem below can only mean that the name is too
    // long.
    if (name.empty() || name == "." || name == "..")
        return "not a file name";
    if (!TempStemFor(path))
        return "the name is longer than its folder allows (" + std::to_string(kNameMax) +
               " characters)";
    switch (InspectTarget(path)) {
    case SafeFileStatus::NotRegularFile:
        return "a folder, a device or a pipe, not a regular file";
    case SafeFileStatus::NotWritable:
        return "the file is read-only";
    case SafeFileStatus::BadPath:
        return "invalid path";
    default:
        return {};
    }
}

// Compares volume serial number and file index instead of the texts, so two spellings or two hard
// links of one file count as the same. If either path cannot be opened, the answer is false.
bool IsSameFile(const std::string& a, const std::string& b) {
    const auto identity = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
        const HANDLE handle = OpenToInspect(Widen(path));
        if (handle == INVALID_HANDLE_VALUE)
            return false;
        const bool ok = GetFileInformationByHandle(handle, &info) != 0;
        CloseHandle(handle);
        return ok;
    };
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return identity(a, first) && identity(b, second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

bool FileExists(const std::string& path) {
    return PathExists(path);
}

SafeFileWriter::~SafeFileWriter() {
    Abandon();
}

SafeFileStatus SafeFileWriter::Begin(const std::string& path) {
    // An earlier save that was not committed is dropped, so one writer can serve several saves in
    // turn.
    Abandon();
    detail::SetLastSaveError(0);
    if (path.empty())
        return SafeFileStatus::BadPath;
    const auto stem = TempStemFor(path);
    if (!stem)
        return SafeFileStatus::BadPath;
    const SafeFileStatus status = InspectTarget(path);
    if (status != SafeFileStatus::Ok)
        return status;

    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        // The counter varies the seed between attempts that fall into the same clock tick of one
        // process.
        const unsigned long long seed = (static_cast<unsigned long long>(GetTickCount64()) << 20) ^
                                        (GetCurrentProcessId() * 2654435761ull) ^
                                        (g_tempCounter.fetch_add(1) * 40503ull);
        const std::wstring name = *stem + RandomSuffix(seed);
        // CREATE_NEW fails if the name exists, so a file that is already there is never
        // overwritten. Only that failure leads to another attempt; other errors end the search.
        const HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll,
                                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS)
                continue;
            return SafeFileStatus::CreateFailed;
        }
        // On success the descriptor owns the handle and _close closes both; on failure the handle
        // must still be closed here. Binary mode keeps the C runtime from turning line feeds into
        // CR LF.
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
        if (fd < 0) {
            CloseHandle(handle);
            DeleteFileW(name.c_str());
            return SafeFileStatus::CreateFailed;
        }
        // The members are set only once the file is open. After an earlier return fd_ is -1 and
        // tempPath_ is empty, so Write and Commit both refuse.
        fd_ = fd;
        failed_ = false;
        tempPath_ = Narrow(name);
        cleanupSlot_ = RegisterTemporaryFile(name);
        targetPath_ = path;
        return SafeFileStatus::Ok;
    }
    return SafeFileStatus::CreateFailed;
}

bool SafeFileWriter::Write(const void* data, size_t size) {
    // A failure sticks: later calls write nothing, so no data can follow a gap, and Commit reports
    // WriteFailed.
    if (fd_ < 0 || failed_) {
        failed_ = true;
        return false;
    }
    if (!WriteAll(fd_, data, size)) {
        NoteFailure(errno); // a full disk
        return false;
    }
    return true;
}

SafeFileStatus SafeFileWriter::Commit() {
    if (tempPath_.empty())
        return SafeFileStatus::WriteFailed;
    bool ok = !failed_;
    if (fd_ >= 0) {
        // _close stands on the left so that it runs even after a failed write.
        ok = (_close(fd_) == 0) && ok;
        fd_ = -1;
    }
    // The target may have changed during a long transfer: check it again before replacing it.
    SafeFileStatus status = InspectTarget(targetPath_);
    // A problem with the target takes precedence over a write failure in the returned status.
    if (status == SafeFileStatus::Ok && !ok)
        status = SafeFileStatus::WriteFailed;
    if (status == SafeFileStatus::Ok) {
        // Opened by name: a writer that works on the temporary path may have recreated it.
        const std::wstring temp = Widen(tempPath_);
        const HANDLE handle = CreateFileW(temp.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ok = handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK;
        // The data is flushed before the rename, so that the target's name does not come to stand
        // for content that has not reached the disk.
        ok = ok && FlushFileBuffers(handle) != 0;
        if (handle != INVALID_HANDLE_VALUE)
            ok = CloseHandle(handle) != 0 && ok;
        // Both names lie in the same folder, so this is a rename within one volume and no copying
        // is allowed for.
        ok = ok && MoveFileExW(temp.c_str(), Widen(targetPath_).c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        status = ok ? SafeFileStatus::Ok : SafeFileStatus::WriteFailed;
    }
    if (status != SafeFileStatus::Ok) {
        // Abandon also clears tempPath_, so a failed Commit cannot be repeated: a second call
        // returns WriteFailed until Begin succeeds again.
        Abandon();
        return status;
    }
    ForgetTemporaryFile(cleanupSlot_);
    cleanupSlot_ = -1;
    // With the path empty, the Abandon in the destructor finds nothing to delete.
    tempPath_.clear();
    return SafeFileStatus::Ok;
}

// Closes before deleting, so that the writer's own handle does not hold the file. Every member is
// reset to its idle value, which makes repeated calls harmless.
void SafeFileWriter::Abandon() {
    if (fd_ >= 0)
        _close(fd_);
    fd_ = -1;
    if (!tempPath_.empty())
        DeleteFileW(Widen(tempPath_).c_str());
    ForgetTemporaryFile(cleanupSlot_);
    cleanupSlot_ = -1;
    tempPath_.clear();
    failed_ = false;
}

} // namespace velmora
