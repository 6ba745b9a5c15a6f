#pragma once
// A hidraw device event ("add" or "remove" with its devpath) as an instrument arrival or removal.
#include "link/device_event.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora {

// An Arrival for "add" and a Removal for "remove" of a USB hidraw device with these ids,
// carrying the identity of DeviceIdentityFromDevpath; nothing for other actions, other devices,
// or a devpath that gives no identity.
std::optional<DeviceEvent> DeviceEventFromUevent(std::string_view action, std::string_view devpath,
                                                 uint16_t vendorId, uint16_t productId);

} // namespace velmora
