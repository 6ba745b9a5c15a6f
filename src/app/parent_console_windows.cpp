#include "parent_console.h"

#include <windows.h>

#include <cstdio>

namespace velmora::app {

void UseParentConsole() {
    // Redirected output (a file, a pipe) arrives as handles and stays where it was sent.
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output != nullptr && output != INVALID_HANDLE_VALUE)
        return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    // The C library's streams, which opened on nothing, go to the console now.
    (void)std::freopen("CONOUT$", "w", stdout);
    (void)std::freopen("CONOUT$", "w", stderr);
}

} // namespace velmora::app
