// Devpaths and device events from the fuzzer. The input is "<action>\n<devpath>"; without a
// line break it is a devpath alone. The identity of a parsed devpath, of the same devpath
// through DeviceIdentityFromDevpath, and of an event for it must agree.
#include "link/hid_device_api.h"
#include "link/hidapi/hidraw_identity.h"
#include "link/hidapi/hidraw_uevent.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string_view action =
        newline == std::string_view::npos ? std::string_view("add") : input.substr(0, newline);
    const std::string_view devpath =
        newline == std::string_view::npos ? input : input.substr(newline + 1);

    const auto location = ParseHidrawDevpath(devpath);
    const auto identity = DeviceIdentityFromDevpath(devpath);
    if (location.has_value() != identity.has_value())
        std::abort();
    if (location && FormatDeviceIdentity(*location) != *identity)
        std::abort();

    const auto event =
        DeviceEventFromUevent(action, devpath, kInstrumentVendorId, kInstrumentProductId);
    if (event) {
        if (!identity || event->path != *identity)
            std::abort();
        if (location->vendorId != kInstrumentVendorId ||
            location->productId != kInstrumentProductId)
            std::abort();
        const bool arrival = event->type == DeviceEventType::Arrival;
        if (action != (arrival ? "add" : "remove"))
            std::abort();
    }
    return 0;
}
