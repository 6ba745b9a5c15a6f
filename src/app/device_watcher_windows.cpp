#include "device_watcher.h"

#include "device_interface_name.h"

#include "model/windows_text.h"

#include <windows.h>

#include <dbt.h>

namespace velmora::app {

namespace {

// The device interface class of HID devices.
constexpr GUID kHidInterfaceClass = {
    0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
constexpr const wchar_t* kWindowClass = L"VelmoraDeviceWatcher";

LRESULT CALLBACK WatcherProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

bool RegisterWindowClass() {
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = WatcherProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

} // namespace

struct DeviceWatcher::Platform {
    DeviceWatcher* owner = nullptr;
    HWND window = nullptr;
    HDEVNOTIFY notification = nullptr;

    // WM_DEVICECHANGE for an instrument's HID interface, as an event for the frame. The
    // system sends the message and waits for the answer, so the frame gets it a moment later
    // from the event loop, never inside the system's call.
    void OnDeviceChange(WPARAM what, LPARAM data) const {
        if (what != DBT_DEVICEARRIVAL && what != DBT_DEVICEREMOVECOMPLETE)
            return;
        const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
        if (header == nullptr || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
            header->dbch_size < sizeof(DEV_BROADCAST_DEVICEINTERFACE_W))
            return;
        const auto* iface = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(header);
        // The name fills the rest of the structure and ends with a null within it.
        const size_t room =
            (header->dbch_size - offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name)) /
            sizeof(wchar_t);
        const std::wstring wide(iface->dbcc_name, wcsnlen(iface->dbcc_name, room));
        const std::string path = Narrow(wide);
        if (path.empty() || !NamesInstrumentInterface(path))
            return;
        const DeviceEvent event{
            what == DBT_DEVICEARRIVAL ? DeviceEventType::Arrival : DeviceEventType::Removal, path};
        DeviceWatcher* target = owner;
        QMetaObject::invokeMethod(
            target, [target, event] { target->Deliver(event); }, Qt::QueuedConnection);
    }
};

namespace {

LRESULT CALLBACK WatcherProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DEVICECHANGE) {
        const auto* platform = reinterpret_cast<const DeviceWatcher::Platform*>(
            GetWindowLongPtrW(window, GWLP_USERDATA));
        if (platform != nullptr)
            platform->OnDeviceChange(wParam, lParam);
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

DeviceWatcher::DeviceWatcher(QObject* parent)
    : QObject(parent), platform_(std::make_unique<Platform>()) {
    platform_->owner = this;
    if (!RegisterWindowClass())
        return;
    platform_->window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    if (platform_->window == nullptr)
        return;
    SetWindowLongPtrW(platform_->window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(platform_.get()));
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = kHidInterfaceClass;
    platform_->notification =
        RegisterDeviceNotificationW(platform_->window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

DeviceWatcher::~DeviceWatcher() {
    if (platform_->notification != nullptr)
        UnregisterDeviceNotification(platform_->notification);
    if (platform_->window != nullptr)
        DestroyWindow(platform_->window);
}

bool DeviceWatcher::IsOpen() const {
    return platform_->notification != nullptr;
}

quintptr DeviceWatcher::NativeWindow() const {
    return reinterpret_cast<quintptr>(platform_->window);
}

} // namespace velmora::app
