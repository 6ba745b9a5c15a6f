// The chart state: construction, storage, setters with their clamps, returns and refresh
// rules, layout and mappings, the scroll bar and scrolling, SelectSample, number helpers.
#include "trend_state.h"
#include "trend_test_util.h"

#include <gtest/gtest.h>

#include <cstring>

namespace velmora::trend {
namespace {

using test::ClientForPlot;

float RawFloat(const TrendState& s, int channel, int index) {
    float v;
    std::memcpy(&v, s.channels[channel].buffer.data() + static_cast<std::size_t>(index) * 4, 4);
    return v;
}

// ---- Construction ----------------------------------------------------------------------

TEST(TrendState, InitialValues) {
    TrendState s;
    EXPECT_TRUE(s.refreshEnabled);
    EXPECT_EQ(s.leftMargin, 70);
    EXPECT_EQ(s.topMargin, 26);
    EXPECT_EQ(s.rightMargin, 42);
    EXPECT_EQ(s.bottomMargin, 18);
    EXPECT_EQ(s.titleHeight, 18);
    EXPECT_EQ(s.titleWidth, 9);
    EXPECT_EQ(s.outerColour, 0xC0C0C0u);
    EXPECT_EQ(s.separatorColour, 0x000080u);
    EXPECT_EQ(s.span, 100);
    EXPECT_EQ(s.lineStep, 1);
    EXPECT_FLOAT_EQ(s.xTickStep, 10.0f);
    EXPECT_EQ(s.timeFormat, QStringLiteral("%y-%m-%d %H:%M:%S"));
    EXPECT_EQ(s.selectedSample, -1);
    EXPECT_EQ(s.cursor, (Point{-1, -1}));
    EXPECT_EQ(s.axisChannel[0], -1);
    EXPECT_EQ(s.axisChannel[1], -1);
    EXPECT_EQ(s.channels[0].colour, 0x0000FFu);
    EXPECT_EQ(s.channels[7].colour, 0x800000u);
    EXPECT_FLOAT_EQ(s.channels[3].yMin, -200.0f);
    EXPECT_FALSE(s.channels[0].visible);
    for (int w : s.columnWidths) {
        EXPECT_EQ(w, 10);
    }
}

TEST(TrendState, SideMarginsFollowTheFonts) {
    TrendState s;
    s.Layout({0, 0, 400, 300});
    EXPECT_EQ(s.leftMargin, 74);
    EXPECT_EQ(s.rightMargin, 53);
    s.ShowAxisTitles(false);
    s.Layout({0, 0, 400, 300});
    EXPECT_EQ(s.leftMargin, 42);
    EXPECT_EQ(s.rightMargin, 42);
    s.SetLabelFont(0, 16); // width 0: half the height
    s.Layout({0, 0, 400, 300});
    EXPECT_EQ(s.leftMargin, 48);
    EXPECT_EQ(s.topMargin, 26); // top and bottom keep their values
    EXPECT_EQ(s.bottomMargin, 18);
}

// ---- Storage ---------------------------------------------------------------------------

TEST(TrendState, SetStorageRefusesBadCountsAndChangesNothing) {
    TrendState s;
    ASSERT_TRUE(s.SetStorage(2, 10));
    s.SelectChannel(1);
    s.SetSampleX(3, 33);
    const auto before = s.xArray;
    EXPECT_FALSE(s.SetStorage(9, 10));
    EXPECT_FALSE(s.SetStorage(0, 10));
    EXPECT_FALSE(s.SetStorage(3, -1));
    EXPECT_EQ(s.channelCount, 2);
    EXPECT_EQ(s.capacity, 10);
    EXPECT_EQ(s.sampleCount, 10);
    EXPECT_EQ(s.xArray, before);
    EXPECT_EQ(s.selectedChannel, 1);
    EXPECT_FALSE(s.TakeRefreshRequest()); // SetStorage never refreshes
}

TEST(TrendState, SetStorageCapsAt65536AndAcceptsTwoExtraElements) {
    TrendState s;
    const int types[8] = {3, 3, 3, 3, 3, 3, 3, 3};
    ASSERT_TRUE(s.SetStorage(8, 100000, types));
    EXPECT_EQ(s.capacity, 65536);
    EXPECT_EQ(s.sampleCount, 65536);
    EXPECT_EQ(s.xArray.size(), 65538u);
    EXPECT_EQ(s.channels[7].buffer.size(), 65538u * 4);
    s.SelectChannel(7);
    s.SetSampleValue(65537, 4.5f);
    s.SetSampleValue(65538, 9.0f); // ignored
    s.SetSampleX(65537, 77);
    s.SetSampleX(65538, 88); // ignored
    EXPECT_FLOAT_EQ(RawFloat(s, 7, 65537), 4.5f);
    EXPECT_EQ(s.xArray[65537], 77);
    EXPECT_EQ(s.xArray.size(), 65538u);
}

TEST(TrendState, SetStorageTwiceKeepsValuesButZeroesX) {
    TrendState s;
    const int types[2] = {3, 3};
    ASSERT_TRUE(s.SetStorage(2, 50, types));
    s.SelectChannel(1);
    s.SetSampleValue(10, 12.5f);
    s.SetSampleX(10, 1234);
    ASSERT_TRUE(s.SetStorage(2, 50, types));
    EXPECT_FLOAT_EQ(RawFloat(s, 1, 10), 12.5f);
    for (std::int32_t x : s.xArray) {
        ASSERT_EQ(x, 0);
    }
    EXPECT_EQ(s.selectedSample, -1);
}

TEST(TrendState, SetStorageReplacesBuffersWhenSizesChange) {
    TrendState s;
    ASSERT_TRUE(s.SetStorage(3, 20)); // no types: 16-bit integers
    EXPECT_EQ(s.channels[0].elementType, kElementInt16);
    EXPECT_EQ(s.channels[0].buffer.size(), 22u * 2);
    const int floats[3] = {3, 3, 3};
    ASSERT_TRUE(s.SetStorage(3, 20, floats));
    EXPECT_EQ(s.channels[2].buffer.size(), 22u * 4);
    ASSERT_TRUE(s.SetStorage(1, 20)); // the others are freed, channel 0 keeps its type
    EXPECT_EQ(s.channels[0].elementType, kElementFloat);
    EXPECT_TRUE(s.channels[1].buffer.empty());
    EXPECT_TRUE(s.channels[2].buffer.empty());
    EXPECT_TRUE(s.channels[0].visible);
}

TEST(TrendState, SetSampleValueServesOnlyFloatChannels) {
    TrendState s;
    const int types[3] = {1, 2, 3};
    ASSERT_TRUE(s.SetStorage(3, 4, types));
    s.SetXRange(0, 3);
    s.SetXSpan(10);
    for (int i = 0; i < 4; ++i) {
        s.SetSampleX(i, i);
    }
    s.RecomputeVisibleWindow();
    s.SelectChannel(0);
    s.SetSampleValue(1, 7.0f);    // ignored: 16-bit channel
    s.SetSampleInteger(1, 40000); // saturates to 32767
    s.SelectChannel(1);
    s.SetSampleInteger(1, -100000);
    s.SelectChannel(2);
    s.SetSampleValue(1, 2.25f);
    s.SetSampleInteger(1, 5); // ignored: float channel
    EXPECT_FLOAT_EQ(s.Value(0, 1), 32767.0f);
    EXPECT_FLOAT_EQ(s.Value(1, 1), -100000.0f);
    EXPECT_FLOAT_EQ(s.Value(2, 1), 2.25f);
    EXPECT_FLOAT_EQ(s.Value(3, 1), 0.0f); // unconfigured
    EXPECT_FLOAT_EQ(s.Value(8, 1), 0.0f);
    EXPECT_FLOAT_EQ(s.Value(2, -1), 0.0f);
}

// A run of samples set in one call lands where sample-by-sample calls put it: runs that start
// before 0, end past the two extra elements, or go to a channel that takes no floats.
TEST(TrendState, RunsOfSamplesLandWhereSingleSamplesDo) {
    const int types[2] = {kElementFloat, kElementInt16};
    struct Case {
        int channel;
        int first;
        int count;
    };
    for (const Case c : {Case{0, 0, 6}, Case{0, -3, 5}, Case{0, 3, 9}, Case{0, -2, 20},
                         Case{0, 9, 2}, Case{1, 0, 4}, Case{0, 2, 0}}) {
        SCOPED_TRACE(testing::Message() << c.channel << " " << c.first << " " << c.count);
        std::vector<float> values;
        std::vector<std::int32_t> xs;
        for (int i = 0; i < c.count; ++i) {
            values.push_back(1.5f + static_cast<float>(i));
            xs.push_back(100 + i);
        }
        TrendState single;
        TrendState run;
        for (TrendState* s : {&single, &run}) {
            ASSERT_TRUE(s->SetStorage(2, 4, types)); // 4 samples and 2 extra elements
            s->SelectChannel(c.channel);
        }
        for (int i = 0; i < c.count; ++i) {
            single.SetSampleValue(c.first + i, values[static_cast<size_t>(i)]);
            single.SetSampleX(c.first + i, xs[static_cast<size_t>(i)]);
        }
        run.SetSampleValues(c.first, values);
        run.SetSampleXs(c.first, xs);
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_EQ(run.channels[ch].buffer, single.channels[ch].buffer);
        }
        EXPECT_EQ(run.xArray, single.xArray);
    }
}

TEST(TrendState, UnknownElementTypesReadAsZero) {
    TrendState s;
    const int types[1] = {7};
    ASSERT_TRUE(s.SetStorage(1, 4, types));
    EXPECT_EQ(s.channels[0].buffer.size(), 6u * 4);
    s.SetXRange(0, 3);
    s.SetSampleX(1, 1);
    s.RecomputeVisibleWindow();
    s.SetSampleInteger(1, 9);
    s.SetSampleValue(1, 9.0f);
    EXPECT_FLOAT_EQ(s.Value(0, 1), 0.0f);
}

TEST(TrendState, ValuesAreReadInsideTheVisibleWindow) {
    TrendState s;
    test::FillState(s, 1, 100, [](int, int i) { return static_cast<float>(i); });
    s.SetXRange(0, 99);
    s.SetXSpan(10);
    s.ThumbTrack(40);
    s.RecomputeVisibleWindow();
    EXPECT_EQ(s.firstVisible, 40);
    EXPECT_EQ(s.visibleCount, 11); // x 40 .. 50
    EXPECT_FLOAT_EQ(s.Value(0, 45), 45.0f);
    EXPECT_FLOAT_EQ(s.Value(0, 10), 40.0f); // clamped to F
    EXPECT_FLOAT_EQ(s.Value(0, 99), 50.0f); // clamped to F + V - 1
    EXPECT_EQ(s.VisibleXPosition(99), 50);
}

TEST(TrendState, VisibleWindowKeepsFWhenEmpty) {
    TrendState s;
    test::FillState(s, 1, 10, [](int, int) { return 0.0f; });
    for (int i = 0; i < 10; ++i) {
        s.SetSampleX(i, i < 5 ? i : 1000 + i); // a gap of 1000
    }
    s.SetXRange(0, 1009);
    s.SetXSpan(100);
    s.ThumbTrack(3);
    s.RecomputeVisibleWindow();
    EXPECT_EQ(s.firstVisible, 3);
    EXPECT_EQ(s.visibleCount, 2);
    s.ThumbTrack(500);
    s.RecomputeVisibleWindow();
    EXPECT_EQ(s.visibleCount, 0);
    EXPECT_EQ(s.firstVisible, 3);
    EXPECT_EQ(s.VisibleXPosition(4), 0);
    EXPECT_FLOAT_EQ(s.Value(0, 4), 0.0f);
}

// ---- Setters: clamps, returns and refresh rules -----------------------------------------

TEST(TrendState, EmptyRangesChangeNothingAndDoNotRefresh) {
    TrendState s;
    ASSERT_TRUE(s.SetStorage(2, 10));
    s.TakeRefreshRequest();
    s.SetChannelRange(1, 5.0f, 5.0f);
    EXPECT_FLOAT_EQ(s.channels[1].yMin, -200.0f);
    EXPECT_FALSE(s.TakeRefreshRequest());
    s.SetXRange(3.0f, 1.0f);
    EXPECT_FLOAT_EQ(s.xMin, 0.0f);
    EXPECT_FLOAT_EQ(s.xMax, 0.0f);
    EXPECT_FALSE(s.TakeRefreshRequest());
    s.SetChannelRange(2, 0.0f, 1.0f); // unconfigured
    EXPECT_FALSE(s.TakeRefreshRequest());
    s.SetDefaultRange(1.0f, 1.0f);
    EXPECT_FALSE(s.TakeRefreshRequest());
    s.SetChannelRange(1, 0.0f, 8.0f);
    EXPECT_TRUE(s.TakeRefreshRequest());
    EXPECT_FLOAT_EQ(s.channels[1].yMax, 8.0f);
}

TEST(TrendState, SettersClampTheirValues) {
    TrendState s;
    ASSERT_TRUE(s.SetStorage(3, 10));
    EXPECT_EQ(s.SetMarkerRadius(25), 0);
    EXPECT_EQ(s.markerRadius, 10);
    s.SetReadoutDecimals(-1, 12);
    EXPECT_EQ(s.xReadoutDecimals, 8);
    s.SetReadoutDecimals(-1, -1);
    EXPECT_EQ(s.xReadoutDecimals, 0);
    s.SetAxisDecimals(2, -3);
    EXPECT_EQ(s.channels[2].axisDecimals, 0);
    s.SetAxisDecimals(2, 9);
    EXPECT_EQ(s.channels[2].axisDecimals, 5);
    s.SetAxisDecimals(3, 2); // channel >= channel count: ignored
    EXPECT_EQ(s.channels[3].axisDecimals, 0);
    s.SetXSpan(-4);
    EXPECT_EQ(s.span, 1);
    EXPECT_EQ(s.SetAxisChannel(7, 2), -1); // side clamps to 1
    EXPECT_EQ(s.axisChannel[1], 2);
    EXPECT_EQ(s.SetAxisChannel(-3, 0), -1); // side clamps to 0
    EXPECT_EQ(s.axisChannel[0], 0);
    // No line count or font height below 1: the bottom margin never shrinks to nothing.
    s.SetXLabelLines(0);
    EXPECT_EQ(s.labelLines, 1);
    EXPECT_EQ(s.bottomMargin, 14 + 4);
    s.SetLabelFont(-2, 0);
    EXPECT_EQ(s.cellHeight, 1);
    EXPECT_EQ(s.cellWidth, 0);
}

TEST(TrendState, SelectChannelOutOfRangeSelectsChannelZero) {
    TrendState s;
    ASSERT_TRUE(s.SetStorage(8, 10));
    EXPECT_EQ(s.SelectChannel(5), 0);
    EXPECT_EQ(s.SelectChannel(9), 5);
    EXPECT_EQ(s.selectedChannel, 0);
    EXPECT_EQ(s.SelectChannel(-1), 0);
    EXPECT_EQ(s.selectedChannel, 0);
}

TEST(TrendState, ReturnsPreviousValuesAndRefreshesOnChangeOnly) {
    TrendState s;
    ASSERT_TRUE(s.SetStorage(2, 10));
    s.TakeRefreshRequest();
    EXPECT_EQ(s.SetChannelColor(1, 0x123456), 0x00FF00u);
    EXPECT_TRUE(s.TakeRefreshRequest());
    EXPECT_EQ(s.SetChannelColor(1, 0x123456), 0x123456u);
    EXPECT_FALSE(s.TakeRefreshRequest());
    EXPECT_EQ(s.SetChannelColor(8, 0x1), 0u);
    EXPECT_EQ(s.SetBandBackground(9, 0x1), 0u);
    EXPECT_EQ(s.SetPlotBackground(0), 0xFFFFFFu);
    EXPECT_TRUE(s.TakeRefreshRequest());
    EXPECT_FALSE(s.SetStacked(false));
    EXPECT_FALSE(s.TakeRefreshRequest());
    EXPECT_FALSE(s.SetStacked(true));
    EXPECT_TRUE(s.TakeRefreshRequest());
    EXPECT_TRUE(s.ShowAxisTitles(true));
    EXPECT_FALSE(s.TakeRefreshRequest());
    EXPECT_FLOAT_EQ(s.SetChannelTickStep(1, 5.0f), 20.0f);
    EXPECT_TRUE(s.TakeRefreshRequest());
    EXPECT_FLOAT_EQ(s.SetChannelTickStep(4, 5.0f), -1.0f);
    EXPECT_FALSE(s.TakeRefreshRequest());
    EXPECT_FLOAT_EQ(s.SetXTickStep(2.0f), 10.0f);
    EXPECT_TRUE(s.TakeRefreshRequest());
    EXPECT_TRUE(s.ShowChannel(1, false));
    EXPECT_TRUE(s.TakeRefreshRequest());
    EXPECT_FALSE(s.ShowChannel(5, true));
    EXPECT_FALSE(s.TakeRefreshRequest());
    EXPECT_FALSE(s.SetFixedColumns(true));
    EXPECT_TRUE(s.TakeRefreshRequest());
    EXPECT_TRUE(s.EnableRefresh(false));
    EXPECT_TRUE(s.TakeRefreshRequest()); // Refresh runs and does nothing while disabled
    EXPECT_FALSE(s.EnableRefresh(true));
}

TEST(TrendState, OperationsWithoutRefresh) {
    TrendState s;
    ASSERT_TRUE(s.SetStorage(2, 10));
    s.TakeRefreshRequest();
    s.SetLabelFont(8, 16);
    s.SetTimeLabels(true, QStringLiteral("%H:%M"));
    s.SetXLabelLines(2);
    s.EnableDoubleClickNotify(true);
    s.SelectChannel(1);
    s.SetChannelPen(2, kPenDash);
    s.SetSampleValue(0, 1.0f);
    s.SetSampleX(0, 1);
    EXPECT_FALSE(s.TakeRefreshRequest());
    EXPECT_EQ(s.bottomMargin, 2 * 16 + 4);
    EXPECT_EQ(s.channels[1].penWidth, 2);
    EXPECT_EQ(s.channels[1].penStyle, kPenDash);
}

TEST(TrendState, NamesAreCutAndMissingTextsKeepTheOldOnes) {
    TrendState s;
    ASSERT_TRUE(s.SetStorage(2, 10));
    s.SetChannelName(1, QStringLiteral("Temperature1234"), QStringLiteral("degrees C x"));
    EXPECT_EQ(s.channels[1].name, QStringLiteral("Temperatur"));
    EXPECT_EQ(s.channels[1].unit, QStringLiteral("degrees "));
    s.SetChannelName(1, std::nullopt, QString::fromUtf8("℃"));
    EXPECT_EQ(s.channels[1].name, QStringLiteral("Temperatur"));
    EXPECT_EQ(s.channels[1].unit, QString::fromUtf8("℃"));
    s.SetChannelName(-1, QStringLiteral("Time"), std::nullopt);
    EXPECT_EQ(s.xName, QStringLiteral("Time"));
    s.TakeRefreshRequest();
    s.SetChannelName(2, QStringLiteral("X"), QStringLiteral("Y")); // not configured
    EXPECT_TRUE(s.channels[2].name.isEmpty());
    EXPECT_FALSE(s.TakeRefreshRequest());
}

TEST(TrendState, TimeFormatIsCutAt99Characters) {
    TrendState s;
    s.SetTimeLabels(true, QString(150, QLatin1Char('x')));
    EXPECT_EQ(s.timeFormat.size(), kTimeFormatChars);
}

TEST(TrendState, TimeTextsAreCutAt39Characters) {
    TrendState s;
    s.SetTimeLabels(true, QStringLiteral("%Y-%m-%d %H:%M:%S %Y-%m-%d %H:%M:%S %Y-%m-%d"));
    const QString t = s.FormatTime(0);
    EXPECT_EQ(t.size(), kReadoutChars);
}

TEST(TrendState, ColumnWidthsCopyAtMostNine) {
    TrendState s;
    const int widths[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    s.SetColumnWidths(12, widths);
    EXPECT_EQ(s.columnWidths[8], 9);
    s.SetColumnWidths(2, widths + 5);
    EXPECT_EQ(s.columnWidths[0], 6);
    EXPECT_EQ(s.columnWidths[1], 7);
    EXPECT_EQ(s.columnWidths[2], 3);
}

// ---- Layout and mappings --------------------------------------------------------------

TEST(TrendState, LayoutPlotRectangle) {
    TrendState s;
    s.Layout({0, 0, 600, 400});
    EXPECT_EQ(s.plotRect, (Rect{75, 27, 600 - 54, 400 - 19}));
    EXPECT_EQ(s.plotWidth, 600 - 54 - 75);
    EXPECT_EQ(s.plotHeight, 400 - 19 - 27);
}

TEST(TrendState, StackedBandsWithPlotHeight304) {
    TrendState s;
    ASSERT_TRUE(s.SetStorage(3, 10));
    s.SetStacked(true);
    s.Layout(ClientForPlot(500, 304));
    ASSERT_EQ(s.plotHeight, 304);
    const int t = s.plotRect.top;
    EXPECT_EQ(s.channels[0].band.top, t);
    EXPECT_EQ(s.channels[0].band.bottom, t + 100);
    EXPECT_EQ(s.channels[1].band.top, t + 102);
    EXPECT_EQ(s.channels[1].band.bottom, t + 202);
    EXPECT_EQ(s.channels[2].band.top, t + 204);
    EXPECT_EQ(s.channels[2].band.bottom, t + 304);
    // Hidden channels keep the full-plot band.
    EXPECT_EQ(s.channels[5].band, (Rect{s.plotRect.left, t, s.plotRect.right, t + 304}));
    s.ShowChannel(1, false);
    s.Layout(ClientForPlot(500, 304));
    EXPECT_EQ(s.channels[1].band.bottom, t + 304);
    EXPECT_EQ(s.channels[0].band.bottom, t + 151); // h = (304 - 4 + 2) / 2 = 151
    EXPECT_EQ(s.channels[2].band.top, t + 153);
}

TEST(TrendState, YMinOnTheLastRowAndYMaxOnTheTopRow) {
    TrendState s;
    ASSERT_TRUE(s.SetStorage(3, 10));
    s.SetStacked(true);
    const float ranges[][2] = {{0.0f, 8.0f}, {-40.0f, 85.3f}, {0.1f, 0.7f}};
    for (int c = 0; c < 3; ++c) {
        s.SetChannelRange(c, ranges[c][0], ranges[c][1]);
    }
    s.Layout(ClientForPlot(500, 304));
    for (int c = 0; c < 3; ++c) {
        const Rect& b = s.channels[c].band;
        EXPECT_EQ(s.RowOf(c, s.channels[c].yMin), b.bottom - 1) << c;
        EXPECT_EQ(s.RowOf(c, s.channels[c].yMax), b.top) << c;
    }
}

TEST(TrendState, HorizontalMapping) {
    TrendState s;
    test::FillState(s, 1, 101, [](int, int) { return 0.0f; });
    s.SetXRange(0, 100);
    s.SetXSpan(100);
    s.Layout(ClientForPlot(501, 200));
    s.RecomputeVisibleWindow();
    EXPECT_EQ(s.Column(0), s.plotRect.left);
    EXPECT_EQ(s.Column(100), s.plotRect.left + 500);
    EXPECT_EQ(s.Column(1), s.plotRect.left + 5);
    EXPECT_EQ(s.Column(33), s.plotRect.left + 165);
}

TEST(TrendState, ClampedRowForTheCursor) {
    TrendState s;
    test::FillState(s, 2, 10, [](int c, int i) { return c == 0 ? 1000.0f : i * 1.0f; });
    s.SetXRange(0, 9);
    s.SetXSpan(9);
    s.SetChannelRange(0, 0, 10);
    s.Layout(ClientForPlot(300, 200));
    s.RecomputeVisibleWindow();
    EXPECT_EQ(s.ClampedRow(0, 3), s.channels[0].band.top);
    EXPECT_EQ(s.ClampedRow(2, 3), -1);  // unconfigured
    EXPECT_EQ(s.ClampedRow(0, 10), -1); // outside 0 .. C - 1
    EXPECT_EQ(s.ClampedRow(0, -1), -1);
}

// ---- Scroll bar and scrolling -----------------------------------------------------------

TEST(TrendState, ScrollBarForRange0To1000AndSpan100) {
    TrendState s;
    test::FillState(s, 1, 1001, [](int, int) { return 0.0f; });
    s.Layout(ClientForPlot(400, 200));
    s.SetXRange(0, 1000);
    s.SetXSpan(100);
    EXPECT_TRUE(s.scrollBar.visible);
    EXPECT_EQ(s.scrollBar.page, 100);
    EXPECT_EQ(s.scrollBar.minimum, 0);
    EXPECT_EQ(s.scrollBar.maximum, 999);
    EXPECT_EQ(s.lineStep, 5);
    EXPECT_DOUBLE_EQ(s.scrollScale, 1.0);
    EXPECT_EQ(s.scrollBar.geometry,
              (Rect{s.plotRect.left, s.plotRect.bottom - 16, s.plotRect.right, s.plotRect.bottom}));
    s.Layout(ClientForPlot(400, 200));
    EXPECT_EQ(s.plotHeight, 200 - 16); // the plot height excludes the scroll bar
    EXPECT_EQ(s.plotRect.Height(), 200);

    s.SetXRange(3.7f, 1000);
    s.SetXSpan(1000);
    EXPECT_FALSE(s.scrollBar.visible);
    EXPECT_EQ(s.scrollPosition, 3);
    EXPECT_EQ(s.lineStep, 1);
}

TEST(TrendState, ScrollScaleAbove32767) {
    TrendState s;
    test::FillState(s, 1, 100, [](int, int) { return 0.0f; });
    s.SetXRange(0, 65534);
    s.SetXSpan(1000);
    EXPECT_DOUBLE_EQ(s.scrollScale, 2.0);
    EXPECT_EQ(s.scrollBar.page, 500);
    EXPECT_EQ(s.scrollBar.maximum, 32766);
    s.ThumbTrack(100);
    EXPECT_EQ(s.scrollPosition, 200);
    EXPECT_EQ(s.scrollBar.position, 100);
    s.RecomputeScrollBar(); // a scroll-bar position of 100 means scroll position 200
    EXPECT_EQ(s.scrollPosition, 200);
}

TEST(TrendState, ScrollByStopsAtTheEnds) {
    TrendState s;
    test::FillState(s, 1, 1001, [](int, int) { return 0.0f; });
    s.SetXRange(0, 1000);
    s.SetXSpan(100);
    EXPECT_FALSE(s.ScrollBy(-5));
    EXPECT_TRUE(s.ScrollBy(850));
    EXPECT_EQ(s.scrollPosition, 850);
    EXPECT_TRUE(s.ScrollBy(100));
    EXPECT_EQ(s.scrollPosition, 900); // x max - span
    EXPECT_EQ(s.scrollBar.position, 900);
    EXPECT_FALSE(s.ScrollBy(100));
    EXPECT_TRUE(s.ScrollBy(-1000));
    EXPECT_EQ(s.scrollPosition, 0);
}

TEST(TrendState, ScrollBarPositionOutsideTheNewRangeGoesToTheMinimum) {
    TrendState s;
    test::FillState(s, 1, 1001, [](int, int) { return 0.0f; });
    s.SetXRange(0, 1000);
    s.SetXSpan(100);
    s.ThumbTrack(800);
    s.SetXRange(0, 500);
    EXPECT_EQ(s.scrollBar.position, 0);
    EXPECT_EQ(s.scrollPosition, 0);
    s.ThumbTrack(350);
    s.SetXRange(0, 400); // 350 lies inside 0..399 but past 399 - 99: the thumb clamps
    EXPECT_EQ(s.scrollBar.position, 300);
    EXPECT_EQ(s.scrollPosition, 300);
}

// ---- SelectSample ---------------------------------------------------------------------

class SelectSampleTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::FillState(s, 2, 1000,
                        [](int c, int i) { return c == 0 ? static_cast<float>(i) : 5.0f; });
        s.SetChannelRange(0, 0, 100);
        s.SetChannelRange(1, 0, 10);
        s.Layout(ClientForPlot(400, 200));
        s.SetXRange(0, 999);
        s.SetXSpan(100);
        s.ThumbTrack(500);
        s.RecomputeVisibleWindow();
        s.Layout(ClientForPlot(400, 200));
        s.TakeRefreshRequest();
    }
    TrendState s;
};

TEST_F(SelectSampleTest, LeftOfTheWindowScrollsSpanTenthRightOfTheEdge) {
    EXPECT_EQ(s.SelectSample(200), -1);
    EXPECT_EQ(s.selectedSample, 200);
    EXPECT_EQ(s.scrollPosition, 190);
    EXPECT_EQ(s.scrollBar.position, 190);
    EXPECT_EQ(s.firstVisible, 190);
    EXPECT_EQ(s.readoutSample, 200);
    EXPECT_TRUE(s.TakeRefreshRequest());
}

TEST_F(SelectSampleTest, RightOfTheWindowScrolls) {
    s.SelectSample(800);
    EXPECT_EQ(s.scrollPosition, 800 - 100 + 10);
    EXPECT_EQ(s.firstVisible, 710);
}

TEST_F(SelectSampleTest, InsideTheWindowDoesNotScroll) {
    s.SelectSample(550);
    EXPECT_EQ(s.scrollPosition, 500);
}

TEST_F(SelectSampleTest, ScrollingStopsAtXMin) {
    s.SelectSample(3);
    EXPECT_EQ(s.scrollPosition, 0);
}

TEST_F(SelectSampleTest, IndexClampsToTheLastSample) {
    EXPECT_EQ(s.SelectSample(5000), -1);
    EXPECT_EQ(s.selectedSample, 999);
    EXPECT_EQ(s.scrollPosition, 999 - 100 + 10); // no upper limit here
}

TEST_F(SelectSampleTest, NegativeClearsTheSelectionWithoutScrolling) {
    s.SelectSample(550);
    EXPECT_EQ(s.SelectSample(-5), 550);
    EXPECT_EQ(s.selectedSample, -1);
    EXPECT_EQ(s.scrollPosition, 500);
    EXPECT_TRUE(s.TakeRefreshRequest());
}

TEST_F(SelectSampleTest, ChannelOutsideItsBandIsRecentredWithTheSameWidth) {
    s.SelectSample(550); // channel 0 value 550, range 0..100: outside
    const Channel& ch = s.channels[0];
    EXPECT_NEAR(ch.yMax - ch.yMin, 100.0f, 1e-3f);
    const Rect& b = ch.band;
    const int mid = (b.top + b.bottom) / 2;
    EXPECT_NEAR(s.RowOf(0, 550.0), mid, 1);
    EXPECT_GT(ch.yMin, 400.0f);
    // Channel 1 (value 5 in 0..10) stays.
    EXPECT_FLOAT_EQ(s.channels[1].yMin, 0.0f);
    EXPECT_FLOAT_EQ(s.channels[1].yMax, 10.0f);
}

TEST(TrendHelpers, TrimAndFormats) {
    EXPECT_EQ(TrimLabel(QStringLiteral("20.00")), QStringLiteral("20"));
    EXPECT_EQ(TrimLabel(QStringLiteral("1.50")), QStringLiteral("1.5"));
    EXPECT_EQ(TrimLabel(QStringLiteral("100")), QStringLiteral("100"));
    EXPECT_EQ(FormatShortest(0.5), QStringLiteral("0.5"));
    EXPECT_EQ(FormatFixed(2.345, 1), QStringLiteral("2.3"));
    EXPECT_EQ(TruncToInt(-2.7), -2);
    EXPECT_EQ(TruncToInt(1e300), INT_MAX);
    EXPECT_EQ(TruncToInt(std::nan("")), 0);
    EXPECT_EQ(TruncDiv(7, 2), 3);
    EXPECT_EQ(TruncDiv(-7, 2), -3);
    EXPECT_EQ(TruncDiv(6, 3), 2);
    EXPECT_EQ(TruncDiv(-6, 3), -2);
    EXPECT_EQ(TruncDiv(999999999999LL, 1000000), 999999);
    EXPECT_EQ(CutText(QString::fromUtf8("ab😀"), 3), QStringLiteral("ab"));
}

} // namespace
} // namespace velmora::trend
