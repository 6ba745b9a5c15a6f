// The rendered image: pixels of the frame, curves, grid, labels, legend, titles,
// alarm lines and the selected-sample triangle. Every test leaves its image as a PNG in the
// build tree's test-output folder (trend/*.png).
#include "trend_test_util.h"
#include "trend_wave.h"

#include <QFocusEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::trend {
namespace {

using test::CountColour;
using test::CountDark;
using test::CountOther;
using test::PixelAt;
using test::WritePng;

// Pixels whose hue is close to a pure colour (text is drawn with grey-scale anti-aliasing).
int CountNear(const QImage& image, const Rect& r, ColourRef colour, int tolerance = 90) {
    int n = 0;
    // The rectangle is clamped to the image, so a strip that reaches past an edge is cut off and
    // not read out of bounds. Right and bottom are exclusive, as in the other rectangles of these
    // tests.
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, image.height()); ++y) {
        for (int x = std::max(r.left, 0); x < std::min(r.right, image.width()); ++x) {
            const ColourRef p = PixelAt(image, x, y);
            // The three components are compared separately and strictly. With the default
            // tolerance of 90, a component of 128 accepts 39 to 217 and a component of 0 accepts 0
            // to 89. Blended edge pixels of dark blue text therefore count, while pure black and
            // pure white do not.
            if (std::abs(RedOf(p) - RedOf(colour)) < tolerance &&
                std::abs(GreenOf(p) - GreenOf(colour)) < tolerance &&
                std::abs(BlueOf(p) - BlueOf(colour)) < tolerance) {
                ++n;
            }
        }
    }
    return n;
}

// The time label tests compare fixed clock texts such as "22:10:00", which hold only when local
// time is UTC. TZ is a setting of the whole process, and tzset makes the C library read it again.
class TimeZoneUtc : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

// ---- A chart as the Record view configures it, for a person to look at -------------------

void ConfigureLikeTheRecordView(CTrendWave& w, int rows, bool stacked) {
    struct Ch {
        const char* name;
        const char* unit;
        ColourRef colour;
        int decimals;
    };
    // Noise and CO2 share a pen colour, so counting pixels by colour cannot tell these two apart
    // when both are shown.
    const Ch table[8] = {{"Temp", "\u2103", 0x000080, 1}, {"Humi", "%RH", 0x0080FF, 1},
                         {"DP", "\u2103", 0xFF0000, 1},   {"AP", "hPa", 0x008000, 1},
                         {"DiffP", "", 0x00FF00, 1},      {"Noise", "dB", 0x800000, 1},
                         {"CO2", "PPM", 0x800000, 0},     {"Altitude", "m", 0x008080, 1}};
    const float maxima[8] = {50, 100, 50, 1100, 8, 150, 2000, 100};
    const float minima[8] = {-10, 0, -10, 900, 0, 0, 0, -100};
    const int types[8] = {3, 3, 3, 3, 3, 3, 3, 3};
    // With refresh off, the image stays as it was while the settings below pass through
    // half-configured states. RefreshDisabledDoesNotRender checks this behaviour.
    w.EnableRefresh(false);
    w.SetStorage(8, 1, types);
    w.SetXRange(0, 1);
    w.SetXSpan(1);
    w.SetXTickStep(0.16666667f);
    w.SetChannelName(-1, QString(), std::nullopt);
    w.SetFixedColumns(true);
    w.SetStacked(false);
    w.SetLabelFont(7, 14);
    const int widths[9] = {18, 8, 8, 7, 10, 10, 8, 8, 8};
    w.SetColumnWidths(9, widths);
    w.SetTimeLabels(true, QStringLiteral("%d/%m/%y %H:%M:%S"));
    w.SetXLabelLines(2);
    w.SetReadoutDecimals(-1, 0);
    w.SetPlotBackground(0x000000);
    for (int c = 0; c < 8; ++c) {
        // SetChannelPen and, further down, SetSampleValue take no channel argument and work on the
        // selected channel. The selection must therefore come first in each pass of these loops.
        w.SelectChannel(c);
        w.SetChannelPen(2, 0);
        w.SetChannelName(c, QString::fromUtf8(table[c].name), QString::fromUtf8(table[c].unit));
        w.SetChannelColor(c, table[c].colour);
        w.SetReadoutDecimals(c, table[c].decimals);
        w.SetAxisDecimals(c, 0);
    }
    w.SetMarkerRadius(0);
    // The storage goes from one sample to none here and gets its final size in the fill below.
    // Samples are written only after that last resize.
    w.SetStorage(8, 0, types);
    w.SetDualAxis(true);
    w.SetAxisChannel(0, 0);
    w.SetAxisChannel(1, 1);
    w.ShowAxisTitles(false);
    w.EnableDoubleClickNotify(true);
    w.EnableRefresh(true);

    // A fill: rows one minute apart from 13/12/26 22:10:00 UTC.
    w.EnableRefresh(false);
    w.SetStorage(8, rows, types);
    // The span is five ticks of d samples, where d is n / 6 rounded up and held between 2 and 100.
    // For 1000 rows, n is 999, 1004 / 6 gives 167, and d is cut to 100, so the window spans 500.
    // For 7 rows or fewer, n is 6, d is raised from 1 to 2, and the span is 10.
    const int n = std::max(rows - 1, 6);
    const int d = std::clamp((n + 5) / 6, 2, 100);
    w.SetXRange(0, static_cast<float>(n));
    w.SetXSpan(5 * d);
    w.SetXTickStep(static_cast<float>(d));
    for (int j = 0; j < rows; ++j) {
        const double t = j / 40.0;
        const float values[8] = {static_cast<float>(22 + 3 * std::sin(t)),
                                 static_cast<float>(55 + 15 * std::cos(t * 0.7)),
                                 static_cast<float>(12 + 2 * std::sin(t * 1.3)),
                                 static_cast<float>(1013 + 5 * std::sin(t * 0.2)),
                                 0.0f,
                                 0.0f,
                                 static_cast<float>(800 + 300 * std::sin(t * 0.5)),
                                 static_cast<float>(120 + 5 * std::sin(t * 0.2))};
        for (int c = 0; c < 8; ++c) {
            w.SelectChannel(c);
            w.SetSampleValue(j, values[c]);
        }
        // Sample times are Unix seconds. The largest value for 1000 rows, 1797199800 + 60 * 999,
        // still fits a 32-bit signed int.
        w.SetSampleX(j, 1797199800 + 60 * j);
    }
    for (int c = 0; c < 8; ++c) {
        w.SetBandBackground(c, 0x000000);
        w.SelectChannel(c);
        w.SetChannelRange(c, minima[c], maxima[c]);
        // Ten steps per scale, or five when stacked because each band is lower. Temp spans 60,
        // which gives a step of 6 in the plain chart and 12 in the stacked one.
        float step = (maxima[c] - minima[c]) / (stacked ? 5 : 10);
        // Larger steps are cut to a multiple of ten so that labels stay round: 27 would become 20.
        // CO2 has 2000 / 10 = 200, which the cut leaves as it is. AP gives exactly 20 in the plain
        // chart and does not enter the branch.
        if (step > 20) {
            step = 10 * std::trunc(step / 10);
        }
        w.SetChannelTickStep(c, step);
    }
    // All four limits lie inside their channel's range, -5 and 30 within -10..50 and 20 and 80
    // within 0..100. Each line therefore has a row in the plot, and the dual-axis test can expect
    // four of them.
    const float lows[2] = {-5.0f, 30.0f};
    const ColourRef tColours[2] = {0x781480, 0x7814C8};
    const int styles[2] = {1, 4};
    w.SetAlarmLines(0, lows, tColours, styles);
    w.EnableAlarmLines(0, true, true);
    const float humi[2] = {20.0f, 80.0f};
    const ColourRef hColours[2] = {0x147896, 0x14C8FA};
    w.SetAlarmLines(1, humi, hColours, styles);
    w.EnableAlarmLines(1, true, true);
    w.SetStacked(stacked);
    // These two channels hold constant zeros. Hiding them leaves six visible channels, which the
    // stacked test asserts, and leaves CO2 as the only visible user of its colour.
    for (int c : {4, 5}) {
        w.ShowChannel(c, false);
    }
    w.EnableRefresh(true);
}

TEST_F(TimeZoneUtc, RecordViewChartDualAxis) {
    CTrendWave w(nullptr, 711);
    w.resize(1000, 520);
    ConfigureLikeTheRecordView(w, 1000, false);
    w.SelectSample(40);
    const QImage& img = w.Image();
    // The pictures are written before the first assertion, so they are there to look at even when
    // an ASSERT ends the test early.
    WritePng(img, "record_view_dual_axis");
    WritePng(w.grab().toImage(), "record_view_dual_axis_window"); // with the scroll bar
    const TrendState& s = w.State();
    ASSERT_EQ(img.size(), QSize(1000, 520));
    // Frame around the plot, margins in the outer colour, black plot background.
    EXPECT_EQ(PixelAt(img, s.plotRect.left - 1, 200), 0x000000u);
    EXPECT_EQ(PixelAt(img, s.plotRect.left + 300, s.plotRect.top - 1), 0x000000u);
    EXPECT_EQ(PixelAt(img, 3, 300), s.outerColour);
    EXPECT_EQ(PixelAt(img, 998, 300), s.outerColour);
    // The window spans 500 of a range of 999, so there is something to scroll.
    EXPECT_TRUE(s.scrollBar.visible);
    EXPECT_EQ(s.span, 500);
    // Legend boxes above the plot end at plot right.
    EXPECT_EQ(s.channels[7].legendValueBox.right, s.plotRect.right);
    EXPECT_EQ(
        PixelAt(img, s.channels[0].legendNameBox.left + 1, s.channels[0].legendNameBox.top + 1),
        kNameBoxFill);
    // Curves of the visible channels are in the image.
    EXPECT_GT(CountColour(img, s.CurveArea(), 0x000080), 100);
    EXPECT_GT(CountColour(img, s.CurveArea(), 0x0080FF), 100);
    // Dual-axis labels in the channels' colours on both sides.
    EXPECT_GT(
        CountNear(img, {0, s.plotRect.top, s.plotRect.left - 2, s.plotRect.bottom}, 0x000080, 60),
        10);
    // Both label strips keep two pixels away from the plot. That leaves out the frame column and
    // the column beside it, which FocusRings shows can also be coloured, so only label text is
    // counted.
    EXPECT_GT(CountNear(img, {s.plotRect.right + 2, s.plotRect.top, 1000, s.plotRect.bottom},
                        0x0080FF, 60),
              10);
    // Alarm lines (dashed): some pixels on their rows.
    const std::vector<AlarmLine> alarms = s.ComputeAlarmLines();
    ASSERT_EQ(alarms.size(), 4u);
    for (const AlarmLine& a : alarms) {
        // Bottom is exclusive, so this rectangle is exactly one pixel row high. A line drawn one
        // row off would not be counted.
        const Rect row{a.line.from.x, a.line.from.y, a.line.to.x, a.line.from.y + 1};
        EXPECT_GT(CountColour(img, row, a.colour), 50) << a.channel << " " << a.which;
    }
    // Two-line time labels below the plot.
    const XAxisLayout axis = s.ComputeXAxis();
    ASSERT_FALSE(axis.ticks.empty());
    EXPECT_TRUE(axis.ticks[0].twoLines);
    // The format puts the date first, yet the part after the space is on the upper line and the
    // date below it. Tick 0 is sample 0, at the start time of the fill.
    EXPECT_EQ(axis.ticks[0].upperLine, QStringLiteral("22:10:00"));
    EXPECT_EQ(axis.ticks[0].lowerLine, QStringLiteral("13/12/26"));
}

TEST_F(TimeZoneUtc, RecordViewChartStacked) {
    CTrendWave w(nullptr, 711);
    w.resize(1000, 700);
    ConfigureLikeTheRecordView(w, 1000, true);
    w.SelectSample(120);
    const QImage& img = w.Image();
    WritePng(img, "record_view_stacked");
    WritePng(w.grab().toImage(), "record_view_stacked_window");
    const TrendState& s = w.State();
    ASSERT_EQ(s.visibleChannelCount, 6);
    // Band separators: two rows in the separator colour below every band but the last.
    const Rect b0 = s.channels[0].band;
    EXPECT_EQ(PixelAt(img, b0.left + 50, b0.bottom), s.separatorColour);
    EXPECT_EQ(PixelAt(img, b0.left + 50, b0.bottom + 1), s.separatorColour);
    // Column b0.right is the first one outside the band. Only the lower separator row reaches it,
    // so the second line is one pixel longer than the first.
    EXPECT_EQ(PixelAt(img, b0.right, b0.bottom + 1), s.separatorColour);
    EXPECT_NE(PixelAt(img, b0.right, b0.bottom), s.separatorColour);
    // One triangle per visible channel at the selected sample.
    for (int c : {0, 1, 2, 3, 6, 7}) {
        // This checks the computed layout and not pixels: the selected sample must have a position
        // in every visible channel. Channels 4 and 5 are missing from the list because they are
        // hidden.
        const CurveLayout curve = s.ComputeCurve(c);
        ASSERT_TRUE(curve.selectedReached) << c;
    }
}

// ---- Rows of y min and y max -------------------------------------------------------------

TEST(TrendRender, YMinOnTheLastRowAndYMaxOnTheTopRow) {
    CTrendWave w;
    w.resize(600, 400);
    w.EnableRefresh(false);
    test::FillChart(w, 3, 101, [](int c, int) { return c == 0 ? 0.0f : c == 1 ? 8.0f : 0.8f; });
    w.SetChannelRange(0, 0.0f, 8.0f);
    w.SetChannelRange(1, 0.0f, 8.0f);
    // Neither 0.2 nor 0.8 has an exact binary form. This range shows that rounding does not push
    // the maximum off the top row, which the exact range 0..8 could not reveal.
    w.SetChannelRange(2, 0.2f, 0.8f);
    w.SetXRange(0, 100);
    w.SetXSpan(100);
    w.SetStacked(true);
    w.ShowAxisTitles(false);
    w.EnableRefresh(true);
    const QImage& img = w.Image();
    WritePng(img, "ymin_ymax_rows");
    const TrendState& s = w.State();
    const Rect b0 = s.channels[0].band;
    const Rect b1 = s.channels[1].band;
    const Rect b2 = s.channels[2].band;
    for (int x = s.plotRect.left + 10; x < s.plotRect.right - 10; x += 37) {
        // The band's bottom is exclusive, so bottom - 1 is its last row. The neighbouring row is
        // checked as well, to prove that the flat curve is one pixel thick and not merely touching
        // the edge.
        EXPECT_EQ(PixelAt(img, x, b0.bottom - 1), s.channels[0].colour) << x;
        EXPECT_NE(PixelAt(img, x, b0.bottom - 2), s.channels[0].colour) << x;
        EXPECT_EQ(PixelAt(img, x, b1.top), s.channels[1].colour) << x;
        EXPECT_NE(PixelAt(img, x, b1.top + 1), s.channels[1].colour) << x;
        EXPECT_EQ(PixelAt(img, x, b2.top), s.channels[2].colour) << x;
    }
}

// ---- Grid lines -------------------------------------------------------------------------

TEST(TrendRender, GridLinesStrictlyInsideThePlot) {
    CTrendWave w;
    // The margins take 129 pixels of the width, so the plot is 501 wide. Its 500 pixel steps over
    // a span of 100 give 5 pixels per unit, and the default ticks every 10 units fall 50 pixels
    // apart.
    w.resize(501 + 129, 300);
    w.EnableRefresh(false);
    test::FillChart(w, 1, 101, [](int, int) { return 0.0f; });
    w.SetXRange(0, 100);
    w.SetXSpan(100);
    w.ShowChannel(0, false); // no curve: the frame and the axes only
    w.EnableRefresh(true);
    const QImage& img = w.Image();
    WritePng(img, "grid_lines");
    const TrendState& s = w.State();
    // The fixed offsets below hold only for this width, so the test stops here if the margins
    // change.
    ASSERT_EQ(s.plotWidth, 501);
    const int L = s.plotRect.left;
    const int T = s.plotRect.top;
    for (int i = 1; i < 10; ++i) {
        EXPECT_EQ(PixelAt(img, L + 50 * i, T), s.gridColour) << i;
        EXPECT_EQ(PixelAt(img, L + 50 * i, T + 2), s.gridColour) << i;
        EXPECT_EQ(PixelAt(img, L + 50 * i, T + 1), 0xFFFFFFu) << i; // dotted
    }
    EXPECT_EQ(PixelAt(img, L, T), 0xFFFFFFu);       // tick 0 lies on plot left
    EXPECT_EQ(PixelAt(img, L + 500, T), 0xFFFFFFu); // tick 100 is the last value
    // Horizontal grid of the default axis (-200..200 by 20): dotted at every second column.
    const YAxisLayout axis = s.ComputeYAxes()[0];
    // The scale has 21 ticks, so index 10 is the middle one, with value 0. The samples are 0 too,
    // but the hidden channel draws no curve over this row.
    const YTick& mid = axis.ticks[10];
    ASSERT_TRUE(mid.gridLine);
    EXPECT_EQ(PixelAt(img, L + 2, mid.row), s.gridColour);
    EXPECT_EQ(PixelAt(img, L + 3, mid.row), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(img, L + 1, s.CurveArea().bottom - 1), 0xFFFFFFu);
    // No visible channel: the legend row above the plot is not drawn, only the top strip.
    EXPECT_EQ(CountOther(img, {L - 1, 0, s.plotRect.right + 1, T - 2}, s.outerColour), 0);
    // But the axes are: x labels below and y labels left of the plot.
    EXPECT_GT(CountDark(img, {0, T, L - 2, s.plotRect.bottom}), 50);
    EXPECT_GT(CountDark(img, {L, s.plotRect.bottom + 2, s.plotRect.right, img.height()}), 50);
}

// ---- Labels -----------------------------------------------------------------------------

TEST(TrendRender, TrimmedLabelsStayInTheirRectangles) {
    CTrendWave w;
    w.resize(600, 400);
    w.EnableRefresh(false);
    test::FillChart(w, 2, 11, [](int c, int i) { return c == 0 ? i * 0.2f : 20.0f + i; });
    w.SetXRange(0, 10);
    w.SetXSpan(10);
    w.SetChannelRange(0, 0, 2);
    w.SetChannelTickStep(0, 0.5f); // "%g": 0.5
    w.SetChannelRange(1, 0, 40);
    w.SetChannelTickStep(1, 20.0f);
    // Two decimals would give "20.00", and the trailing zeros are dropped before the label
    // rectangle is sized.
    w.SetAxisDecimals(1, 2); // 20.00 -> 20
    w.SetDualAxis(true);
    w.SetAxisChannel(0, 0);
    w.SetAxisChannel(1, 1);
    w.EnableRefresh(true);
    const QImage& img = w.Image();
    WritePng(img, "label_trimming");
    const TrendState& s = w.State();
    const std::vector<YAxisLayout> axes = s.ComputeYAxes();
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_EQ(axes[0].ticks[1].text, QStringLiteral("0.5"));
    EXPECT_EQ(axes[1].ticks[1].text, QStringLiteral("20"));
    const Rect r = axes[1].ticks[1].labelRect;
    // Two characters of 7 pixels each make 14. The untrimmed text would need 35, and the 30 pixels
    // checked to the right cover the 21 it would add.
    EXPECT_EQ(r.Width(), 2 * 7);
    EXPECT_GT(CountNear(img, r, s.channels[1].colour, 100), 5);
    // Nothing of a longer text beyond the trimmed label's rectangle.
    EXPECT_EQ(CountOther(img, {r.right + 1, r.top, r.right + 30, r.bottom}, s.outerColour), 0);
}

TEST_F(TimeZoneUtc, TwoLineTimeLabel) {
    CTrendWave w;
    w.resize(700, 360);
    w.EnableRefresh(false);
    test::FillChart(w, 1, 7, [](int, int i) { return i * 10.0f; });
    for (int i = 0; i < 7; ++i) {
        w.SetSampleX(i, 1797199800 + 60 * i);
    }
    w.SetTimeLabels(true, QStringLiteral("%d/%m/%y %H:%M:%S"));
    w.SetXLabelLines(2);
    w.SetXRange(0, 6);
    w.SetXSpan(6);
    w.SetXTickStep(2.0f);
    w.EnableRefresh(true);
    const QImage& img = w.Image();
    WritePng(img, "two_line_time_labels");
    const XAxisLayout axis = w.State().ComputeXAxis();
    // A range of 0..6 with step 2 has ticks at 0, 2, 4 and 6. Tick 1 is therefore sample 2, two
    // minutes after the start, which gives 22:12:00.
    ASSERT_EQ(axis.ticks.size(), 4u);
    const XTick& t = axis.ticks[1];
    EXPECT_EQ(t.upperLine, QStringLiteral("22:12:00"));
    EXPECT_EQ(t.lowerLine, QStringLiteral("13/12/26"));
    const Rect& r = t.labelRect;
    const int half = (r.top + r.bottom) / 2;
    EXPECT_GT(CountDark(img, {r.left, r.top, r.right, half}), 15);    // upper line
    EXPECT_GT(CountDark(img, {r.left, half, r.right, r.bottom}), 15); // lower line
}

TEST(TrendRender, OverlappingLabelsOnlyFirstAndLast) {
    CTrendWave w;
    // The plot is 331 pixels wide and a step of 10 over 1000 asks for 101 labels. That leaves
    // about 3.3 pixels for each, so they must overlap.
    w.resize(331 + 129, 300);
    w.EnableRefresh(false);
    test::FillChart(w, 1, 1001, [](int, int) { return 0.0f; });
    w.SetXRange(0, 1000);
    w.SetXSpan(1000);
    w.SetXTickStep(10.0f);
    w.EnableRefresh(true);
    const QImage& img = w.Image();
    WritePng(img, "overlapping_labels");
    const TrendState& s = w.State();
    const XAxisLayout axis = s.ComputeXAxis();
    ASSERT_TRUE(axis.overlap);
    const Rect first = axis.ticks.front().labelRect;
    const Rect last = axis.ticks.back().labelRect;
    EXPECT_GT(CountDark(img, first), 5);
    EXPECT_GT(CountDark(img, last), 5);
    EXPECT_EQ(CountDark(img, {first.right + 2, first.top, last.left - 2, first.bottom}), 0);
}

// ---- Curves, triangle, legend -------------------------------------------------------------

TEST(TrendRender, SelectedSampleTriangle) {
    CTrendWave w;
    w.resize(600, 400);
    w.EnableRefresh(false);
    // The channels lie on different rows, so neither triangle covers the other.
    test::FillChart(w, 2, 101, [](int c, int) { return c == 0 ? 0.0f : 100.0f; });
    w.SetXRange(0, 100);
    w.SetXSpan(100);
    w.EnableRefresh(true);
    w.SelectSample(40);
    const QImage& img = w.Image();
    WritePng(img, "selected_triangle");
    const TrendState& s = w.State();
    for (int c = 0; c < 2; ++c) {
        const CurveLayout curve = s.ComputeCurve(c);
        ASSERT_TRUE(curve.selectedReached);
        const Point p = curve.selected;
        // The triangle is drawn in half the channel's colour. The shift acts on the whole value,
        // so 0x0080FF becomes 0x00407F, and the lowest bit of a component moves into the one below
        // it.
        const ColourRef tc = s.channels[c].colour >> 1;
        EXPECT_EQ(PixelAt(img, p.x, p.y), tc);     // apex
        EXPECT_EQ(PixelAt(img, p.x, p.y - 5), tc); // inside: solid
        EXPECT_EQ(PixelAt(img, p.x - 3, p.y - 7), tc);
        EXPECT_EQ(PixelAt(img, p.x + 3, p.y - 7), tc);
        // The triangle stands on its apex, with its flat side eight rows above the sample and four
        // pixels wide to each side there. The check at five pixels proves that it is no wider.
        EXPECT_EQ(PixelAt(img, p.x - 4, p.y - 8), tc); // corner
        EXPECT_NE(PixelAt(img, p.x - 5, p.y - 8), tc);
    }
    // Deselecting removes the triangle.
    w.SelectSample(-1);
    const CurveLayout curve = w.State().ComputeCurve(0);
    // All 101 samples are visible, so point 40 is sample 40. Five rows up is inside the old
    // triangle but off the flat curve.
    EXPECT_NE(PixelAt(w.Image(), curve.points[40].x, curve.points[40].y - 5),
              s.channels[0].colour >> 1);
}

TEST(TrendRender, ChannelWithoutNameShowsItsNumber) {
    CTrendWave w;
    w.resize(600, 400);
    w.EnableRefresh(false);
    test::FillChart(w, 2, 11, [](int c, int i) { return c * 10.0f + i; });
    w.SetXRange(0, 10);
    w.SetXSpan(10);
    w.SetChannelName(1, QStringLiteral("Humi"), QStringLiteral("%RH"));
    w.EnableRefresh(true);
    const QImage& img = w.Image();
    WritePng(img, "legend_channel_number");
    const TrendState& s = w.State();
    const Rect box = s.channels[0].legendNameBox;
    ASSERT_FALSE(box.IsEmpty());
    EXPECT_GE(box.Width(), 4 + 5); // sized for the "1" it shows
    EXPECT_GT(CountNear(img, box, s.channels[0].colour, 100), 3);
    // The outline lies just outside the box: at left - 1 here, and at the exclusive right edge for
    // the value box below.
    EXPECT_EQ(PixelAt(img, box.left - 1, box.top + 3), kBoxOutline); // outlined
    // The value boxes are white with a black outline and the text in black.
    const Rect v = s.channels[1].legendValueBox;
    EXPECT_EQ(PixelAt(img, v.right, v.top + 3), kBoxOutline);
    EXPECT_GT(CountDark(img, v), 5);
}

TEST(TrendRender, AlarmLineSolidOnItsRow) {
    CTrendWave w;
    w.resize(600, 400);
    w.EnableRefresh(false);
    // The curve stays at -150, well away from the alarm rows at 50 and 100, so it cannot cover any
    // of their pixels.
    test::FillChart(w, 1, 11, [](int, int) { return -150.0f; });
    w.SetXRange(0, 10);
    w.SetXSpan(10);
    const float values[2] = {50.0f, 100.0f};
    const ColourRef colours[2] = {0x6414DC, 0x6478DC};
    const int styles[2] = {kPenSolid, kPenDash};
    w.SetAlarmLines(0, values, colours, styles);
    w.EnableAlarmLines(0, true, true);
    w.EnableRefresh(true);
    const QImage& img = w.Image();
    WritePng(img, "alarm_lines");
    const TrendState& s = w.State();
    const Rect b = s.channels[0].band;
    const int y0 = s.RowOf(0, 50.0);
    // A solid line must own every pixel of its row, including those where vertical grid lines
    // cross it.
    EXPECT_EQ(CountColour(img, {b.left, y0, b.right, y0 + 1}, 0x6414DC), b.Width());
    const int y1 = s.RowOf(0, 100.0);
    const int dashed = CountColour(img, {b.left, y1, b.right, y1 + 1}, 0x6478DC);
    // The dashes must cover more than half of the row but leave gaps.
    EXPECT_GT(dashed, b.Width() / 2);
    EXPECT_LT(dashed, b.Width());
}

TEST(TrendRender, StackedTitlesInTheLeftMargin) {
    CTrendWave w;
    w.resize(600, 400);
    w.EnableRefresh(false);
    test::FillChart(w, 2, 101,
                    [](int c, int i) { return static_cast<float>(100 * std::sin(i / (c + 5.0))); });
    w.SetChannelName(0, QStringLiteral("Temp"), QStringLiteral("C"));
    w.SetChannelName(1, QStringLiteral("Humi"), QStringLiteral("%RH"));
    w.SetXRange(0, 100);
    w.SetXSpan(100);
    w.SetMarkerRadius(3);
    w.SetStacked(true);
    w.EnableRefresh(true);
    const QImage& img = w.Image();
    WritePng(img, "stacked_titles_markers");
    const TrendState& s = w.State();
    for (int c = 0; c < 2; ++c) {
        const Rect& b = s.channels[c].band;
        const int mid = (b.top + b.bottom) / 2;
        // The area is 18 by 20 pixels, 360 in all, around the middle of the band. Over 100 of them
        // must be title background, with the rest left for the letters.
        EXPECT_GT(CountColour(img, {2, mid - 10, 20, mid + 10}, kTitleBackground), 100) << c;
        EXPECT_GT(CountNear(img, {2, b.top, 20, b.bottom}, s.channels[c].colour, 100), 10);
    }
}

TEST(TrendRender, StackedChartLeavesNothingOfAnEarlierPicture) {
    CTrendWave w;
    w.resize(600, 400);
    w.EnableRefresh(false);
    test::FillChart(w, 2, 1001, [](int c, int i) { return static_cast<float>(c * 10 + i % 7); });
    w.SetXRange(0, 1000);
    w.SetXSpan(100); // the scroll bar shows below the bands
    const ColourRef earlier = Rgb(0x12, 0x34, 0x56);
    w.SetPlotBackground(earlier);
    w.EnableRefresh(true);
    // The rectangle is copied, not referenced, because switching to stacked may lay the chart out
    // anew. Both counts must look at the same pixels.
    const Rect plot = w.State().plotRect;
    // Without this check the final count of zero would prove nothing, as the colour might never
    // have been drawn.
    ASSERT_GT(CountColour(w.Image(), plot, earlier), 0);

    w.SetStacked(true);
    w.SetPlotBackground(Rgb(0, 0, 255));
    WritePng(w.Image(), "stacked_after_plain");
    EXPECT_EQ(CountColour(w.Image(), plot, earlier), 0);
}

TEST(TrendRender, MarkerCirclesAroundSamples) {
    CTrendWave w;
    // The plot is 401 pixels wide and spans 10 samples, so neighbouring samples are 40 pixels
    // apart.
    w.resize(401 + 129, 300);
    w.EnableRefresh(false);
    test::FillChart(w, 1, 11, [](int, int) { return 0.0f; });
    w.SetXRange(0, 10);
    w.SetXSpan(10);
    w.SetMarkerRadius(3);
    w.EnableRefresh(true);
    const QImage& img = w.Image();
    WritePng(img, "markers");
    const TrendState& s = w.State();
    const int y = s.RowOf(0, 0.0);
    const int x = s.plotRect.left + 40; // sample 1
    // The curve is flat on row y, so a pixel of its colour three rows above or below can only come
    // from the marker circle.
    EXPECT_EQ(PixelAt(img, x, y - 3), s.channels[0].colour);
    EXPECT_EQ(PixelAt(img, x, y + 3), s.channels[0].colour);
    const int x0 = s.plotRect.left; // the first sample has no marker
    EXPECT_NE(PixelAt(img, x0, y + 3), s.channels[0].colour);
}

// ---- Paint and focus ----------------------------------------------------------------------

TEST(TrendRender, PaintingCopiesTheImage) {
    CTrendWave w;
    w.resize(500, 300);
    test::FillChart(w, 1, 11, [](int, int i) { return i * 10.0f; });
    w.SetXRange(0, 10);
    w.SetXSpan(10);
    // QImage treats pictures of different formats as unequal, so the grab is converted first. The
    // whole range is in view, so no scroll bar covers part of the chart.
    const QImage shown = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, w.Image());
    QImage printed(w.size(), QImage::Format_RGB32);
    printed.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is compared.
        QPainter p(&printed);
        w.PrintTo(p);
    }
    EXPECT_EQ(printed, w.Image());
}

TEST(TrendRender, TinyPlotIsNotPainted) {
    CTrendWave w;
    // The width of 21 is under the minimum plot size, which is enough on its own to stop the
    // painting.
    w.resize(150, 80); // plot 21 x 33
    test::FillChart(w, 1, 11, [](int, int i) { return i * 10.0f; });
    w.SetXRange(0, 10);
    w.SetXSpan(10);
    const QImage shown = w.grab().toImage();
    const QColor window = w.palette().window().color();
    EXPECT_EQ(shown.pixelColor(60, 40).rgb(), window.rgb());
    // The image itself is still rendered at this size; only copying it to the window is skipped.
    EXPECT_NE(w.Image().pixelColor(60, 40).rgb(), window.rgb());
}

TEST(TrendRender, FocusRings) {
    CTrendWave w;
    w.resize(500, 300);
    test::FillChart(w, 1, 11, [](int, int i) { return i * 10.0f; });
    w.SetXRange(0, 10);
    w.SetXSpan(10);
    const TrendState& s = w.State();
    const Rect r1 = s.plotRect.Inflated(1);
    const Rect r2 = s.plotRect.Inflated(2);
    // The focus colour is the frame colour with extra bits set. Both rings take it on focus: the
    // frame itself and the ring outside it, which otherwise has the outer colour.
    const ColourRef focus = s.frameColour | kFocusBits;
    EXPECT_EQ(PixelAt(w.Image(), r1.left, 100), s.frameColour);
    EXPECT_EQ(PixelAt(w.Image(), r2.left, 100), s.outerColour);
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    // sendEvent delivers the event before it returns, so the image can be read at once and the
    // test needs no shown window.
    QApplication::sendEvent(&w, &in);
    WritePng(w.Image(), "focus_rings");
    EXPECT_EQ(PixelAt(w.Image(), r1.left, 100), focus);
    EXPECT_EQ(PixelAt(w.Image(), r2.left, 100), focus);
    EXPECT_EQ(PixelAt(w.Image(), r2.right - 1, r2.bottom - 1), focus);
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(&w, &out);
    EXPECT_EQ(PixelAt(w.Image(), r1.left, 100), s.frameColour);
    EXPECT_EQ(PixelAt(w.Image(), r2.left, 100), s.outerColour);
}

TEST(TrendRender, RefreshDisabledDoesNotRender) {
    CTrendWave w;
    w.resize(500, 300);
    test::FillChart(w, 1, 11, [](int, int i) { return i * 10.0f; });
    w.SetXRange(0, 10);
    w.SetXSpan(10);
    // This must be a copy, since a reference to the widget's image would later be compared with
    // itself.
    const QImage before = w.Image();
    w.EnableRefresh(false);
    w.SetChannelColor(0, 0x00FF00);
    w.SetPlotBackground(0x000000);
    EXPECT_EQ(w.Image(), before);
    // Turning refresh on again is enough to render the colour changes made in the meantime.
    w.EnableRefresh(true);
    EXPECT_NE(w.Image(), before);
    EXPECT_EQ(PixelAt(w.Image(), w.State().plotRect.left + 5, w.State().plotRect.top + 5),
              0x000000u);
}

} // namespace
} // namespace velmora::trend
