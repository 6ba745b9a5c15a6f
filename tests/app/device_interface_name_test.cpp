// Which Windows device interface names are instruments: the system's spelling varies in case,
// and a longer product id or another vendor is not ours.
#include "app/device_interface_name.h"

#include <gtest/gtest.h>

namespace velmora::app {
namespace {

TEST(DeviceInterfaceName, OnlyTheInstrumentsIdsInAnyCase) {
    const struct {
        const char* name;
        bool instrument;
    } cases[] = {
        {R"(\\?\HID#VID_10C4&PID_82CD#7&2a1f0c3&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})",
         true},
        {R"(\\?\hid#vid_10c4&pid_82cd#7&2a1f0c3&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})",
         true},
        {R"(\\?\HID#VID_10C4&PID_82CD&MI_00#8&1&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})",
         true},
        {R"(\\?\HID#VID_10C4&PID_82CE#7&1&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})", false},
        {R"(\\?\HID#VID_10C5&PID_82CD#7&1&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})", false},
        {R"(\\?\HID#VID_10C4&PID_82CD1#7&1&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})", false},
        {"", false},
        {"VID_10C4", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NamesInstrumentInterface(c.name), c.instrument) << c.name;
}

} // namespace
} // namespace velmora::app
