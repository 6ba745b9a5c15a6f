#include "monitor/service_notify.h"

#include <systemd/sd-daemon.h>

namespace velmora::monitor {

void NotifyReady() {
    sd_notify(0, "READY=1");
}

void NotifyWatchdog() {
    sd_notify(0, "WATCHDOG=1");
}

void NotifyStopping() {
    sd_notify(0, "STOPPING=1");
}

int64_t WatchdogPeriodMs() {
    uint64_t usec = 0;
    if (sd_watchdog_enabled(0, &usec) <= 0)
        return 0;
    return static_cast<int64_t>(usec / 1000);
}

} // namespace velmora::monitor
