#pragma once
// What finding and starting a command's program needs of the platform.
#include <filesystem>
#include <string>

// The command programs' folder relative to velmora-cli's, as the installation lays them out.
#ifndef VELMORA_COMMAND_PROGRAM_DIR
#define VELMORA_COMMAND_PROGRAM_DIR "."
#endif

namespace velmora::cli {

// What the name of a program file ends in ("" on Linux, ".exe" on Windows).
extern const char* const kProgramSuffix;

// A regular file that this user may run.
bool IsExecutableFile(const std::filesystem::path& path);

// The running program's own file; empty when the system cannot tell.
std::string RunningProgram();

} // namespace velmora::cli
