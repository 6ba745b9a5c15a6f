// The Record view's chart fed from the record table: what the chart holds after a fill.
#include "record_chart_feeding.h"
#include "trend_wave.h"

#include "model/param_block.h"
#include "model/record_set.h"
#include "report/record_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora::cli {
namespace {

RecordSet Kind8(std::vector<std::array<float, 7>> values) {
    RecordSet set;
    set.kind = 8;
    ParamBlock p;
    p.setU32(param_offset::startTime, 1765000000);
    p.setU8(param_offset::recordInterval, 60);
    p.setU16(param_offset::tempLowLimit, 300);  // -10
    p.setU16(param_offset::tempHighLimit, 900); // 50
    p.setU16(param_offset::humiLowLimit, 200);
    p.setU16(param_offset::humiHighLimit, 800);
    p.setU16(param_offset::co2Limit, 1200);
    p.setTestRecords(static_cast<uint16_t>(values.size()));
    std::copy(p.bytes.begin(), p.bytes.end(), set.header.begin() + kHeaderParamsOffset);
    for (const auto& s : values) {
        SampleRow r;
        r.slot = s;
        set.rows.push_back(r);
    }
    return set;
}

TEST(RecordChartFeeding, TheChartHoldsTheFill) {
    const RecordSet set = Kind8({{20, 30, 1013, 0, 0, 0, 450},
                                 {25, 0, 1002, 0, 0, 0, 900}, // dew point not a number
                                 {22, 50, 1005, 0, 0, 0, 700}});
    report::RecordTable table;
    table.Load(set);
    trend::CTrendWave chart(nullptr, 711);
    chart.resize(800, 400);
    ConfigureRecordChart(chart);
    FeedRecordChart(chart, table, report::ChannelSwitches{}, true);

    const trend::TrendState& s = chart.State();
    EXPECT_TRUE(s.refreshEnabled);
    EXPECT_EQ(s.sampleCount, 3);
    EXPECT_EQ(s.channelCount, 8);
    EXPECT_EQ(s.xMax, 6.0f);
    EXPECT_EQ(s.span, 10);
    EXPECT_TRUE(s.timeLabels);
    EXPECT_EQ(s.xArray[2], table.Times()[2]);
    EXPECT_TRUE(s.dualAxis);
    EXPECT_EQ(s.axisChannel, (std::array<int, 2>{0, 6}));
    const report::YGrid grid =
        report::ApplyYGrid(table.chart().scales, 10, report::ChannelListOf(8));
    const bool shown[8] = {true, true, false, true, false, false, true, false};
    for (int c = 0; c < 8; ++c) {
        const auto i = static_cast<size_t>(c);
        EXPECT_EQ(s.channels[i].yMin, grid.range[i].min) << c;
        EXPECT_EQ(s.channels[i].yMax, grid.range[i].max) << c;
        EXPECT_EQ(s.channels[i].yTickStep, grid.tickStep[i]) << c;
        EXPECT_EQ(s.channels[i].visible, shown[c]) << c;
        EXPECT_EQ(s.channels[i].colour, report::ChartChannelStyles()[i].colour) << c;
    }
    EXPECT_EQ(s.channels[0].yMin, -10.0f);
    EXPECT_EQ(s.channels[3].unit, QStringLiteral("hPa"));
    EXPECT_TRUE(std::isnan(s.Value(2, 1)));
    EXPECT_FLOAT_EQ(s.Value(6, 1), 900.0f);
    EXPECT_TRUE(s.channels[6].alarmEnabled[1]);
    EXPECT_FALSE(s.channels[6].alarmEnabled[0]);
    EXPECT_EQ(s.channels[6].alarmValue[1], 1200.0f);
    EXPECT_EQ(s.channels[0].alarmValue[0], -10.0f);

    // A range without rows empties the chart.
    table.Fill({0, 1});
    FeedRecordChart(chart, table, report::ChannelSwitches{}, true);
    EXPECT_EQ(chart.State().sampleCount, 0);
}

} // namespace
} // namespace velmora::cli
