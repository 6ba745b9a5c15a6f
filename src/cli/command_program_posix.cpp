#include "command_program.h"
#include "command_program_platform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <ostream>
#include <unistd.h>

namespace velmora::cli {

const char* const kProgramSuffix = "";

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

int RunCommandProgram(const std::string& program, const std::vector<std::string>& arguments,
                      std::ostream& err) {
    const std::optional<std::string> path = FindOwnCommandProgram(program, err);
    if (!path)
        return 1;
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
