#pragma once
// UTF-8 inside, UTF-16 at the Windows boundary: the conversions every Windows-only file of the
// tool uses for paths, arguments, the environment and the system's messages.
#include <string>

namespace velmora {

// UTF-8 to UTF-16 and back; invalid sequences become U+FFFD.
std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& text);

// The system's text of an error number of GetLastError, without its line break.
std::string WindowsErrorText(unsigned long error);

// The value of an environment variable as UTF-8; empty when it is not set.
std::string EnvironmentValue(const char* name);

} // namespace velmora
