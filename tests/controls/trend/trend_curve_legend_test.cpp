// Curve points, markers and the selected-sample triangle; legend texts and boxes.
#include "trend_state.h"
#include "trend_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace velmora::trend {
namespace {

using test::ClientForPlot;

// The plot width minus one is spread over the span, so 101 columns for 50 units give 100 / 50 = 2
// pixels between samples, less than the radius of 3, and 201 columns give 4, more than it.
TEST(TrendCurve, MarkersOnlyWhereSamplesAreFurtherApartThanTheRadius) {
    TrendState s;
    test::FillState(s, 1, 51, [](int, int) { return 0.0f; });
    s.SetXRange(0, 50);
    s.SetXSpan(50);
    s.SetMarkerRadius(3);
    s.Layout(ClientForPlot(101, 200)); // 2 pixels per sample
    s.RecomputeVisibleWindow();
    EXPECT_TRUE(s.ComputeCurve(0).markers.empty());
    s.Layout(ClientForPlot(201, 200)); // 4 pixels per sample
    const CurveLayout c = s.ComputeCurve(0);
    EXPECT_EQ(c.points.size(), 51u);
    EXPECT_EQ(c.markers.size(), 50u); // every sample after the first
}

// 1001 samples fall on 101 columns. Samples 0, 10, 20 and so on open a new column and give a
// point; the rest share a column already drawn and add none.
TEST(TrendCurve, SamplesOnOneColumnDrawOnlyTheFirstUnlessSelected) {
    TrendState s;
    test::FillState(s, 1, 1001, [](int, int i) { return static_cast<float>(i % 7); });
    s.SetXRange(0, 1000);
    s.SetXSpan(1000);
    s.Layout(ClientForPlot(101, 200)); // 10 samples per column
    s.RecomputeVisibleWindow();
    CurveLayout c = s.ComputeCurve(0);
    EXPECT_EQ(c.points.size(), 101u);
    // Sample 15 lies at 15 x 100 / 1000 = 1.5, truncated to column 1, which sample 10 already
    // opened. Being selected, it gets a point of its own, hence 102.
    s.SelectSample(15);
    c = s.ComputeCurve(0);
    EXPECT_EQ(c.points.size(), 102u);
    EXPECT_TRUE(c.selectedReached);
    EXPECT_EQ(c.selected.x, s.plotRect.left + 1);
    ASSERT_EQ(c.triangle.size(), 4u);
    EXPECT_EQ(c.triangle[0][1], (Point{c.selected.x - 4, c.selected.y - 8}));
    EXPECT_EQ(c.triangle[3][0], (Point{c.selected.x, c.selected.y - 3}));
    EXPECT_EQ(c.triangleColour, s.channels[0].colour >> 1);
}

TEST(TrendCurve, SelectedSampleOutsideTheWindowHasNoTriangle) {
    TrendState s;
    test::FillState(s, 2, 1000, [](int, int) { return 0.0f; });
    s.SetXRange(0, 999);
    s.SetXSpan(100);
    s.Layout(ClientForPlot(300, 200));
    s.SelectSample(50);
    EXPECT_TRUE(s.ComputeCurve(0).selectedReached);
    EXPECT_TRUE(s.ComputeCurve(1).selectedReached);
    s.ThumbTrack(500);
    // After the thumb has moved, the window has to be worked out again; it then lies beyond sample
    // 50, which has no place on the curve.
    s.RecomputeVisibleWindow();
    EXPECT_FALSE(s.ComputeCurve(0).selectedReached);
    EXPECT_TRUE(s.ComputeCurve(0).triangle.empty());
}

// ---- Legend --------------------------------------------------------------------------

TEST(TrendLegend, BoxesEndAtPlotRight) {
    TrendState s;
    test::FillState(s, 3, 10, [](int c, int i) { return c * 10.0f + i; });
    s.SetXRange(0, 9);
    s.SetXSpan(9);
    s.SetChannelName(0, QStringLiteral("Temp"), QStringLiteral("C"));
    s.SetChannelName(2, QStringLiteral("DP"), QStringLiteral("C"));
    s.SetReadoutDecimals(0, 1);
    s.Layout(ClientForPlot(500, 200));
    // Slot 0 holds the x text and slot c + 1 the text of channel c. Sample 4 of channel 1 is 1 x
    // 10 + 4, so slot 2 reads 14; without a unit the separating space stays at the end.
    s.ComposeLegendTexts(4);
    EXPECT_EQ(s.readoutTexts[0], QStringLiteral("4 "));
    EXPECT_EQ(s.readoutTexts[1], QStringLiteral("4.0 C"));
    EXPECT_EQ(s.readoutTexts[2], QStringLiteral("14 "));
    // A fixed 7 pixels per character stands in for font metrics, so that the box widths below can
    // be worked out by hand.
    const auto width = [](const QString& t) { return static_cast<int>(t.size()) * 7; };
    const LegendLayout legend = s.ComputeLegendLayout(width);
    ASSERT_EQ(legend.boxes.size(), 4u);
    EXPECT_EQ(legend.boxes.back().valueBox.right, s.plotRect.right);
    EXPECT_EQ(legend.boxes[2].nameText, QStringLiteral("2")); // no name: its number
    EXPECT_EQ(legend.boxes[1].nameBox.Width(), 4 * 7 + 4);
    EXPECT_EQ(legend.boxes[1].valueBox.left, legend.boxes[1].nameBox.right + 1);
    EXPECT_EQ(legend.boxes[1].valueBox.Width(), 5 * 7 + 4);
    EXPECT_EQ(legend.boxes[0].nameBox.bottom, s.plotRect.top - 1 - 4);
    EXPECT_EQ(legend.boxes[0].nameBox.Height(), 14 + 2);
    s.SetFixedColumns(true);
    const LegendLayout fixed = s.ComputeLegendLayout(width);
    EXPECT_EQ(fixed.boxes[0].valueBox.Width(), 10 * 7 + 4);
    // ComputeLegendLayout also stores the value box in the channel; channel 0 matches box 1
    // because box 0 is the x box.
    EXPECT_EQ(s.channels[0].legendValueBox, fixed.boxes[1].valueBox);
}

// In a chart too narrow for the row at the plot's right, the boxes stay inside the chart:
// first the right margin is used, then the names are shortened.
TEST(TrendLegend, BoxesStayInsideANarrowChart) {
    const struct {
        int plotWidth;
        bool shortened;
    } cases[] = {{500, false}, {250, false}, {120, true}};
    // At 7 pixels a character plus 4, the names take 3 x 74 and the values 25 + 32 + 32, together
    // 311 pixels without the x box and gaps. That is less than the plot width of 500 but more than
    // that of 250.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plotWidth);
        TrendState s;
        test::FillState(s, 3, 10, [](int ch, int i) { return ch * 10.0f + i; });
        s.SetXRange(0, 9);
        s.SetXSpan(9);
        for (int ch = 0; ch < 3; ++ch)
            s.SetChannelName(ch, QStringLiteral("Temperatur"), QStringLiteral("C"));
        s.Layout(ClientForPlot(c.plotWidth, 200));
        s.ComposeLegendTexts(4);
        const auto width = [](const QString& t) { return static_cast<int>(t.size()) * 7; };
        const LegendLayout legend = s.ComputeLegendLayout(width);
        ASSERT_EQ(legend.boxes.size(), 4u);
        EXPECT_GE(legend.boxes.front().nameBox.left, s.clientRect.left + 2);
        EXPECT_LE(legend.boxes.back().valueBox.right, s.clientRect.right - 2);
        EXPECT_EQ(legend.boxes[1].nameText != QStringLiteral("Temperatur"), c.shortened);
        if (c.plotWidth == 500) {
            EXPECT_EQ(legend.boxes.back().valueBox.right, s.plotRect.right);
        }
    }
}

TEST(TrendLegend, HiddenChannelsKeepTheirTexts) {
    TrendState s;
    test::FillState(s, 2, 10, [](int c, int i) { return c * 10.0f + i; });
    s.SetXRange(0, 9);
    s.SetXSpan(9);
    s.ComposeLegendTexts(2);
    EXPECT_EQ(s.readoutTexts[2], QStringLiteral("12 "));
    // ComposeLegendTexts passes over a hidden channel, so slot 2 keeps the 12 of sample 2 while
    // slot 1 moves on to sample 5.
    s.ShowChannel(1, false);
    s.ComposeLegendTexts(5);
    EXPECT_EQ(s.readoutTexts[1], QStringLiteral("5 "));
    EXPECT_EQ(s.readoutTexts[2], QStringLiteral("12 "));
}

TEST(TrendLegend, ReadoutTextsAreCutAt39) {
    TrendState s;
    test::FillState(s, 1, 2, [](int, int) { return 1e30f; });
    s.SetXRange(0, 1);
    s.SetXSpan(1);
    // 1e30 has 31 digits; with the point and 8 decimals that makes 40 characters before the
    // separating space, more than kReadoutChars lets through.
    s.SetReadoutDecimals(0, 8);
    s.ComposeLegendTexts(0);
    EXPECT_EQ(s.readoutTexts[1].size(), kReadoutChars);
}

class LegendTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The label is formatted in local time, so the zone is fixed before each test; tzset makes
        // the C library take up the changed variable.
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

TEST_F(LegendTimeTest, LegendShowsTheTimeOfTheSample) {
    TrendState s;
    test::FillState(s, 1, 3, [](int, int i) { return i * 1.5f; });
    for (int i = 0; i < 3; ++i) {
        // Seconds since the epoch, one minute apart, so sample 1 is 60 seconds after the first and
        // its label ends in 22:11:00 instead of 22:10:00.
        s.SetSampleX(i, 1797199800 + 60 * i);
    }
    s.SetTimeLabels(true, QStringLiteral("%d/%m/%y %H:%M:%S"));
    s.SetXRange(0, 2);
    s.SetXSpan(2);
    s.SetReadoutDecimals(0, 2);
    s.SetChannelName(0, QStringLiteral("Temp"), QString::fromUtf8("℃"));
    s.ComposeLegendTexts(1);
    EXPECT_EQ(s.readoutTexts[0], QStringLiteral("13/12/26 22:11:00"));
    EXPECT_EQ(s.readoutTexts[1], QString::fromUtf8("1.50 ℃"));
}

} // namespace
} // namespace velmora::trend
