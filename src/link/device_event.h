#pragma once
// Arrival and removal of an instrument, as the platform reports them. The path is the same
// identity that HidDeviceApi::GetString reports for an open device (kHidPathString).
#include <string>

namespace velmora {

enum class DeviceEventType { Arrival, Removal };

struct DeviceEvent {
    DeviceEventType type;
    std::string path;
};

} // namespace velmora
