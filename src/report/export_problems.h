#pragma once
// Where the export puts what went wrong inside a writer library: the operator gets the
// export's own message, and the library's reason goes to the system log (syslog on Linux, the
// debugger output on Windows), so that an administrator can find it.
#include <cstddef>
#include <cstdio>
#include <string>

namespace velmora {

void ReportExportProblem(const std::string& reason);

// While it lives, what libxlsxwriter writes on the standard error stream (lines that name our
// temporary file) is collected and then reported as an export problem. On Windows the lines
// stay on the standard error stream.
class LibraryMessages {
public:
    LibraryMessages();
    ~LibraryMessages();
    LibraryMessages(const LibraryMessages&) = delete;
    LibraryMessages& operator=(const LibraryMessages&) = delete;

private:
    FILE* saved_ = nullptr;
    char* text_ = nullptr;
    size_t size_ = 0;
    FILE* stream_ = nullptr;
};

} // namespace velmora
