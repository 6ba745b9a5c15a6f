#pragma once
// Readiness and the watchdog for the service manager (systemd's sd_notify). Each call does
// nothing when the manager did not ask for it (NOTIFY_SOCKET unset, no watchdog configured),
// so the monitor run by hand behaves the same.
#include <cstdint>

namespace velmora::monitor {

// The monitor has started: endpoint bound, first poll done.
void NotifyReady();
// The monitor is alive: sent from the loop at least twice per watchdog period.
void NotifyWatchdog();
void NotifyStopping();
// The watchdog period in milliseconds that the manager asked for; 0 when none.
int64_t WatchdogPeriodMs();

} // namespace velmora::monitor
