// Commands to a running simulation: unplug and plug with their device events, temperature
// limits and status code that the next status shows, and refusals that change nothing.
#include "link/manual_link_clock.h"
#include "link/sim/sim_console.h"
#include "link/sim/simulated_device_api.h"
#include "model/param_block.h"

#include <gtest/gtest.h>
#include <string>

namespace velmora::sim {
namespace {

class SimConsoleTest : public ::testing::Test {
protected:
    SimConsoleTest() {
        api.Attach();
        api.Attach();
        api.TakeEvents();
    }
    bool Apply(const char* line) { return ApplyConsoleCommand(api, line, error); }

    ManualLinkClock clock;
    SimulatedDeviceApi api{clock};
    std::string error;
};

TEST_F(SimConsoleTest, UnplugAndPlugLeaveTheirEvents) {
    ASSERT_TRUE(Apply("unplug 2"));
    auto events = api.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, DeviceEventType::Removal);
    EXPECT_EQ(events[0].path, api.PathOf(1));
    EXPECT_EQ(api.GetNumHidDevices(0x10C4, 0x82CD), 1);
    ASSERT_TRUE(Apply("  plug   2 "));
    events = api.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, DeviceEventType::Arrival);
    EXPECT_EQ(api.GetNumHidDevices(0x10C4, 0x82CD), 2);
}

// Moved to another port: removal at the old path, arrival at a path no instrument had.
TEST_F(SimConsoleTest, ReplugMovesTheInstrumentToANewPort) {
    const std::string before = api.PathOf(1);
    ASSERT_TRUE(Apply("replug 2"));
    const auto events = api.TakeEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, DeviceEventType::Removal);
    EXPECT_EQ(events[0].path, before);
    EXPECT_EQ(events[1].type, DeviceEventType::Arrival);
    EXPECT_EQ(events[1].path, api.PathOf(1));
    EXPECT_NE(api.PathOf(1), before);
    EXPECT_NE(api.PathOf(1), api.PathOf(0));
    EXPECT_EQ(api.GetNumHidDevices(0x10C4, 0x82CD), 2);
    // A third instrument attached later gets a port of its own too.
    api.Attach();
    EXPECT_NE(api.PathOf(2), api.PathOf(1));
}

TEST_F(SimConsoleTest, LimitsAndStatusCodeShowInTheNextStatus) {
    ASSERT_TRUE(Apply("temp-high-limit 1 20"));
    ASSERT_TRUE(Apply("temp-low-limit 1 -5.5"));
    ASSERT_TRUE(Apply("status-code 1 7"));
    const StatusBlock status = api.instrument(0).StatusNow();
    EXPECT_EQ(status.tempHighLimit(), 600);
    EXPECT_EQ(status.tempLowLimit(), 345);
    EXPECT_EQ(status.statusCode(), 7);
    EXPECT_EQ(api.instrument(1).StatusNow().statusCode(), 0);
}

TEST_F(SimConsoleTest, BadCommandsAreRefusedWithAReason) {
    const ParamBlock before = api.instrument(0).currentParams;
    for (const char* line :
         {"unplug 3", "unplug 0", "unplug x", "plug", "wobble 1", "temp-high-limit 1",
          "temp-high-limit 1 hot", "temp-high-limit 1 200", "status-code 1 256", "status-code 1 -1",
          "unplug 1 2", "replug 3", "replug"}) {
        SCOPED_TRACE(line);
        error.clear();
        EXPECT_FALSE(Apply(line));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(api.TakeEvents().empty());
    EXPECT_EQ(api.instrument(0).currentParams, before);
    EXPECT_TRUE(Apply(""));
}

} // namespace
} // namespace velmora::sim
