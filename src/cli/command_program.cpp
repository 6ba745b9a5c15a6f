#include "command_program.h"
#include "command_program_platform.h"

#include "model/file_access.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <ostream>

namespace velmora::cli {

std::optional<std::string> FindCommandProgram(const std::string& program,
                                              const std::string& toolPath,
                                              const std::string& relativeDir) {
    if (toolPath.empty())
        return std::nullopt;
    const std::filesystem::path folder = Utf8Path(toolPath).parent_path();
    for (const std::filesystem::path& candidate :
         {folder / (program + kProgramSuffix), folder / relativeDir / (program + kProgramSuffix)}) {
        if (IsExecutableFile(candidate))
            return Utf8Of(candidate.lexically_normal());
    }
    return std::nullopt;
}

std::optional<std::string> FindOwnCommandProgram(const std::string& program, std::ostream& err) {
    std::optional<std::string> path =
        FindCommandProgram(program, RunningProgram(), VELMORA_COMMAND_PROGRAM_DIR);
    if (!path) {
        err << "velmora-cli: " << program << " is missing beside velmora-cli and in "
            << VELMORA_COMMAND_PROGRAM_DIR << "; reinstall the tool\n";
    }
    return path;
}

} // namespace velmora::cli
