#pragma once
// The platform's news of instruments arriving and leaving, handed to the frame on the GUI
// thread as the same DeviceEvent on every platform. On Linux it comes from a udev monitor; on
// Windows from WM_DEVICECHANGE for HID device interfaces, registered with
// RegisterDeviceNotification on a message-only window of its own (the message is sent, not
// posted, so it reaches that window's procedure directly).
#include "link/device_event.h"

#include <QObject>

#include <functional>
#include <memory>

namespace velmora::app {

class DeviceWatcher final : public QObject {
public:
    using Handler = std::function<void(const DeviceEvent&)>;

    // Starts watching; without a platform monitor (IsOpen() false) no events come.
    explicit DeviceWatcher(QObject* parent = nullptr);
    ~DeviceWatcher() override;
    DeviceWatcher(const DeviceWatcher&) = delete;
    DeviceWatcher& operator=(const DeviceWatcher&) = delete;

    bool IsOpen() const;
    // Receives every instrument event from now on.
    void SetHandler(Handler handler) { handler_ = std::move(handler); }

    // The platform's own window handle that receives the notifications (Windows), else 0;
    // tests send it messages as the system would.
    quintptr NativeWindow() const;

    // The platform's part (defined in the platform's file).
    struct Platform;

private:
    void Deliver(const DeviceEvent& event) {
        if (handler_)
            handler_(event);
    }

    std::unique_ptr<Platform> platform_;
    Handler handler_;
};

} // namespace velmora::app
