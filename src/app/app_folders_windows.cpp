#include "app_folders.h"

#include "model/windows_text.h"

#include <windows.h>

namespace velmora::app {

bool IsPathSeparator(char c) {
    return c == '/' || c == '\\';
}

bool FolderIsWritable(const std::string& folder) {
    const std::wstring wide = Widen(folder);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return false;
    // A file of a new name is created there (the call picks it) and removed again.
    wchar_t probe[MAX_PATH + 16] = {};
    if (wide.size() > MAX_PATH - 14 || GetTempFileNameW(wide.c_str(), L"vel", 0, probe) == 0)
        return false;
    DeleteFileW(probe);
    return true;
}

} // namespace velmora::app
