#pragma once
// The identity of an instrument's hidraw device that survives a re-plug into the same USB port.
//
// The kernel names a hidraw device by its place in the device tree, for example
//   /devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1.4/1-1.4:1.0/0003:10C4:82CD.0005/hidraw/hidraw2
// where "1-1.4" is the USB port path (bus 1, root port 1, hub port 4), "1-1.4:1.0" the USB
// interface (configuration 1, interface 0) and "0003:10C4:82CD.0005" the HID device (bus type,
// vendor id, product id, instance). The instance and the hidraw number change on every plug;
// the port path, the interface and the ids do not. The identity is built from the devpath alone,
// so that a removal event, whose sysfs entry is already gone, yields the same identity as the
// device had while attached.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

struct HidrawLocation {
    std::string portPath;         // e.g. "1-1.4"
    unsigned configuration = 0;   // USB configuration value
    unsigned interfaceNumber = 0; // USB interface number
    uint16_t vendorId = 0;
    uint16_t productId = 0;
};

// The USB location of a hidraw device from its devpath (with or without the "/sys" prefix).
// Devices that are not on USB, and paths that do not have the USB interface directly above the
// HID device, give no result.
std::optional<HidrawLocation> ParseHidrawDevpath(std::string_view devpath);

// The identity text: "usb:<port path>:if<interface>:<vendor>:<product>" with the ids in four
// lower-case hex digits, e.g. "usb:1-1.4:if0:10c4:82cd".
std::string FormatDeviceIdentity(const HidrawLocation& location);

// Both steps together; no result when the devpath is not a USB HID device's.
std::optional<std::string> DeviceIdentityFromDevpath(std::string_view devpath);

} // namespace velmora
