// The simulated instrument as the link sees it: a clock that runs and can be set, readings
// that drift within plausible ranges, and a stored recording that stays put.
#include "link_fixture.h"

#include "model/param_text.h"
#include "model/value_format.h"
#include "model/wall_clock.h"

#include <memory>
#include <set>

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

TEST(NumberedInstruments, EachHasItsOwnSerialNumberAndPlausibleReadings) {
    ManualLinkClock clock{1'000'000};
    // Instrument 1 is the default instrument, readings and serial number alike.
    sim::SimulatedInstrument plain(clock, {});
    sim::SimulatedInstrument first(clock, sim::NumberedInstrumentConfig(1));
    EXPECT_EQ(SerialNumberText(first.currentParams), sim::kDefaultSerialNumber);
    EXPECT_EQ(SerialNumberText(first.recordParams), sim::kDefaultSerialNumber);
    EXPECT_EQ(first.StatusNow(), plain.StatusNow());

    std::vector<std::unique_ptr<sim::SimulatedInstrument>> all;
    std::set<std::string> serials;
    for (int n = 1; n <= 16; ++n) {
        all.push_back(
            std::make_unique<sim::SimulatedInstrument>(clock, sim::NumberedInstrumentConfig(n)));
        serials.insert(SerialNumberText(all.back()->currentParams));
    }
    EXPECT_EQ(serials.size(), 16u);
    for (int minute = 0; minute < 24 * 60; minute += 10) {
        std::set<uint16_t> co2s;
        for (auto& instrument : all) {
            const StatusBlock st = instrument->StatusNow();
            const float t = DecodeTemperature(st.temperature(), false);
            EXPECT_GT(t, 15.0f);
            EXPECT_LT(t, 30.0f);
            EXPECT_GT(st.humidity(), 250);
            EXPECT_LT(st.humidity(), 650);
            EXPECT_GT(st.pressure(), 1000);
            EXPECT_LT(st.pressure(), 1030);
            EXPECT_GT(st.co2(), 400);
            EXPECT_LT(st.co2(), 1000);
            co2s.insert(st.co2());
        }
        EXPECT_GT(co2s.size(), 8u) << "the instruments read alike at minute " << minute;
        clock.Advance(600'000);
    }
}

} // namespace
} // namespace velmora::test
