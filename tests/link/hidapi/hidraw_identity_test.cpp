#include "link/hidapi/hidraw_identity.h"
#include "link/hidapi/hidraw_uevent.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velmora {
namespace {

constexpr const char* kHubPort =
    "/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1.4/1-1.4:1.0/0003:10C4:82CD.0005/hidraw/hidraw2";

TEST(HidrawIdentity, FromDevpath) {
    struct Case {
        std::string devpath;
        std::optional<std::string> identity;
    };
    const std::vector<Case> cases = {
        {kHubPort, "usb:1-1.4:if0:10c4:82cd"},
        {std::string("/sys") + kHubPort, "usb:1-1.4:if0:10c4:82cd"},
        {"/devices/pci0000:00/0000:00:14.0/usb3/3-2/3-2:1.0/0003:10C4:82CD.0001/hidraw/hidraw0",
         "usb:3-2:if0:10c4:82cd"},
        {"/devices/pci0000:00/0000:00:1d.0/usb2/2-1/2-1.3/2-1.3.2/2-1.3.2:1.1/"
         "0003:046D:C52B.000B/hidraw/hidraw9",
         "usb:2-1.3.2:if1:046d:c52b"},
        {"/devices/platform/x/usb1/1-1/1-1:2.3/0003:10c4:82cd.0a0b/hidraw/hidraw4",
         "usb:1-1:if3:10c4:82cd"},
        // Not on USB: Bluetooth and I2C HID devices have no port path.
        {"/devices/virtual/misc/uhid/0005:10C4:82CD.0003/hidraw/hidraw1", std::nullopt},
        {"/devices/pci0000:00/i2c-1/i2c-ELAN0001:00/0018:10C4:82CD.0002/hidraw/hidraw3",
         std::nullopt},
        // Malformed places of the interface or the HID device.
        {"/devices/pci0000:00/0000:00:14.0/usb1/1-1/0003:10C4:82CD.0005/hidraw/hidraw2",
         std::nullopt},
        {"/devices/usb1/1-1/1-1:x.0/0003:10C4:82CD.0005/hidraw/hidraw2", std::nullopt},
        {"/devices/usb1/1-1/1-1:1/0003:10C4:82CD.0005/hidraw/hidraw2", std::nullopt},
        {"/devices/usb1/1-/1-:1.0/0003:10C4:82CD.0005/hidraw/hidraw2", std::nullopt},
        {"/devices/usb1/1-1/1-1:1.0/0003:10C4:82CD/hidraw/hidraw2", std::nullopt},
        {"/devices/usb1/1-1/1-1:1.0/0003:10G4:82CD.0005/hidraw/hidraw2", std::nullopt},
        {"/dev/hidraw2", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.devpath);
        EXPECT_EQ(DeviceIdentityFromDevpath(c.devpath), c.identity);
    }
}

TEST(HidrawIdentity, SurvivesRePlugIntoTheSamePortOnly) {
    const auto before = DeviceIdentityFromDevpath(kHubPort);
    // Plugged back: the kernel numbers the HID device and the hidraw node anew.
    const auto again = DeviceIdentityFromDevpath(
        "/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1.4/1-1.4:1.0/0003:10C4:82CD.0009/hidraw/"
        "hidraw5");
    // The same kind of instrument in the neighbouring hub port.
    const auto neighbour = DeviceIdentityFromDevpath(
        "/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1.3/1-1.3:1.0/0003:10C4:82CD.0006/hidraw/"
        "hidraw2");
    ASSERT_TRUE(before && again && neighbour);
    EXPECT_EQ(*before, *again);
    EXPECT_NE(*before, *neighbour);
}

TEST(HidrawUevent, InstrumentArrivalAndRemovalOnly) {
    const std::string other =
        "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/0003:10C4:EA60.0007/hidraw/hidraw3";
    struct Case {
        std::string action;
        std::string devpath;
        std::optional<DeviceEventType> type;
    };
    const std::vector<Case> cases = {
        {"add", kHubPort, DeviceEventType::Arrival},
        {"remove", kHubPort, DeviceEventType::Removal},
        {"change", kHubPort, std::nullopt},
        {"bind", kHubPort, std::nullopt},
        {"add", other, std::nullopt}, // same vendor, other product
        {"remove", other, std::nullopt},
        {"add", "/devices/virtual/misc/uhid/0003:10C4:82CD.0003/hidraw/hidraw1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action + " " + c.devpath);
        const auto event = DeviceEventFromUevent(c.action, c.devpath, 0x10C4, 0x82CD);
        ASSERT_EQ(event.has_value(), c.type.has_value());
        if (event) {
            EXPECT_EQ(event->type, *c.type);
            EXPECT_EQ(event->path, "usb:1-1.4:if0:10c4:82cd");
        }
    }
    // Another vendor's device with the instrument's product id.
    EXPECT_FALSE(DeviceEventFromUevent("add", kHubPort, 0x10C5, 0x82CD).has_value());
}

} // namespace
} // namespace velmora
