#include "app_folders.h"

#include <filesystem>
#include <unistd.h>

namespace velmora::app {

bool IsPathSeparator(char c) {
    return c == '/';
}

bool FolderIsWritable(const std::string& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return false;
    std::string probe = (std::filesystem::path(folder) / ".velmora-write-XXXXXX").string();
    const int fd = mkstemp(probe.data());
    if (fd < 0)
        return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

} // namespace velmora::app
