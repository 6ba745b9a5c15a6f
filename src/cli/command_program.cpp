#include "command_program.h"
#include "command_program_platform.h"

#include "model/file_access.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <string_view>
#include <utility>

namespace velmora::cli {

namespace {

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
    const std::filesystem::path folder = Utf8Path(toolPath).parent_path();
    for (const std::filesystem::path& candidate :
         {folder / (program + kProgramSuffix), folder / relativeDir / (program + kProgramSuffix)}) {
        if (IsExecutableFile(candidate))
            return Utf8Of(candidate.lexically_normal());
    }
    return std::nullopt;
}

} // namespace velmora::cli
