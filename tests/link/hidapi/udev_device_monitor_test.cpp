// The monitor's socket as the GUI uses it. No udev daemon runs on build machines and no
// instrument is attached, so this checks the setup, not the delivery of events.
#include "link/hidapi/udev_device_monitor.h"

#include <gtest/gtest.h>

#include <fcntl.h>

namespace velmora {
namespace {

TEST(UdevDeviceMonitor, GivesANonBlockingSocketForEitherSource) {
    for (MonitorSource source : {MonitorSource::Udev, MonitorSource::Kernel}) {
        SCOPED_TRACE(source == MonitorSource::Udev ? "udev" : "kernel");
        UdevDeviceMonitor monitor(source);
        ASSERT_TRUE(monitor.IsOpen());
        ASSERT_GE(monitor.fd(), 0);
        EXPECT_NE(fcntl(monitor.fd(), F_GETFL) & O_NONBLOCK, 0);
        // Nothing from our instrument waits; reading must return at once.
        EXPECT_TRUE(monitor.ReadEvents().empty());
    }
}

} // namespace
} // namespace velmora
