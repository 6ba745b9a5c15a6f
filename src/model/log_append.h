#pragma once
// Appending whole lines to a log file that other tools read while it grows (the monitor's
// --log, the Live tab's "Log to file"). A write that fails or stops short (a full disk, a file
// size limit) is taken back: the file is cut to its size before the write, so it never holds
// half a line that the next line would be glued to. The appender also tells when its path no
// longer names the open file (removed, renamed away or replaced), so that the owner can open
// the log again instead of writing on into a file nobody sees.
#include "file_identity.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

enum class LogAppendResult {
    Written,
    Failed,  // nothing of the text stayed in the file (it was cut back)
    Damaged, // part of the text stayed: cutting it back failed too (tried again before the
             // next append, which fails as long as the file cannot be cut)
};

class LogAppender {
public:
    LogAppender() = default;
    LogAppender(const LogAppender&) = delete;
    LogAppender& operator=(const LogAppender&) = delete;
    ~LogAppender();

    // Takes over a descriptor opened for appending to the file at `path` (closing any earlier
    // one) and notes which file it is.
    void Adopt(int fd, std::string path);
    // Closes the descriptor (without syncing).
    void Close();

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

    // True while the path still names the open file; false once it was removed, renamed away
    // or replaced by another file. Checked by the owner before each write.
    bool StillAtPath() const;
    // True when `path` names the open file (through links and hard links).
    bool IsFileAt(const std::string& path) const;

    // Appends the text; on failure the file is cut back to its size before the write (regular
    // files; a device or a pipe cannot be cut). The system's error is kept in lastError().
    LogAppendResult Append(std::string_view text);
    // The errno of the last failure (0 when none), and its text.
    int lastError() const { return lastError_; }
    std::string lastErrorText() const;

private:
    int fd_ = -1;
    std::string path_;
    std::optional<FileIdentity> identity_;
    bool regular_ = false;
    // A cut that failed: the size the file must be cut back to before anything else is written.
    std::optional<int64_t> pendingCut_;
    int lastError_ = 0;
};

} // namespace velmora
