// The simulated instrument as the link sees it: a clock that runs and can be set, readings
// that drift within plausible ranges, and a stored recording that stays put.
#include "link_fixture.h"

#include "model/value_format.h"
#include "model/wall_clock.h"

namespace velmora::test {
namespace {

using SimulatedInstrumentTest = LinkFixture;

TEST_F(SimulatedInstrumentTest, SetTimeCorrectsAClockThatIsOff) {
    ConnectOne({.clockOffsetSeconds = -7200});
    const auto pcClock = [&] { return InstrumentTimeAt(clock.NowCalendarSeconds(), 8); };
    ASSERT_TRUE(link.QueryStatus());
    EXPECT_EQ(state.currentStatus.clock(), pcClock() - 7200);
    ASSERT_TRUE(link.OnSetTime());
    clock.Advance(65'000);
    ASSERT_TRUE(link.QueryStatus());
    EXPECT_EQ(state.currentStatus.clock(), pcClock());
}

TEST_F(SimulatedInstrumentTest, ReadingsDriftWithinPlausibleRanges) {
    ConnectOne();
    std::vector<float> temperatures;
    for (int minute = 0; minute < 120; minute += 10) {
        ASSERT_TRUE(link.QueryStatus());
        const StatusBlock& st = state.currentStatus;
        const float t = DecodeTemperature(st.temperature(), false);
        temperatures.push_back(t);
        EXPECT_GT(t, 15.0f);
        EXPECT_LT(t, 30.0f);
        EXPECT_GT(st.humidity(), 300);
        EXPECT_LT(st.humidity(), 600);
        EXPECT_GT(st.pressure(), 1000);
        EXPECT_LT(st.pressure(), 1030);
        EXPECT_GT(st.co2(), 400);
        EXPECT_LT(st.co2(), 1000);
        EXPECT_EQ(st.records(), sim::kDefaultStoredRecords);
        clock.Advance(600'000);
    }
    const auto [low, high] = std::minmax_element(temperatures.begin(), temperatures.end());
    EXPECT_GT(*high - *low, 0.5f); // it moves
}

} // namespace
} // namespace velmora::test
