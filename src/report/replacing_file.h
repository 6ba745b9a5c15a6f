#pragma once
// Writes a file beside its target and renames it into place, so a failed write never leaves a
// half-written file at the target and an existing file stays untouched until the new one is
// complete. The exporters' one place for this; a shared two-phase writer replaces it here.
#include <string>

namespace velmora {

class ReplacingFile {
public:
    ReplacingFile() = default;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    // Removes the temporary file unless Commit succeeded.
    ~ReplacingFile();

    // Creates an empty temporary file in the target's folder (the folder of a symbolic link's
    // target). Fails when the target exists but is not a regular file, or the folder does not
    // take a new file.
    bool Begin(const std::string& path);
    // The temporary file that the writer fills.
    const std::string& tempPath() const { return temp_; }
    // Flushes the temporary file to disk, gives it the existing file's permissions (or the
    // ones a new file gets) and renames it over the target.
    bool Commit();
    void Abandon();

private:
    std::string target_;
    std::string temp_;
    bool hasOldMode_ = false;
    unsigned oldMode_ = 0;
};

// The whole file in one step.
bool WriteFileReplacing(const std::string& path, const void* data, size_t size);

} // namespace velmora
