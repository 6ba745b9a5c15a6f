#include "export_problems.h"

#include "model/windows_text.h"

#include <windows.h>

namespace velmora {

void ReportExportProblem(const std::string& reason) {
    OutputDebugStringW(Widen("velmora export: " + reason + "\n").c_str());
}

// The C library of Windows has no memory stream to put in stderr's place.
LibraryMessages::LibraryMessages() = default;
LibraryMessages::~LibraryMessages() = default;

} // namespace velmora
