#include "command_program.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <string_view>
#include <unistd.h>
#include <utility>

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

constexpr const char* kTunablesVariable = "GLIBC_TUNABLES";
constexpr size_t kLargeHeapStep = size_t{32} << 20;

} // namespace

std::string LargeHeapTunables(const char* current) {
    const std::string given = current == nullptr ? std::string() : std::string(current);
    // Names the operator already set, each "name=value" separated by ':'.
    const auto isSet = [&given](std::string_view name) {
        size_t start = 0;
        while (start <= given.size()) {
            const size_t end = std::min(given.find(':', start), given.size());
            const std::string_view item = std::string_view(given).substr(start, end - start);
            if (item.substr(0, item.find('=')) == name)
                return true;
            start = end + 1;
        }
        return false;
    };
    const std::string step = std::to_string(kLargeHeapStep);
    const std::pair<std::string_view, std::string> ours[] = {
        {"glibc.malloc.hugetlb", "1"},
        {"glibc.malloc.top_pad", step},
        {"glibc.malloc.mmap_threshold", step},
    };
    std::string value;
    for (const auto& [name, setting] : ours) {
        if (isSet(name))
            continue;
        if (!value.empty())
            value += ':';
        value.append(name).append("=").append(setting);
    }
    if (!given.empty()) {
        if (!value.empty())
            value += ':';
        value += given;
    }
    return value;
}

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
                      std::ostream& err, ProgramHeap heap) {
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
    if (heap == ProgramHeap::Large) {
        const std::string tunables = LargeHeapTunables(std::getenv(kTunablesVariable));
        setenv(kTunablesVariable, tunables.c_str(), 1);
    }
    std::cout.flush();
    std::cerr.flush();
    execv(path->c_str(), argv.data());
    err << "velmora-cli: " << *path << " cannot be run: " << std::strerror(errno) << "\n";
    return 1;
}

} // namespace velmora::cli
