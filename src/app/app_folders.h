#pragma once
// Where the program lives and where record files go by default.
#include <optional>
#include <string>

namespace velmora::app {

constexpr const char* kRecFolderName = "REC";

struct AppFolders {
    std::string appDir;   // the folder holding the program file
    std::string recDir;   // the default folder of record files
    bool perUser = false; // recDir is the per-user folder because appDir/REC was unusable
};

// The folder of the program file: the path cut at its last separator, keeping the separator
// when the program sits in the root folder.
std::string AppDirOfProgram(const std::string& programPath);
// Whether the character separates folders in a path: '/' everywhere, '\\' too on Windows.
bool IsPathSeparator(char c);
// Whether files can be created in the folder (tried, not guessed from permission bits).
bool FolderIsWritable(const std::string& folder);
// appDir/REC, created when nothing of that name exists. When it cannot be created or written
// (an installed program), perUserDataDir/REC, created likewise. Both folders are spelled with
// the platform's own separator.
AppFolders ChooseFolders(const std::string& programPath, const std::string& perUserDataDir);

// The help the Help command opens: "Help.mht" beside the program when it is there, otherwise
// the operator's manual, beside the program (a build) or where an installation puts it
// (<prefix>/share/doc/velmora/manual beside <prefix>/bin). None when neither exists.
std::optional<std::string> FindHelpFile(const std::string& appDir);

} // namespace velmora::app
