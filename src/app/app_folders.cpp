#include "app_folders.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace velmora::app {

namespace fs = std::filesystem;

std::string AppDirOfProgram(const std::string& programPath) {
    const size_t slash = programPath.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return programPath.substr(0, slash);
}

bool FolderIsWritable(const std::string& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return false;
    std::string probe = (fs::path(folder) / ".velmora-write-XXXXXX").string();
    const int fd = mkstemp(probe.data());
    if (fd < 0)
        return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

namespace {

// The REC folder inside `parent`, created when nothing of that name exists; empty when it
// cannot be used.
std::string UsableRecFolder(const std::string& parent) {
    const fs::path rec = parent == "/" ? fs::path("/") / kRecFolderName
                                       : fs::path(parent) / kRecFolderName;
    std::error_code ec;
    if (!fs::exists(rec, ec))
        fs::create_directories(rec, ec);
    if (!FolderIsWritable(rec.string()))
        return {};
    return rec.string();
}

} // namespace

AppFolders ChooseFolders(const std::string& programPath, const std::string& perUserDataDir) {
    AppFolders folders;
    folders.appDir = AppDirOfProgram(programPath);
    folders.recDir = UsableRecFolder(folders.appDir);
    if (!folders.recDir.empty())
        return folders;
    folders.perUser = true;
    folders.recDir = UsableRecFolder(perUserDataDir);
    if (folders.recDir.empty()) // nothing usable: file dialogs then start elsewhere
        folders.recDir = (fs::path(perUserDataDir) / kRecFolderName).string();
    return folders;
}

std::optional<std::string> FindHelpFile(const std::string& appDir) {
    const std::filesystem::path dir(appDir);
    for (const std::filesystem::path& candidate :
         {dir / "Help.mht", dir / "manual" / "index.html",
          dir / ".." / "share" / "doc" / "velmora" / "manual" / "index.html"}) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate.lexically_normal().string();
    }
    return std::nullopt;
}

} // namespace velmora::app
