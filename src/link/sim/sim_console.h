#pragma once
// Commands given to a running simulation, one per line, so that a person or a script can
// unplug an instrument or move it into an alarm while the program runs:
//   unplug N              the instrument N (counted from 1) leaves its port
//   plug N                it comes back into the same port
//   replug N              it is unplugged and plugged into another, new port
//   temp-high-limit N C   its temperature high limit becomes C degrees Celsius
//   temp-low-limit N C    its temperature low limit becomes C degrees Celsius
//   status-code N CODE    its status reports CODE (0 to 255; 0 is a normal reading)
// Plug, unplug and replug leave their device events in the device API, as the hardware would.
#include "simulated_device_api.h"

#include <string>
#include <string_view>

namespace velmora::sim {

// Applies one command; false with a reason in `error` for an unknown command, a bad number or
// an instrument that does not exist. An empty line does nothing and succeeds.
bool ApplyConsoleCommand(SimulatedDeviceApi& api, std::string_view line, std::string& error);

} // namespace velmora::sim
