#include "monitor/mqtt_options.h"

#include "model/windows_text.h"

#include <windows.h>

namespace velmora::monitor {

std::string LocalHostName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 256] = {};
    DWORD size = static_cast<DWORD>(sizeof name / sizeof name[0]);
    if (!GetComputerNameExW(ComputerNameDnsHostname, name, &size) || size == 0)
        return "localhost";
    return Narrow(std::wstring(name, size));
}

long ProcessNumber() {
    return static_cast<long>(GetCurrentProcessId());
}

} // namespace velmora::monitor
