#pragma once
// Runs the command-line tool of this build (velmora-cli) as a separate process, the way a
// person or a script does, and gives back what it printed and how it ended.
#include <string>

namespace velmora::testing {

struct CliRun {
    int status = -1; // the exit status; -1 when the tool could not be run or did not exit
    std::string out; // standard output
    std::string err; // standard error
};

// Runs the tool with the arguments, a shell command line's words (quote them as for sh), with
// standard input from /dev/null.
CliRun RunCli(const std::string& args);

} // namespace velmora::testing
