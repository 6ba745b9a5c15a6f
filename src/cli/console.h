#pragma once
// The tool's console, the platform's way: whether a standard stream is a terminal, raw bytes
// down the standard output, a reader that goes away counting as a failed write, and (on
// Windows) the UTF-8 console and the arguments as the operator typed them.
#include <cstddef>
#include <string>
#include <vector>

namespace velmora::cli {

bool StandardInputIsTerminal();
bool StandardOutputIsTerminal();
bool StandardErrorIsTerminal();

// A reader of the standard output or a scraper that goes away is a failed write, not the end
// of the process (SIGPIPE ignored on Linux; Windows has no such signal).
void SurviveClosedReaders();

// Writes all bytes unchanged to the standard output; false when a write fails.
bool WriteStandardOutput(const void* data, size_t size);

// Prepares the console for the tool's UTF-8 text (Windows: output code page UTF-8); the
// arguments of the program as UTF-8 (Windows: from the wide command line, so that names
// outside the system's code page survive; elsewhere argv as given).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The arguments above as the argv of main, pointing into `arguments` (which must outlive it).
std::vector<char*> ArgumentPointers(std::vector<std::string>& arguments);

} // namespace velmora::cli
