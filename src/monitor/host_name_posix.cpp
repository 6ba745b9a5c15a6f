#include "monitor/mqtt_options.h"

#include <unistd.h>

namespace velmora::monitor {

std::string LocalHostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "localhost";
    return name;
}

long ProcessNumber() {
    return static_cast<long>(getpid());
}

} // namespace velmora::monitor
