#pragma once
// Whether a Windows device interface name (as WM_DEVICECHANGE and the HID enumeration give it,
// e.g. \\?\HID#VID_10C4&PID_82CD#7&2a1f&0&0000#{4d1e55b2-...}) names one of the instruments.
// The system spells the same name in upper or lower case; both are recognised.
#include <string_view>

namespace velmora::app {

bool NamesInstrumentInterface(std::string_view name);

} // namespace velmora::app
