#include "device_watcher.h"

#include "link/hidapi/udev_device_monitor.h"

#include <QSocketNotifier>

namespace velmora::app {

struct DeviceWatcher::Platform {
    UdevDeviceMonitor monitor{MonitorSource::Udev};
    QSocketNotifier* notifier = nullptr;
};

DeviceWatcher::DeviceWatcher(QObject* parent)
    : QObject(parent), platform_(std::make_unique<Platform>()) {
    if (!platform_->monitor.IsOpen())
        return;
    platform_->notifier = new QSocketNotifier(platform_->monitor.fd(), QSocketNotifier::Read, this);
    connect(platform_->notifier, &QSocketNotifier::activated, this, [this] {
        for (const DeviceEvent& event : platform_->monitor.ReadEvents())
            Deliver(event);
    });
}

DeviceWatcher::~DeviceWatcher() {
    // The notifier watches the monitor's socket: it goes first.
    delete platform_->notifier;
}

bool DeviceWatcher::IsOpen() const {
    return platform_->monitor.IsOpen();
}

quintptr DeviceWatcher::NativeWindow() const {
    return 0;
}

} // namespace velmora::app
