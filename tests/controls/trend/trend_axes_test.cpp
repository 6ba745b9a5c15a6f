// Axis geometry: x ticks, grid lines and labels (numbers and times), y axes by mode, alarm
// lines and rotated titles.
#include "trend_state.h"
#include "trend_test_util.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstdlib>
#include <ctime>

namespace velmora::trend {
namespace {

using test::ClientForPlot;

// ---- X axis --------------------------------------------------------------------------

TEST(TrendXAxis, TicksAndGridLinesStrictlyInside) {
    TrendState s;
    test::FillState(s, 1, 101, [](int, int) { return 0.0f; });
    s.SetXRange(0, 100);
    s.SetXSpan(100);
    // A plot 501 pixels wide has 500 steps between its first and last column. A span of 100 then
    // gives exactly 5 pixels a unit, and ticks 10 units apart fall on every 50th pixel without
    // rounding.
    s.Layout(ClientForPlot(501, 200));
    const XAxisLayout axis = s.ComputeXAxis();
    ASSERT_EQ(axis.ticks.size(), 11u);
    for (std::size_t i = 0; i < axis.ticks.size(); ++i) {
        EXPECT_DOUBLE_EQ(axis.ticks[i].value, 10.0 * static_cast<double>(i));
        EXPECT_EQ(axis.ticks[i].pixel, s.plotRect.left + 50 * static_cast<int>(i));
        // Ticks 0 and 10 lie on the left and right border of the plot, where a grid line would
        // only cover the frame.
        EXPECT_EQ(axis.ticks[i].gridLine, i != 0 && i != 10) << i;
        EXPECT_EQ(axis.ticks[i].text, QString::number(10 * i));
    }
    EXPECT_FALSE(axis.overlap);
    EXPECT_EQ(axis.labelTop, s.plotRect.bottom + 2);
    EXPECT_EQ(axis.labelBottom, axis.labelTop + 16);
    // Label rectangle: W = 2 chars x 7, centred on the tick.
    EXPECT_EQ(axis.ticks[1].labelRect.left, axis.ticks[1].pixel - 7);
    EXPECT_EQ(axis.ticks[1].labelRect.right, axis.ticks[1].pixel + 7);
}

TEST(TrendXAxis, StepOfZeroOrLessDrawsNoTicks) {
    TrendState s;
    test::FillState(s, 1, 101, [](int, int) { return 0.0f; });
    s.SetXRange(0, 100);
    s.SetXSpan(100);
    s.Layout(ClientForPlot(501, 200));
    // A step that does not advance would never reach the end of the range, so it yields an empty
    // axis. The y axis follows the same rule for 0 and for a negative step.
    s.SetXTickStep(0.0f);
    EXPECT_TRUE(s.ComputeXAxis().ticks.empty());
    s.SetXTickStep(-3.0f);
    EXPECT_TRUE(s.ComputeXAxis().ticks.empty());
    const YAxisLayout y = s.ComputeYAxis(s.CurveArea(), 0, 10, 0.0f, 0, true);
    EXPECT_TRUE(y.ticks.empty());
    const YAxisLayout y2 = s.ComputeYAxis(s.CurveArea(), 0, 10, -1.0f, 0, true);
    EXPECT_TRUE(y2.ticks.empty());
}

TEST(TrendXAxis, TinyStepsAreBounded) {
    TrendState s;
    test::FillState(s, 1, 101, [](int, int) { return 0.0f; });
    s.SetXRange(0, 100);
    s.SetXSpan(100);
    s.Layout(ClientForPlot(501, 200));
    // A step of one millionth over a span of 100 would ask for about a hundred million ticks; the
    // count stops at kMaxTicks instead.
    s.SetXTickStep(1e-6f);
    EXPECT_EQ(s.ComputeXAxis().ticks.size(), static_cast<std::size_t>(kMaxTicks));
}

TEST(TrendXAxis, DecimalsAndTrimming) {
    TrendState s;
    test::FillState(s, 1, 11, [](int, int) { return 0.0f; });
    s.SetXRange(0, 10);
    s.SetXSpan(2);
    s.SetXTickStep(0.5f);
    // Index -1 addresses the x axis here, as it does in SetChannelName(). Three decimals give
    // "0.500", and the trailing zeros are then trimmed to "0.5"; a whole number loses its point as
    // well.
    s.SetAxisDecimals(-1, 3);
    s.Layout(ClientForPlot(501, 200));
    const XAxisLayout axis = s.ComputeXAxis();
    ASSERT_EQ(axis.ticks.size(), 5u);
    EXPECT_EQ(axis.ticks[0].text, QStringLiteral("0"));
    EXPECT_EQ(axis.ticks[1].text, QStringLiteral("0.5"));
    EXPECT_EQ(axis.ticks[2].text, QStringLiteral("1"));
    s.SetAxisDecimals(-1, 0);
    // One half is a tie and rounds to the even digit, so the tick at 0.5 is labelled 0.
    EXPECT_EQ(s.ComputeXAxis().ticks[1].text, QStringLiteral("0")); // "%.0f" of 0.5
}

TEST(TrendXAxis, OverlappingLabelsOnlyFirstAndLast) {
    TrendState s;
    test::FillState(s, 1, 1001, [](int, int) { return 0.0f; });
    s.SetXRange(0, 1000);
    s.SetXSpan(1000);
    s.SetXTickStep(10.0f); // 101 ticks of 2..4 digits, 3.3 pixels apart
    s.Layout(ClientForPlot(331, 200));
    const XAxisLayout axis = s.ComputeXAxis();
    // Overlap hides labels but removes no ticks: all 101 stay in the layout, and the drawn flag
    // tells which two get their text.
    ASSERT_EQ(axis.ticks.size(), 101u);
    EXPECT_TRUE(axis.overlap);
    int drawn = 0;
    for (const XTick& t : axis.ticks) {
        drawn += t.drawn ? 1 : 0;
    }
    EXPECT_EQ(drawn, 2);
    EXPECT_TRUE(axis.ticks.front().drawn);
    EXPECT_TRUE(axis.ticks.back().drawn);
}

TEST(TrendXAxis, UnitAfterTheLastLabel) {
    TrendState s;
    test::FillState(s, 1, 101, [](int, int) { return 0.0f; });
    s.SetXRange(0, 100);
    s.SetXSpan(100);
    // The unit of the x axis is set through channel -1 and shown in brackets.
    s.SetChannelName(-1, QStringLiteral("t"), QStringLiteral("s"));
    s.Layout(ClientForPlot(501, 200));
    const XAxisLayout axis = s.ComputeXAxis();
    ASSERT_TRUE(axis.hasUnit);
    EXPECT_EQ(axis.unitText, QStringLiteral("(s)"));
    // The unit begins 2 pixels after the last label and may use the space up to the end of the
    // right margin, beyond the plot itself.
    EXPECT_EQ(axis.unitRect.left, axis.ticks.back().labelRect.right + 2);
    EXPECT_EQ(axis.unitRect.right, s.plotRect.right + s.rightMargin);
}

// Time labels depend on the local time zone, so it is fixed to UTC before each test. The setting
// belongs to the process and is not restored afterwards.
class TimeLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        // Makes the C library read the changed TZ variable; setting the variable alone need not
        // affect later conversions.
        tzset();
    }
};

TEST_F(TimeLabelTest, TwoLineLabelSplitsAtTheLastSpace) {
    TrendState s;
    test::FillState(s, 1, 7, [](int, int) { return 0.0f; });
    // 2026-12-13 22:10:00 UTC, then one minute apart.
    for (int i = 0; i < 7; ++i) {
        // The x range and the tick step count samples, while the label shows the time stored with
        // the sample. The tick at index 2 therefore reads 22:12, two minutes after the first.
        s.SetSampleX(i, 1797199800 + 60 * i);
    }
    s.SetTimeLabels(true, QStringLiteral("%d/%m/%y %H:%M:%S"));
    s.SetXLabelLines(2);
    s.SetXRange(0, 6);
    s.SetXSpan(6);
    s.SetXTickStep(2.0f);
    s.Layout(ClientForPlot(600, 200));
    const XAxisLayout axis = s.ComputeXAxis();
    // Steps of 2 over indices 0 to 6 give ticks at 0, 2, 4 and 6.
    ASSERT_EQ(axis.ticks.size(), 4u);
    const XTick& t = axis.ticks[0];
    EXPECT_EQ(t.text, QStringLiteral("13/12/26 22:10:00"));
    EXPECT_TRUE(t.twoLines);
    // The part after the last space goes on the upper line and the part before it on the lower
    // one, so the time stands above the date.
    EXPECT_EQ(t.upperLine, QStringLiteral("22:10:00"));
    EXPECT_EQ(t.lowerLine, QStringLiteral("13/12/26"));
    // The width follows a single line, 8 characters of 7 pixels, and not the full text of 17
    // characters.
    EXPECT_EQ(t.labelRect.Width(), 8 * 7);
    EXPECT_EQ(t.labelRect.Height(), 2 * 14 + 4 - 2);
    EXPECT_EQ(axis.ticks[1].upperLine, QStringLiteral("22:12:00"));
    for (const XTick& tick : axis.ticks) {
        EXPECT_TRUE(tick.drawn);
    }
}

// The samples are minutes apart within one day, so a date-only format gives the same text at all
// four ticks. The first is drawn and the repeats are suppressed, although every tick remains.
TEST_F(TimeLabelTest, IdenticalNeighbouringLabelIsNotDrawnAgain) {
    TrendState s;
    test::FillState(s, 1, 7, [](int, int) { return 0.0f; });
    for (int i = 0; i < 7; ++i) {
        s.SetSampleX(i, 1797199800 + 60 * i);
    }
    s.SetTimeLabels(true, QStringLiteral("%d/%m/%y")); // a date-only format
    s.SetXRange(0, 6);
    s.SetXSpan(6);
    s.SetXTickStep(2.0f);
    s.Layout(ClientForPlot(600, 200));
    const XAxisLayout axis = s.ComputeXAxis();
    ASSERT_EQ(axis.ticks.size(), 4u);
    EXPECT_TRUE(axis.ticks[0].drawn);
    EXPECT_FALSE(axis.ticks[1].drawn);
    EXPECT_FALSE(axis.ticks[2].drawn);
    EXPECT_FALSE(axis.ticks[3].drawn);
}

TEST_F(TimeLabelTest, TimeLabelsKeepTheirTrailingZeros) {
    TrendState s;
    test::FillState(s, 1, 2, [](int, int) { return 0.0f; });
    s.SetSampleX(0, 1607817600); // 13.12.2020
    // The format ends in a year with a final zero after a point. Trimming it like a decimal number
    // would turn "13.12.2020" into "13.12.202", so times must bypass that step.
    s.SetTimeLabels(true, QStringLiteral("%d.%m.%Y"));
    s.SetXRange(0, 1);
    s.SetXSpan(1);
    s.SetXTickStep(1.0f);
    s.Layout(ClientForPlot(600, 200));
    EXPECT_EQ(s.ComputeXAxis().ticks[0].text, QStringLiteral("13.12.2020"));
}

TEST_F(TimeLabelTest, TicksOutsideTheSamplesHaveEmptyLabels) {
    TrendState s;
    // Three samples have the indices 0 to 2, while the range runs to 6. Index 2 still has a time
    // to show; from index 3 on there is none, so the tick exists with an empty, undrawn label.
    test::FillState(s, 1, 3, [](int, int) { return 0.0f; });
    s.SetTimeLabels(true, QStringLiteral("%H:%M"));
    s.SetXRange(0, 6);
    s.SetXSpan(6);
    s.SetXTickStep(1.0f);
    s.Layout(ClientForPlot(600, 200));
    const XAxisLayout axis = s.ComputeXAxis();
    ASSERT_EQ(axis.ticks.size(), 7u);
    EXPECT_EQ(axis.ticks[2].text, QStringLiteral("00:00"));
    EXPECT_TRUE(axis.ticks[3].text.isEmpty());
    EXPECT_FALSE(axis.ticks[3].drawn);
}

// ---- Y axis --------------------------------------------------------------------------

TEST(TrendYAxis, LabelsGridAndPlacement) {
    TrendState s;
    ASSERT_TRUE(s.SetStorage(2, 10));
    // A height of 201 rows has 200 steps, so the range 0 to 2 puts 100 rows to a unit and the
    // value 1 exactly 100 rows below the top.
    s.Layout(ClientForPlot(400, 201));
    const Rect b = s.CurveArea();
    const YAxisLayout a = s.ComputeYAxis(b, 0.0f, 2.0f, 0.5f, 0, true);
    ASSERT_EQ(a.ticks.size(), 5u);
    EXPECT_EQ(a.ticks[0].text, QStringLiteral("0"));
    EXPECT_EQ(a.ticks[1].text, QStringLiteral("0.5")); // "%g"
    // The bottom of a Rect is one past its last row, so the minimum is drawn at bottom - 1 and the
    // maximum at top.
    EXPECT_EQ(a.ticks[0].row, b.bottom - 1);
    EXPECT_EQ(a.ticks[4].row, b.top);
    EXPECT_EQ(a.ticks[2].row, b.top + 100);
    EXPECT_FALSE(a.ticks[0].gridLine); // on the last row
    EXPECT_TRUE(a.ticks[1].gridLine);
    EXPECT_FALSE(a.ticks[4].gridLine); // the maximum
    // Left side: right = B.left - w/2 - frame width, right-aligned, centred on the row.
    EXPECT_EQ(a.ticks[1].labelRect.right, b.left - 3 - 1);
    // The label "0.5" has 3 characters of 7 pixels, so its box starts 21 pixels left of its right
    // edge.
    EXPECT_EQ(a.ticks[1].labelRect.left, b.left - 4 - 3 * 7);
    // The label is 14 pixels high, so it begins 7 above the tick's row to be centred on it.
    EXPECT_EQ(a.ticks[1].labelRect.top, a.ticks[1].row - 7);
    EXPECT_EQ(a.ticks[1].labelRect.Height(), 14);
    EXPECT_EQ(a.ticks[1].align, VAlign::Centre);

    const YAxisLayout r = s.ComputeYAxis(b, 0.0f, 40.0f, 20.0f, 2, false);
    ASSERT_EQ(r.ticks.size(), 3u);
    // The fixed two decimals are trimmed here too, as on the x axis.
    EXPECT_EQ(r.ticks[1].text, QStringLiteral("20")); // 20.00 trimmed
    EXPECT_EQ(r.ticks[1].labelRect.left, b.right + 1 + 3);
    EXPECT_FALSE(r.ticks[1].gridLine); // the right side has no grid lines
}

TEST(TrendYAxis, FloatStepReachesTheMaximum) {
    TrendState s;
    ASSERT_TRUE(s.SetStorage(1, 10));
    s.Layout(ClientForPlot(400, 201));
    // As a float 0.8 is slightly too large, so ten steps come out a little above 8. The last tick
    // must still be counted, which needs a tolerance when the end of the range is tested.
    const YAxisLayout a = s.ComputeYAxis(s.CurveArea(), 0.0f, 8.0f, 0.8f, 0, true);
    ASSERT_EQ(a.ticks.size(), 11u);
    EXPECT_EQ(a.ticks.back().text, QStringLiteral("8"));
    EXPECT_EQ(a.ticks[3].text, QStringLiteral("2.4"));
}

// A recording far outside its scale rule (a step of 20 over 0..3320 in 200 rows) keeps every
// k-th step so that the labels stand apart; a scale that fits keeps every step.
TEST(TrendYAxis, TicksTooCloseForTheirLabelsAreThinned) {
    TrendState s;
    ASSERT_TRUE(s.SetStorage(1, 10));
    s.Layout(ClientForPlot(400, 201));
    // There are 166 steps over 200 rows, about 1.2 rows each, while a label is 14 rows high, so
    // most steps have to be left out.
    const YAxisLayout a = s.ComputeYAxis(s.CurveArea(), 0.0f, 3320.0f, 20.0f, 0, true);
    ASSERT_GE(a.ticks.size(), 2u);
    // The whole division gives 14, so at most 15 labels are allowed.
    EXPECT_LE(a.ticks.size(), 201u / 14u + 1);
    for (size_t i = 1; i < a.ticks.size(); ++i)
        EXPECT_GE(a.ticks[i - 1].row - a.ticks[i].row, 14) << i;
    EXPECT_EQ(a.ticks[0].text, QStringLiteral("0"));
    // Thinning keeps multiples of the original step, so labels stay on round values such as 0 and
    // 240 rather than on an even split of the range.
    EXPECT_EQ(std::fmod(a.ticks[1].value, 20.0), 0.0); // still on whole steps
    // Here 10 steps share 200 rows, 20 rows each. That is more than a label's height, so all 11
    // ticks stay.
    EXPECT_EQ(s.ComputeYAxis(s.CurveArea(), 0.0f, 80.0f, 8.0f, 0, true).ticks.size(), 11u);
}

TEST(TrendYAxis, EdgeLabelsMoveInsideWithSeveralChannels) {
    TrendState s;
    ASSERT_TRUE(s.SetStorage(2, 10));
    // Stacking gives each channel its own band, one above the other, so a label centred on a
    // band's edge would reach into the neighbouring band's labels.
    s.SetStacked(true);
    s.Layout(ClientForPlot(400, 304));
    const Rect b = s.channels[0].band;
    const YAxisLayout a = s.ComputeYAxis(b, 0.0f, 10.0f, 5.0f, 0, true);
    ASSERT_EQ(a.ticks.size(), 3u);
    EXPECT_EQ(a.ticks[0].align, VAlign::Bottom);
    // The lowest label is aligned to its bottom and passes the band by 3 pixels instead of the 7
    // of a centred one. The highest is the mirror image; the middle label keeps its centred place.
    EXPECT_EQ(a.ticks[0].labelRect.bottom, b.bottom + 3);
    EXPECT_EQ(a.ticks[2].align, VAlign::Top);
    EXPECT_EQ(a.ticks[2].labelRect.top, b.top - 3);
    EXPECT_EQ(a.ticks[1].align, VAlign::Centre);
}

TEST(TrendYAxis, AxesByMode) {
    TrendState s;
    ASSERT_TRUE(s.SetStorage(3, 10));
    s.Layout(ClientForPlot(400, 300));
    std::vector<YAxisLayout> axes = s.ComputeYAxes();
    // With neither dual axes nor stacking there is one shared axis, marked by channel -1 and drawn
    // in black rather than in a channel's colour.
    ASSERT_EQ(axes.size(), 1u); // default axis
    EXPECT_EQ(axes[0].channel, -1);
    EXPECT_EQ(axes[0].ticks.size(), 21u); // -200 .. 200 by 20
    EXPECT_EQ(axes[0].textColour, 0u);
    s.SetDualAxis(true);
    s.SetAxisChannel(0, 1);
    // Both sides need an existing channel before the dual axes appear. The storage holds channels
    // 0 to 2, so 9 leaves the single default axis until it is replaced by 2.
    s.SetAxisChannel(1, 9); // no such channel: the default axis stays
    EXPECT_EQ(s.ComputeYAxes().size(), 1u);
    s.SetAxisChannel(1, 2);
    axes = s.ComputeYAxes();
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_EQ(axes[0].channel, 1);
    EXPECT_TRUE(axes[0].leftSide);
    EXPECT_EQ(axes[0].textColour, s.channels[1].colour);
    EXPECT_EQ(axes[1].channel, 2);
    EXPECT_FALSE(axes[1].leftSide);
    // Stacking takes precedence over the dual axes, which are still switched on, and gives one
    // axis for each of the three channels. Layout() runs again because the bands depend on the
    // mode.
    s.SetStacked(true);
    s.Layout(ClientForPlot(400, 300));
    axes = s.ComputeYAxes();
    ASSERT_EQ(axes.size(), 3u);
    EXPECT_EQ(axes[2].band, s.channels[2].band);
    EXPECT_EQ(s.ComputeSeparators().size(), 4u);
}

TEST(TrendYAxis, DefaultAxisSpansTheCurveRowsAboveTheScrollBar) {
    TrendState s;
    ASSERT_TRUE(s.SetStorage(1, 1000));
    s.SetXRange(0, 999);
    // Showing 100 of 1000 samples makes the scroll bar necessary. It takes its height from the
    // bottom of the plot, and the axis has to shrink with the curves or its labels would no longer
    // match them.
    s.SetXSpan(100);
    s.Layout(ClientForPlot(400, 300));
    const YAxisLayout axis = s.ComputeYAxes()[0];
    EXPECT_EQ(axis.band, s.CurveArea());
    EXPECT_EQ(axis.band.bottom, s.plotRect.bottom - kScrollBarHeight);
    EXPECT_EQ(axis.ticks.front().row, s.channels[0].band.bottom - 1); // the curves' y min row
}

TEST(TrendRenderGeometry, AlarmLinesInsideTheRangeOnly) {
    TrendState s;
    ASSERT_TRUE(s.SetStorage(2, 10));
    s.SetChannelRange(0, 0, 100);
    // The first value lies exactly on the channel's minimum and still counts as inside, so its
    // line is drawn on the band's last row. The second is above the maximum of 100 and is dropped.
    const float values[2] = {0.0f, 150.0f};
    const ColourRef colours[2] = {0x781480, 0x7814C8};
    const int styles[2] = {1, 4};
    s.SetAlarmLines(0, values, colours, styles);
    s.EnableAlarmLines(0, true, true);
    s.Layout(ClientForPlot(400, 300));
    const std::vector<AlarmLine> lines = s.ComputeAlarmLines();
    ASSERT_EQ(lines.size(), 1u); // 150 is outside 0..100
    EXPECT_EQ(lines[0].line.from.y, s.channels[0].band.bottom - 1);
    EXPECT_EQ(lines[0].colour, 0x781480u);
    // Colour and pen style are those of the first entry, so leaving out the second line does not
    // mix up the settings.
    EXPECT_EQ(lines[0].penStyle, 1);
}

TEST(TrendRenderGeometry, TitlesCentredOnTheBand) {
    TrendState s;
    ASSERT_TRUE(s.SetStorage(1, 10));
    s.SetChannelName(0, QStringLiteral("Temp"), QStringLiteral("C"));
    s.Layout(ClientForPlot(400, 300));
    std::vector<TitleText> titles = s.ComputeTitles();
    ASSERT_EQ(titles.size(), 1u); // exactly one visible channel
    EXPECT_EQ(titles[0].text, QStringLiteral("Temp(C)"));
    const Rect& b = s.channels[0].band;
    // "Temp(C)" has 7 characters, taken as 9 pixels each: 63 / 2 is 31 in whole numbers. The
    // rotated text runs upwards, so it starts 31 rows below the middle of the band to be centred
    // on it.
    EXPECT_EQ(titles[0].origin, (Point{2, 7 * 9 / 2 + (b.top + b.bottom) / 2}));
    // A second channel that shares the same area takes the title away; stacking brings titles
    // back, one for each band.
    ASSERT_TRUE(s.SetStorage(2, 10));
    s.Layout(ClientForPlot(400, 300));
    EXPECT_TRUE(s.ComputeTitles().empty()); // two channels, not stacked
    s.SetStacked(true);
    s.Layout(ClientForPlot(400, 300));
    EXPECT_EQ(s.ComputeTitles().size(), 2u);
    s.ShowAxisTitles(false);
    EXPECT_TRUE(s.ComputeTitles().empty());
}

} // namespace
} // namespace velmora::trend
