// What a fill hands the chart: x axis, scales after every rule, axes, alarm lines; and the
// y grid, zoom lists, channel switches and legend rows.
#include "record_fixture.h"
#include "report/record_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace velmora::report {
namespace {

using testing::Limits;
using testing::MakeParams;
using testing::MakeSet;
using testing::Row;

class ChartFeedTest : public ::testing::Test {
protected:
    void SetUp() override { testing::UseBerlinTime(); }
};

TEST_F(ChartFeedTest, XAxisBySampleCount) {
    struct Case {
        int rows;
        float xMax;
        int span;
        float tick;
    };
    const Case cases[] = {{1, 6, 10, 2}, {7, 6, 10, 2}, {30, 29, 25, 5}, {1000, 999, 500, 100}};
    for (const Case& c : cases) {
        const RecordSet set =
            MakeSet(3, MakeParams(1000000, 10), std::vector<SampleRow>(c.rows, Row({20})));
        RecordTable t;
        t.Load(set);
        const ChartFeed& f = t.chart();
        EXPECT_EQ(f.samples, c.rows);
        EXPECT_EQ(f.xMin, 0.0f);
        EXPECT_EQ(f.xMax, c.xMax) << c.rows;
        EXPECT_EQ(f.xSpan, c.span) << c.rows;
        EXPECT_EQ(f.xTickStep, c.tick) << c.rows;
        EXPECT_EQ(f.spanBase, static_cast<float>(c.span));
        EXPECT_EQ(t.ChannelValues(0).size(), static_cast<size_t>(c.rows));
        EXPECT_EQ(t.Times().size(), static_cast<size_t>(c.rows));
    }
}

// Temperatures 21.3 to 24.8, dew points about 10 to 15, limits -10 and 50: the running
// minimum starts at 0 and the limits widen it to -10 .. 50; kinds 1 and 2 keep separate
// scales, the dew point takes the temperature's.
TEST_F(ChartFeedTest, TemperatureScaleWithLimits) {
    const RecordSet set = MakeSet(1, MakeParams(1000000, 10, 0, {-10, 50, 20, 80}),
                                  {Row({21.3f, 50}), Row({24.8f, 55}), Row({23, 60})});
    RecordTable t;
    t.Load(set);
    const ChartFeed& f = t.chart();
    EXPECT_EQ(f.scales[0], (YScale{-10, 50}));
    EXPECT_EQ(f.scales[2], (YScale{-10, 50}));
    EXPECT_EQ(f.scales[1], (YScale{0, 80}));
    EXPECT_TRUE(f.dualAxis);
    EXPECT_EQ(f.axisChannels, (std::array<int, 2>{0, 1}));
    EXPECT_EQ(f.units[0], "℃");
    EXPECT_EQ(f.units[2], "℃");
    EXPECT_EQ(f.names[0], "Temp");
}

// Kind 8: temperature and humidity share one scale; the dew point keeps the temperature's
// own scale from before the merge; pressure on whole hundreds, CO2 with its limit, the
// unmeasured differential pressure at 0 .. 1.
TEST_F(ChartFeedTest, Kind8ScalesAndAlarmLines) {
    const RecordSet set =
        MakeSet(8, MakeParams(1743422400, 10, 0, {-10, 50, 20, 80, 1200}),
                {Row({20, 30, 1013, 0, 0, 0, 450}), Row({25, 60, 1002, 0, 0, 0, 900})});
    RecordTable t;
    t.Load(set);
    const ChartFeed& f = t.chart();
    EXPECT_EQ(f.scales[0], (YScale{-10, 80}));
    EXPECT_EQ(f.scales[1], (YScale{-10, 80}));
    EXPECT_EQ(f.scales[2], (YScale{-10, 50}));
    EXPECT_EQ(f.scales[3], (YScale{900, 1100}));
    EXPECT_EQ(f.scales[4], (YScale{0, 1}));
    EXPECT_EQ(f.scales[6], (YScale{300, 1200}));
    EXPECT_EQ(f.scales[7], (YScale{0, 100})); // altitudes about 2 and 95 m
    EXPECT_EQ(f.axisChannels, (std::array<int, 2>{0, 6}));
    EXPECT_EQ(f.units[3], "hPa");
    ASSERT_EQ(f.alarmLines.size(), 3u);
    EXPECT_EQ(f.alarmLines[0].channel, 0);
    EXPECT_FLOAT_EQ(f.alarmLines[0].low, -10);
    EXPECT_FLOAT_EQ(f.alarmLines[0].high, 50);
    EXPECT_EQ(f.alarmLines[0].lowColour, 0x781480u);
    EXPECT_EQ(f.alarmLines[1].channel, 1);
    EXPECT_FLOAT_EQ(f.alarmLines[1].high, 80);
    EXPECT_EQ(f.alarmLines[2].channel, 6);
    EXPECT_FLOAT_EQ(f.alarmLines[2].high, 1200);
    EXPECT_FALSE(f.alarmLines[2].lowEnabled);
    EXPECT_TRUE(f.alarmLines[2].highEnabled);
}

TEST_F(ChartFeedTest, AxesByKind) {
    struct Case {
        int kind;
        bool dual;
        int right;
    };
    const Case cases[] = {{1, true, 1}, {2, true, 1},  {3, false, 1}, {4, true, 3},
                          {5, true, 3}, {6, false, 1}, {7, true, 6},  {8, true, 6}};
    for (const Case& c : cases) {
        const RecordSet set =
            MakeSet(c.kind, MakeParams(1743422400, 10), {Row({20, 50, 1000, 1, 50, 2, 400})});
        RecordTable t;
        t.Load(set);
        EXPECT_EQ(t.chart().dualAxis, c.dual) << c.kind;
        if (c.dual) {
            EXPECT_EQ(t.chart().axisChannels[1], c.right) << c.kind;
        }
        // Every unmeasured channel carries 0.
        const auto list = ChannelListOf(c.kind);
        for (int ch = 0; ch < 8; ++ch) {
            if (std::find(list.begin(), list.end(), ch) == list.end()) {
                EXPECT_EQ(t.ChannelValues(static_cast<size_t>(ch))[0], 0.0f) << c.kind << ch;
            }
        }
    }
}

TEST_F(ChartFeedTest, FahrenheitLimitsEnterTheScale) {
    const RecordSet set =
        MakeSet(3, MakeParams(1000000, 10, 0x01, {-10, 50}), {Row({20}), Row({22})});
    RecordTable t;
    t.Load(set);
    const ChartFeed& f = t.chart();
    EXPECT_EQ(f.units[0], "℉");
    ASSERT_EQ(f.alarmLines.size(), 1u);
    EXPECT_FLOAT_EQ(f.alarmLines[0].low, 14);
    EXPECT_FLOAT_EQ(f.alarmLines[0].high, 122);
    EXPECT_EQ(f.scales[0], (YScale{0, 130}));
    EXPECT_FLOAT_EQ(t.ChannelValues(0)[1], 71.6f);
}

// Kind 6: the noise scale by decades widened to the noise limits (dB x 10 in the limit
// fields), the noise alarm lines, one axis; pressure in psi takes steps of 10.
TEST_F(ChartFeedTest, NoiseAndPsiRules) {
    ParamBlock p = MakeParams(1743422400, 10);
    p.setU16(param_offset::tempLowLimit, 300);
    p.setU16(param_offset::tempHighLimit, 900);
    const RecordSet noise = MakeSet(6, p, {Row({0, 0, 0, 0, 40}), Row({0, 0, 0, 0, 70})});
    RecordTable t;
    t.Load(noise);
    EXPECT_EQ(t.chart().scales[5], (YScale{30, 90}));
    ASSERT_EQ(t.chart().alarmLines.size(), 1u);
    EXPECT_EQ(t.chart().alarmLines[0].channel, 5);
    EXPECT_FLOAT_EQ(t.chart().alarmLines[0].low, 30);
    EXPECT_FLOAT_EQ(t.chart().alarmLines[0].high, 90);
    EXPECT_FALSE(t.chart().dualAxis);

    // A later kind 8 fill keeps channel 5's scale from the noise meter.
    const RecordSet psi = MakeSet(8, MakeParams(1743422400, 10, 0x30), {Row({20, 50, 1013})});
    t.Load(psi);
    EXPECT_EQ(t.chart().scales[3], (YScale{0, 20}));
    EXPECT_EQ(t.chart().scales[5], (YScale{30, 90}));
    EXPECT_EQ(t.chart().units[3], "PSI");
}

TEST_F(ChartFeedTest, NonFiniteValuesLeaveTheScalesAlone) {
    // Dew point at 0 %RH on the first row.
    const RecordSet set = MakeSet(7, MakeParams(1743422400, 10, 0, {-10, 50, 20, 80, 1000}),
                                  {Row({20, 0, 0, 0, 0, 0, 500}), Row({24, 50, 0, 0, 0, 0, 700})});
    RecordTable t;
    t.Load(set);
    EXPECT_EQ(t.chart().scales[0], (YScale{-10, 80}));
    EXPECT_EQ(t.chart().scales[2], (YScale{-10, 50}));
    EXPECT_EQ(t.chart().scales[6], (YScale{400, 1000}));
}

TEST(ChartGrid, TickStepsAndDefaultRange) {
    ChartScales s{};
    s[0] = {-10, 50};
    s[3] = {0, 1500};
    s[5] = {0, 375};
    s[6] = {0, 10000};
    const YGrid ten = ApplyYGrid(s, YGridDivisions(true), ChannelListOf(8));
    EXPECT_FLOAT_EQ(ten.tickStep[0], 6);
    EXPECT_FLOAT_EQ(ten.tickStep[3], 150); // 150 -> 10 x trunc(15)
    EXPECT_FLOAT_EQ(ten.tickStep[5], 30);  // 37.5 -> 10 x trunc(3.75)
    EXPECT_FLOAT_EQ(ten.tickStep[6], 1000);
    EXPECT_FALSE(ten.hasDefaultRange);
    const YGrid five = ApplyYGrid(s, YGridDivisions(false), ChannelListOf(6));
    EXPECT_FLOAT_EQ(five.tickStep[0], 12);
    EXPECT_FLOAT_EQ(five.tickStep[5], 75);
    EXPECT_TRUE(five.hasDefaultRange);
    EXPECT_EQ(five.defaultRange, (YScale{0, 375}));
}

TEST(ChartZoom, XAndYItems) {
    const std::pair<int, XZoom> x[] = {{0, {5000, 833}}, {3, {500, 83}}, {6, {50, 8}}};
    for (const auto& [item, zoom] : x) {
        EXPECT_EQ(ZoomX(500, item).span, zoom.span) << item;
        EXPECT_EQ(ZoomX(500, item).tickStep, zoom.tickStep) << item;
    }
    EXPECT_EQ(ZoomX(10, 6).span, 1);
    EXPECT_EQ(ZoomX(10, 6).tickStep, 1);

    ChartScales s{};
    s[0] = {-10, 50};
    s[1] = {0, 100};
    s[2] = {-10, 50};
    const auto half = ZoomY(s, 3); // "Zoom In 2X"
    EXPECT_EQ(half[0].range, (YScale{-10, 25}));
    EXPECT_FLOAT_EQ(half[0].tickStep, 3.5f);
    EXPECT_EQ(half[1].range, (YScale{0, 50}));
    const auto back = ZoomY(s, kYZoomRestore);
    EXPECT_EQ(back[0].range, s[0]);
    EXPECT_EQ(back[2].range, s[2]);
}

TEST(ChannelSwitchesTest, ShownChannelsAndTheLastSwitch) {
    ChannelSwitches sw;
    const auto shown8 = ShownChannels(8, sw);
    EXPECT_EQ(shown8, (std::array<bool, 8>{true, true, false, true, false, false, true, false}));
    // Kind 6 has one switch; unticking it is undone.
    EXPECT_FALSE(sw.Set(0, false, 1));
    EXPECT_TRUE(sw.ticked[0]);
    // Kind 4 (switch 2 starts unticked): untick 0 and 1, then 3 is the last and stays.
    for (size_t k : {0u, 1u})
        EXPECT_TRUE(sw.Set(k, false, 4));
    EXPECT_EQ(ShownChannels(4, sw), (std::array<bool, 8>{false, false, false, true}));
    EXPECT_FALSE(sw.Set(3, false, 4));
    EXPECT_TRUE(sw.ticked[3]);
}

TEST(ChannelSwitchesTest, ALoadOfAnotherKindKeepsOneChannelShown) {
    // Temp unticked on kind 5 (switch 0 of its list), then a kind 6 recording with one switch.
    ChannelSwitches sw;
    ASSERT_TRUE(sw.Set(0, false, ChannelListOf(5).size()));
    sw.KeepOneTicked(ChannelListOf(6).size());
    EXPECT_TRUE(sw.ticked[0]);
    EXPECT_EQ(ShownChannels(6, sw)[static_cast<size_t>(ChannelListOf(6)[0])], true);
    // Something ticked among the kind's switches: nothing changes.
    ChannelSwitches four;
    ASSERT_TRUE(four.Set(0, false, 4));
    const auto before = four.ticked;
    four.KeepOneTicked(4);
    EXPECT_EQ(four.ticked, before);
}

TEST(ZoomListsTest, TheNearestItemToAMouseZoom) {
    // X: factors 10, 5, 2, 1, 0.5, 0.2, 0.1 of spanBase 100.
    const struct {
        int span;
        int item;
    } xs[] = {{100, 3}, {64, 4}, {140, 3}, {150, 2}, {1000, 0}, {5000, 0}, {9, 6}, {30, 5}};
    for (const auto& c : xs)
        EXPECT_EQ(NearestXZoomItem(100.0f, c.span), c.item) << c.span;
    EXPECT_EQ(NearestXZoomItem(0.0f, 10), kXZoomRestore);
    // Y: factors 1, 1.2, 1.5, 2, 4, 8, 16 of the stored range 0..100.
    const YScale stored{0, 100};
    const struct {
        float min, max;
        int item;
    } ys[] = {{0, 100, 0}, {10, 90, 1}, {20, 70, 3}, {40, 45, 6}, {-50, 150, 0}, {30, 55, 4}};
    for (const auto& c : ys)
        EXPECT_EQ(NearestYZoomItem(stored, c.min, c.max), c.item) << c.min << ".." << c.max;
}

TEST(LegendRowsTest, RowsByKind) {
    struct Case {
        int kind;
        std::vector<int> rows;
        int panelRows;
    };
    const Case cases[] = {
        {4, {0, 1, 2, 3, 8, 9, 10, 11}, 8},
        {5, {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11}, 11},
        {6, {5, 12, 13}, 3},
        {7, {0, 1, 2, 6, 8, 9, 10, 11, 14}, 9},
        {8, {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 14}, 11},
        {0, {}, 3},
    };
    for (const Case& c : cases) {
        std::vector<int> rows;
        for (const LegendRow& r : LegendRowsOf(c.kind))
            rows.push_back(r.row);
        EXPECT_EQ(rows, c.rows) << c.kind;
        EXPECT_EQ(LegendPanelRows(c.kind), c.panelRows) << c.kind;
    }
}

} // namespace
} // namespace velmora::report

namespace velmora::report {
namespace {

// A picture shows the whole x range: the span covers it (no scrolling), ticks a sixth of it.
TEST(WholeRangeX, CoversTheFeedsRange) {
    struct Case {
        float xMin, xMax;
        int span, tickStep;
    };
    const Case cases[] = {
        {0, 9143, 9143, 1524},
        {0, 6, 6, 1},
        {0, 0, 1, 1},
        {0, 100.5f, 101, 17},
    };
    for (const Case& c : cases) {
        ChartFeed feed;
        feed.xMin = c.xMin;
        feed.xMax = c.xMax;
        const XZoom zoom = WholeRangeX(feed);
        EXPECT_EQ(zoom.span, c.span) << c.xMax;
        EXPECT_EQ(zoom.tickStep, c.tickStep) << c.xMax;
        EXPECT_GE(static_cast<double>(zoom.span), static_cast<double>(c.xMax - c.xMin));
    }
}

} // namespace
} // namespace velmora::report
