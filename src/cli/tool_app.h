#pragma once
// The tool's CLI11 app, which velmora-cli and each command's program (command_program.h) build
// alike: the tool's name, description, help layout and options, the commands given, and the
// same handling of a wrong command line, so that a command's arguments are read the same way in
// both and their help and messages read the same.
#include "commands.h"

#include <CLI/CLI.hpp>

#include <functional>

namespace velmora::cli {

// Declares commands on the app (AddCommands, or the one command of a program).
using CommandAdder = std::function<void(CLI::App& app, CliContext& context)>;

// Parses the program's arguments with the tool's options and the commands `addCommands`
// declares, running the command named. Returns the exit status: the command's; 0 after --help
// or --version; 2 for wrong usage (a command line without a command, a word that names none, or
// what CLI11 refuses), with the message on the standard error.
int RunToolApp(int argc, char** argv, const CommandAdder& addCommands);

} // namespace velmora::cli
