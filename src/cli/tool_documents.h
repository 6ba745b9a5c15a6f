#pragma once
// Documents derived from the declared commands and options, so that nothing is kept by hand:
// the manual page (troff) and the bash completion script. Hidden commands `man-page` and
// `completion bash` print them; the build writes them beside the program.
#include "commands.h"

#include <CLI/CLI.hpp>

#include <string>

namespace velmora::cli {

std::string ManPage(CLI::App& app, const std::string& version);
std::string BashCompletion(CLI::App& app);

// The hidden commands. Call after every other command is added.
void AddDocumentCommands(CLI::App& app, CliContext& context, const std::string& version);

} // namespace velmora::cli
