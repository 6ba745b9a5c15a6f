#include "monitor/service_notify.h"

namespace velmora::monitor {

// Windows has no service manager of this kind to tell: the monitor runs as a console program.
void NotifyReady() {}
void NotifyWatchdog() {}
void NotifyStopping() {}

int64_t WatchdogPeriodMs() {
    return 0;
}

} // namespace velmora::monitor
