#include "device_lock.h"

#include "model/windows_text.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

namespace velmora {

const char* const kFolderSeparator = "\\";

std::string DefaultLockFolder() {
    // Per user: the desktop program and a monitor started by the same user share it.
    std::string base = EnvironmentValue("LOCALAPPDATA");
    if (base.empty())
        base = EnvironmentValue("TEMP");
    if (base.empty())
        return {};
    const std::string velmora = base + "\\Velmora";
    const std::string locks = velmora + "\\locks";
    CreateDirectoryW(Widen(velmora).c_str(), nullptr);
    CreateDirectoryW(Widen(locks).c_str(), nullptr);
    return locks;
}

LockResult DeviceLock::Acquire(const std::string& devicePath) {
    Release();
    const std::string file = DeviceLockFile(devicePath);
    if (file.empty())
        return LockResult::Unavailable;
    // The file stays when its holder lets go: removing it while another program has it open
    // would leave that program's lock on a file that new openers cannot reach.
    const HANDLE handle = CreateFileW(Widen(file).c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return LockResult::Unavailable;
    OVERLAPPED whole{};
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        const DWORD error = GetLastError();
        CloseHandle(handle);
        return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? LockResult::InUse
                                                                          : LockResult::Unavailable;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR);
    if (fd < 0) {
        CloseHandle(handle); // closing the handle releases the lock
        return LockResult::Unavailable;
    }
    fd_ = fd;
    file_ = file;
    return LockResult::Held;
}

void DeviceLock::Release() {
    if (fd_ >= 0) {
        _close(fd_); // closing the only handle releases the lock
        fd_ = -1;
        file_.clear();
    }
}

} // namespace velmora
