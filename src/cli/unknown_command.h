#pragma once
// A first word that names no command gets its own message with the list of commands, instead
// of the parser's "A subcommand is required".
#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace velmora::cli {

// The first argument that is neither an option of the tool (nor an option's value) nor a
// command of `app`; none when the command line starts with a command or names none.
std::optional<std::string> UnknownCommand(CLI::App& app, int argc, const char* const* argv);

// "velmora-cli: unknown command 'WORD'" and the visible commands, one line.
std::string UnknownCommandText(CLI::App& app, const std::string& word);
// "velmora-cli: give a command" and the visible commands, for a command line that names none.
std::string NoCommandText(CLI::App& app);

} // namespace velmora::cli
