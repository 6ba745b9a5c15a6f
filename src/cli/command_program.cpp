#include "command_program.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <unistd.h>

// The command programs' folder relative to velmora-cli's, as the installation lays them out.
#ifndef VELMORA_COMMAND_PROGRAM_DIR
#define VELMORA_COMMAND_PROGRAM_DIR "."
#endif

namespace velmora::cli {

namespace {

bool IsExecutableFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

// The running program's own file, through /proc (argv[0] may be a bare name found on PATH).
std::string RunningProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

} // namespace

std::optional<std::string> FindCommandProgram(const std::string& program,
                                              const std::string& toolPath,
                                              const std::string& relativeDir) {
    if (toolPath.empty())
        return std::nullopt;
    const std::filesystem::path folder = std::filesystem::path(toolPath).parent_path();
    for (const std::filesystem::path& candidate :
         {folder / program, folder / relativeDir / program}) {
        if (IsExecutableFile(candidate))
            return candidate.lexically_normal().string();
    }
    return std::nullopt;
}

int RunCommandProgram(const std::string& program, const std::vector<std::string>& arguments,
                      std::ostream& err) {
    const std::optional<std::string> path =
        FindCommandProgram(program, RunningProgram(), VELMORA_COMMAND_PROGRAM_DIR);
    if (!path) {
        err << "velmora-cli: " << program << " is missing beside velmora-cli and in "
            << VELMORA_COMMAND_PROGRAM_DIR << "; reinstall the tool\n";
        return 1;
    }
    std::vector<std::string> copies = arguments;
    copies.insert(copies.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::cout.flush();
    std::cerr.flush();
    execv(path->c_str(), argv.data());
    err << "velmora-cli: " << *path << " cannot be run: " << std::strerror(errno) << "\n";
    return 1;
}

} // namespace velmora::cli
