#pragma once
// The main of a command's program (command_program.h): the tool's options and the one command,
// parsed as velmora-cli parses them, so that help and messages read the same.
#include "commands.h"

#include <CLI/CLI.hpp>

#include <functional>

namespace velmora::cli {

// Declares the command with `addCommand`, parses the arguments and returns the exit status.
int CommandProgramMain(int argc, char** argv,
                       const std::function<void(CLI::App&, CliContext&)>& addCommand);

} // namespace velmora::cli
