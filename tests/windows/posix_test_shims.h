#pragma once
// The few POSIX calls that the portable tests make to set their environment (the time zone
// the process runs in, a variable of the tool), in Windows' terms, so that the same test files
// run under Windows. CTest starts each Windows test binary in the zone it needs (TZ, which Wine
// maps to the Windows zone); setting TZ again inside the process changes nothing there.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <direct.h>
#include <io.h>

// TZ is taken away instead: the process runs in the zone it was started in already, and the
// Windows C library (whose mktime and localtime some tests use for their expected values)
// would misread a zone name such as "Europe/Berlin"; without TZ it follows the system's zone.
inline int setenv(const char* name, const char* value, int overwrite) {
    if (std::strcmp(name, "TZ") == 0)
        return _putenv_s(name, "");
    if (overwrite == 0 && std::getenv(name) != nullptr)
        return 0;
    return _putenv_s(name, value);
}

inline int unsetenv(const char* name) {
    return _putenv_s(name, "");
}

// Symbolic links need a privilege that a test's account lacks on Windows: the call fails, and
// the tests that make one are left out of the Windows run.
inline int symlink(const char*, const char*) {
    errno = EPERM;
    return -1;
}
