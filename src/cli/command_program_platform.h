#pragma once
// What finding and starting a command's program needs of the platform.
#include <filesystem>
#include <iosfwd>
#include <optional>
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

// The command's program for the running velmora-cli (FindCommandProgram with the installed
// layout's folder); none, with the message on `err`, when it is missing.
std::optional<std::string> FindOwnCommandProgram(const std::string& program, std::ostream& err);

} // namespace velmora::cli
