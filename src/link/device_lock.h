#pragma once
// An advisory lock per instrument, held while the device is open, so that two programs (the
// desktop program and the monitor, or two monitors) never interleave their exchanges with one
// instrument: the second one to open it is refused instead of corrupting both sides.
//
// The lock is flock(2) (LockFileEx on Windows) on a file named after the device's path (the
// identity that survives a re-plug into the same port) in a folder every program on the machine
// shares: the folder that VELMORA_LOCK_DIR names, else /run/lock when it is writable, else /tmp.
// The kernel drops the lock when its holder ends, however it ends, so a crashed program never
// leaves the instrument locked; a holder that lets go removes the file.
//
// Simulated instruments (paths beginning "sim:") live inside their process; they are locked
// only when VELMORA_LOCK_DIR names a folder, so that two simulating processes can stand for two
// programs on one instrument without every simulation on the machine refusing the others.
#include <string>

namespace velmora {

enum class LockResult {
    Held,        // the lock is ours until Release
    InUse,       // another program holds it
    Unavailable, // no lock applies or none could be made; the device may be used
};

// The lock file of a device path, or empty when that path takes no lock.
std::string DeviceLockFile(const std::string& devicePath);

// The folder of the lock files of real instruments when VELMORA_LOCK_DIR names none: /run/lock
// (or /tmp) on Linux, the user's local application-data folder on Windows.
std::string DefaultLockFolder();
// What joins a folder and a file name on this platform.
extern const char* const kFolderSeparator;

class DeviceLock {
public:
    DeviceLock() = default;
    ~DeviceLock() { Release(); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

    // Takes the lock of the device without waiting; a lock already held is released first.
    LockResult Acquire(const std::string& devicePath);
    void Release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    std::string file_;
};

} // namespace velmora
