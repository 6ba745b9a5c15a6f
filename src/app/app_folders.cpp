#include "app_folders.h"

#include "model/file_access.h"

#include <filesystem>

namespace velmora::app {

namespace fs = std::filesystem;

std::string AppDirOfProgram(const std::string& programPath) {
    size_t slash = programPath.size();
    while (slash > 0 && !IsPathSeparator(programPath[slash - 1]))
        --slash;
    if (slash == 0)
        return ".";
    if (slash == 1)
        return programPath.substr(0, 1);
    return programPath.substr(0, slash - 1);
}

namespace {

// The REC folder inside `parent`, created when nothing of that name exists; empty when it
// cannot be used.
std::string UsableRecFolder(const std::string& parent) {
    const fs::path rec = (Utf8Path(parent) / kRecFolderName).make_preferred();
    std::error_code ec;
    if (!fs::exists(rec, ec))
        fs::create_directories(rec, ec);
    if (!FolderIsWritable(Utf8Of(rec)))
        return {};
    return Utf8Of(rec);
}

} // namespace

AppFolders ChooseFolders(const std::string& programPath, const std::string& perUserDataDir) {
    AppFolders folders;
    folders.appDir = Utf8Of(Utf8Path(AppDirOfProgram(programPath)).make_preferred());
    folders.recDir = UsableRecFolder(folders.appDir);
    if (!folders.recDir.empty())
        return folders;
    folders.perUser = true;
    folders.recDir = UsableRecFolder(perUserDataDir);
    if (folders.recDir.empty()) // nothing usable: file dialogs then start elsewhere
        folders.recDir = Utf8Of((Utf8Path(perUserDataDir) / kRecFolderName).make_preferred());
    return folders;
}

std::optional<std::string> FindHelpFile(const std::string& appDir) {
    const std::filesystem::path dir = Utf8Path(appDir);
    for (const std::filesystem::path& candidate :
         {dir / "Help.mht", dir / "manual" / "index.html",
          dir / ".." / "share" / "doc" / "velmora" / "manual" / "index.html"}) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error))
            return Utf8Of(candidate.lexically_normal());
    }
    return std::nullopt;
}

} // namespace velmora::app
