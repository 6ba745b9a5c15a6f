#include "safe_file.h"

#include "file_access.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velmora {

namespace {

// Bound on the chain of symbolic links followed to the file a save replaces (as the kernel's).
constexpr int kMaxLinkHops = 40;
// The suffix that mkstemp fills in; the temporary name is the target's name cut to leave room.
constexpr const char* kTempSuffix = ".XXXXXX";
constexpr size_t kTempSuffixLength = 7;
// Folders whose longest name cannot be asked for get the usual limit.
constexpr long kDefaultNameMax = NAME_MAX;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links from the path; the result names the file to replace, which need not
// exist yet (a dangling link saves into its target). None for a link loop or unreadable link.
std::optional<std::string> ResolveTarget(std::string path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::vector<char> buffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n <= 0 || static_cast<size_t>(n) >= buffer.size())
            return std::nullopt;
        std::string next(buffer.data(), static_cast<size_t>(n));
        path = next.front() == '/' ? next : FolderOf(path) + "/" + next;
    }
    return std::nullopt;
}

struct TargetInfo {
    bool exists = false;
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};

// Checks the resolved target without opening it (opening a FIFO would block).
SafeFileStatus InspectTarget(const std::string& target, TargetInfo& info) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        info = {};
        return errno == ENOENT ? SafeFileStatus::Ok : SafeFileStatus::BadPath;
    }
    if (!S_ISREG(st.st_mode))
        return SafeFileStatus::NotRegularFile;
    // A file without any write permission is read-only on purpose, even for a privileged user.
    if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
        return SafeFileStatus::NotWritable;
    info = {true, st.st_mode & 07777, st.st_uid, st.st_gid};
    return SafeFileStatus::Ok;
}

std::optional<std::string> TempTemplateFor(const std::string& target) {
    const std::string folder = FolderOf(target);
    const std::string name = NameOf(target);
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0)
        nameMax = kDefaultNameMax;
    const auto limit = static_cast<size_t>(nameMax);
    if (name.size() > limit)
        return std::nullopt;
    size_t keep = std::min(name.size(), limit - kTempSuffixLength);
    // Cut at a character boundary so the temporary name stays valid UTF-8.
    while (keep > 0 && keep < name.size() &&
           (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return folder + "/" + name.substr(0, keep) + kTempSuffix;
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Temporary files of saves in progress, removed when SIGINT, SIGTERM or SIGHUP (a closed
// terminal or ssh session) ends the process so an interrupted save leaves nothing behind. Fixed
// slots, so the handler touches no allocator.
constexpr int kCleanupSlots = 8;
struct CleanupSlot {
    volatile sig_atomic_t used = 0;
    char path[PATH_MAX] = {};
};
CleanupSlot g_cleanup[kCleanupSlots];

void RemoveTemporaryFilesAndExit(int signal) {
    for (CleanupSlot& slot : g_cleanup)
        if (slot.used != 0)
            ::unlink(slot.path);
    // End as the signal would have ended the process.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Installs the handler for a signal whose disposition is still the default one; a program
// that handles the signal itself keeps its handler.
void HandleTerminationSignal(int signal) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
        (current.sa_flags & SA_SIGINFO) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryFilesAndExit;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGHUP);
    ::sigaction(signal, &action, nullptr);
}

// The slot that now holds the path, or -1 when every slot is taken or the path is too long
// (the file is then only removed by the writer itself).
int RegisterTemporaryFile(const std::string& path) {
    if (path.size() >= PATH_MAX)
        return -1;
    HandleTerminationSignal(SIGINT);
    HandleTerminationSignal(SIGTERM);
    HandleTerminationSignal(SIGHUP);
    for (int i = 0; i < kCleanupSlots; ++i) {
        CleanupSlot& slot = g_cleanup[i];
        if (slot.used != 0)
            continue;
        std::copy(path.begin(), path.end(), slot.path);
        slot.path[path.size()] = '\0';
        std::atomic_signal_fence(std::memory_order_seq_cst);
        slot.used = 1;
        return i;
    }
    return -1;
}

void ForgetTemporaryFile(int slot) {
    if (slot >= 0 && slot < kCleanupSlots)
        g_cleanup[slot].used = 0;
}

void SyncFolder(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir); // best effort: the rename is done either way
        ::close(dir);
    }
}

} // namespace

void IgnoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

SafeFileStatus CheckSaveTarget(const std::string& path) {
    if (path.empty())
        return SafeFileStatus::BadPath;
    const auto target = ResolveTarget(path);
    if (!target || !TempTemplateFor(*target))
        return SafeFileStatus::BadPath;
    TargetInfo info;
    const SafeFileStatus status = InspectTarget(*target, info);
    if (status != SafeFileStatus::Ok)
        return status;
    const std::string folder = FolderOf(*target);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        ::access(folder.c_str(), W_OK | X_OK) != 0)
        return SafeFileStatus::CreateFailed;
    return SafeFileStatus::Ok;
}

std::string SaveTargetProblem(const std::string& path) {
    if (path.empty())
        return "no file name given";
    const auto target = ResolveTarget(path);
    if (!target)
        return "a loop of symbolic links, or a link that cannot be read";
    const std::string folder = FolderOf(*target);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return errno == ENOENT ? "the folder " + folder + " does not exist"
                               : "the folder " + folder + ": " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode))
        return folder + " is not a folder";
    const std::string name = NameOf(*target);
    if (name.empty() || name == "." || name == "..")
        return "not a file name";
    if (!TempTemplateFor(*target)) {
        long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
        if (nameMax <= 0)
            nameMax = kDefaultNameMax;
        return "the name is longer than its folder allows (" + std::to_string(nameMax) + " bytes)";
    }
    if (::stat(target->c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return "a folder, not a regular file";
        if (S_ISFIFO(st.st_mode))
            return "a FIFO, not a regular file";
        if (S_ISSOCK(st.st_mode))
            return "a socket, not a regular file";
        if (!S_ISREG(st.st_mode))
            return "a device, not a regular file";
        TargetInfo info;
        if (InspectTarget(*target, info) == SafeFileStatus::NotWritable)
            return "the file is read-only";
    } else if (errno != ENOENT) {
        return std::strerror(errno);
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "the folder " + folder + " cannot be written: " + std::strerror(errno);
    return {};
}

bool IsSameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool FileExists(const std::string& path) {
    return PathExists(path);
}

SafeFileWriter::~SafeFileWriter() {
    Abandon();
}

SafeFileStatus SafeFileWriter::Begin(const std::string& path) {
    Abandon();
    IgnoreFileSizeSignal();
    detail::SetLastSaveError(0);
    if (path.empty())
        return SafeFileStatus::BadPath;
    const auto target = ResolveTarget(path);
    if (!target)
        return SafeFileStatus::BadPath;
    const auto pattern = TempTemplateFor(*target);
    if (!pattern)
        return SafeFileStatus::BadPath;
    TargetInfo info;
    const SafeFileStatus status = InspectTarget(*target, info);
    if (status != SafeFileStatus::Ok)
        return status;

    std::vector<char> name(pattern->begin(), pattern->end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        detail::SetLastSaveError(errno);
        return SafeFileStatus::CreateFailed;
    }
    fd_ = fd;
    failed_ = false;
    tempPath_ = name.data();
    cleanupSlot_ = RegisterTemporaryFile(tempPath_);
    targetPath_ = *target;
    return SafeFileStatus::Ok;
}

bool SafeFileWriter::Write(const void* data, size_t size) {
    if (fd_ < 0 || failed_) {
        failed_ = true;
        return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            NoteFailure(n < 0 ? errno : ENOSPC);
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

SafeFileStatus SafeFileWriter::Commit() {
    if (tempPath_.empty())
        return SafeFileStatus::WriteFailed;
    bool ok = !failed_;
    if (fd_ >= 0) {
        if (::close(fd_) != 0) {
            detail::SetLastSaveError(errno);
            ok = false;
        }
        fd_ = -1;
    }
    // The target may have changed during a long transfer: check it again before replacing it.
    TargetInfo info;
    SafeFileStatus status = InspectTarget(targetPath_, info);
    if (status == SafeFileStatus::Ok && !ok)
        status = SafeFileStatus::WriteFailed;
    if (status == SafeFileStatus::Ok) {
        // Opened by name: a writer that works on the temporary path may have recreated it.
        const int fd = ::open(tempPath_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st {};
        ok = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        if (ok && info.exists && ::geteuid() == 0 &&
            (st.st_uid != info.uid || st.st_gid != info.gid))
            ok = ::fchown(fd, info.uid, info.gid) == 0;
        ok = ok && ::fchmod(fd, info.exists ? info.mode : NewFileMode()) == 0;
        ok = ok && ::fsync(fd) == 0;
        if (fd >= 0)
            ok = (::close(fd) == 0) && ok;
        ok = ok && std::rename(tempPath_.c_str(), targetPath_.c_str()) == 0;
        if (!ok && LastSaveError() == 0)
            detail::SetLastSaveError(errno);
        status = ok ? SafeFileStatus::Ok : SafeFileStatus::WriteFailed;
    }
    if (status != SafeFileStatus::Ok) {
        Abandon();
        return status;
    }
    ForgetTemporaryFile(cleanupSlot_);
    cleanupSlot_ = -1;
    SyncFolder(FolderOf(targetPath_));
    tempPath_.clear();
    return SafeFileStatus::Ok;
}

void SafeFileWriter::Abandon() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!tempPath_.empty())
        ::unlink(tempPath_.c_str());
    ForgetTemporaryFile(cleanupSlot_);
    cleanupSlot_ = -1;
    tempPath_.clear();
    failed_ = false;
}

} // namespace velmora
