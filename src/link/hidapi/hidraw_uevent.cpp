/*
 * Narrows hidraw events down to one vendor and product and labels them as arrivals or removals.
 * The action is checked first, so a devpath is parsed only for "add" and "remove".
 */
#include "link/hidapi/hidraw_uevent.h"

#include "link/hidapi/hidraw_identity.h"

namespace velmora {

std::optional<DeviceEvent> DeviceEventFromUevent(std::string_view action, std::string_view devpath,
                                                 uint16_t vendorId, uint16_t productId) {
    DeviceEventType type;
    if (action == "add")
        type = DeviceEventType::Arrival;
    else if (action == "remove")
        type = DeviceEventType::Removal;
    else
        return std::nullopt;
    const auto location = ParseHidrawDevpath(devpath);
    // The ids come from the devpath itself, so no device attribute has to be read.
    if (!location || location->vendorId != vendorId || location->productId != productId)
        return std::nullopt;
    return DeviceEvent{type, FormatDeviceIdentity(*location)};
}

} // namespace velmora
