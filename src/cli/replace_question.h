#pragma once
// Whether a command may replace a file that exists at its output path: with --yes, or when the
// operator agrees on a terminal. Asked before the command does any work, so a refusal costs
// nothing and writes nothing.
#include <iosfwd>
#include <string>

namespace velmora::cli {

// The operator's terminal: standard input and standard error both terminals. Only then is a
// question asked; a script gets a refusal instead of a question it can not see.
bool OnTerminal();

// True when nothing exists at `path`, when `yes` is set, or when `terminal` (the input of the
// terminal, or null when there is none) answers the question written to `err` with y or yes.
// Otherwise writes "velmora-cli <command>: <path> exists; give --yes to replace it" to `err`
// and returns false.
bool MayReplace(const std::string& command, const std::string& path, bool yes,
                std::istream* terminal, std::ostream& err);

} // namespace velmora::cli
