// What a host does to the chart that it must survive: a plot narrower than its margins, a
// storage that shrinks under an old visible window, and sample values that are not numbers.
#include "trend_test_util.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora::trend {
namespace {

using test::ClientForPlot;
using test::CountColour;
using test::FillChart;
using test::FillState;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Sizes whose plot is below 32 pixels one way or both, down to narrower than the margins
// (a chart of 127 pixels with titles, the 100 x 30 of a widget not laid out yet).
TEST(TrendRobustness, PlotTooSmallIsNotPaintedAndDoesNotAbort) {
    const QSize sizes[] = {{127, 300}, {100, 30}, {1, 1}, {200, 60}, {128 + 20, 300}};
    for (const QSize& size : sizes) {
        CTrendWave w(nullptr, 711);
        w.resize(size);
        FillChart(w, 2, 500, [](int c, int i) { return static_cast<float>(c * 10 + i % 50); });
        w.SetXRange(0, 499);
        w.SetXSpan(100);
        w.SetMarkerRadius(3);
        w.SelectSample(40);
        w.EnableRefresh(true);
        const TrendState& s = w.State();
        const bool tooSmall = s.plotWidth < kMinPlotPixels || s.plotHeight < kMinPlotPixels;
        EXPECT_TRUE(tooSmall) << size.width() << "x" << size.height();
        EXPECT_TRUE(s.ComputeCurve(0).points.empty());
        // Painting the window shows nothing of the chart.
        QImage shot(size, QImage::Format_RGB32);
        shot.fill(Qt::white);
        QPainter p(&shot);
        w.PrintTo(p);
        p.end();
        EXPECT_EQ(CountColour(shot, {0, 0, size.width(), size.height()}, 0xFFFFFF),
                  size.width() * size.height());
    }
}

// After SetStorage shrinks the samples, every read of a render stays inside the new arrays:
// the visible window no longer names samples that are gone.
TEST(TrendRobustness, ShrinkingStorageUnderAnOldWindowStaysInBounds) {
    for (bool timeLabels : {false, true}) {
        CTrendWave w(nullptr, 711);
        w.resize(800, 400);
        w.SetTimeLabels(timeLabels, QStringLiteral("%d/%m/%y %H:%M:%S"));
        FillChart(w, 3, 5000, [](int, int i) { return static_cast<float>(i % 90); });
        w.SetXRange(0, 4999);
        w.SetXSpan(2000);
        w.SelectSample(4000); // scrolls the window to the end
        w.EnableRefresh(true);
        ASSERT_GT(w.State().firstVisible, 100);
        const int types[kMaxChannels] = {3, 3, 3, 3, 3, 3, 3, 3};
        ASSERT_TRUE(w.SetStorage(3, 10, types));
        const TrendState& s = w.State();
        EXPECT_LE(s.firstVisible + s.visibleCount, s.sampleCount) << timeLabels;
        w.EnableRefresh(true); // renders with the old window still set
        const CurveLayout curve = s.ComputeCurve(0);
        EXPECT_LE(curve.points.size(), 10u);
        EXPECT_EQ(s.XArrayAt(5000), 0);
        // Shrinking to nothing leaves nothing to draw.
        ASSERT_TRUE(w.SetStorage(3, 0, types));
        w.EnableRefresh(true);
        EXPECT_EQ(w.State().visibleCount, 0);
    }
}

// A sample that is not a finite number is left out: no point of the curve, no spike to the
// band's top, and SelectSample on it does not move the range into NaN.
TEST(TrendRobustness, NonFiniteSamplesArePassedOver) {
    for (float bad : {kNaN, kInf, -kInf}) {
        TrendState s;
        FillState(s, 1, 21, [bad](int, int i) { return i == 10 ? bad : 50.0f; });
        s.SetChannelRange(0, 0, 100);
        s.Layout(ClientForPlot(400, 200));
        s.SetXRange(0, 20);
        s.SetXSpan(20);
        const CurveLayout curve = s.ComputeCurve(0);
        EXPECT_EQ(curve.points.size(), 20u) << bad;
        for (const Point& p : curve.points)
            EXPECT_EQ(p.y, s.RowOf(0, 50.0)) << bad;

        s.SelectSample(10);
        EXPECT_EQ(s.channels[0].yMin, 0.0f) << bad;
        EXPECT_EQ(s.channels[0].yMax, 100.0f) << bad;
        // A selected non-finite sample draws no triangle: it has no row.
        EXPECT_FALSE(s.ComputeCurve(0).selectedReached) << bad;
    }
}

// The rendered picture has no line of the curve's colour reaching the band's top row.
TEST(TrendRobustness, NonFiniteSampleDrawsNoSpike) {
    CTrendWave w(nullptr, 711);
    w.resize(600, 300);
    FillChart(w, 1, 41, [](int, int i) { return i == 20 ? kNaN : 30.0f; });
    w.SetChannelColor(0, 0x0000FF);
    w.SetChannelRange(0, 0, 100);
    w.SetXRange(0, 40);
    w.SetXSpan(40);
    w.SelectSample(20);
    w.EnableRefresh(true);
    const TrendState& s = w.State();
    const Rect upper{s.plotRect.left, s.plotRect.top, s.plotRect.right, s.RowOf(0, 30.0) - 2};
    EXPECT_EQ(CountColour(w.Image(), upper, 0x0000FF), 0);
    EXPECT_GT(CountColour(w.Image(), s.CurveArea(), 0x0000FF), 100);
}

// A chart that breaks at gaps draws no line across a stretch of non-numbers: the curve
// stops before it and starts again after it, and passing over stays the default.
TEST(TrendRobustness, BreakAtGapsStopsTheCurve) {
    for (bool breaks : {false, true}) {
        TrendState s;
        FillState(s, 1, 41, [](int, int i) { return i >= 15 && i < 25 ? kNaN : 50.0f; });
        s.SetBreakAtGaps(breaks);
        s.SetChannelRange(0, 0, 100);
        s.Layout(ClientForPlot(400, 200));
        s.SetXRange(0, 40);
        s.SetXSpan(40);
        const CurveLayout curve = s.ComputeCurve(0);
        EXPECT_EQ(curve.points.size(), 31u);
        EXPECT_EQ(curve.runStarts,
                  breaks ? std::vector<std::size_t>{15} : std::vector<std::size_t>{});
        // The readout of a gap shows no value (not "nan").
        s.ComposeLegendTexts(20);
        EXPECT_EQ(s.readoutTexts[1].trimmed(), QString());
        s.ComposeLegendTexts(5);
        EXPECT_EQ(s.readoutTexts[1].trimmed(), QStringLiteral("50"));
    }
    CTrendWave w(nullptr, 711);
    w.resize(600, 300);
    FillChart(w, 1, 41, [](int, int i) { return i >= 15 && i < 25 ? kNaN : 30.0f; });
    w.SetBreakAtGaps(true);
    w.SetChannelColor(0, 0x0000FF);
    w.SetChannelRange(0, 0, 100);
    w.SetXRange(0, 40);
    w.SetXSpan(40);
    w.EnableRefresh(true);
    const TrendState& st = w.State();
    const int left = st.ColumnOfX(16) + 2;
    const int right = st.ColumnOfX(23) - 2;
    EXPECT_EQ(
        CountColour(w.Image(), Rect{left, st.plotRect.top, right, st.plotRect.bottom}, 0x0000FF),
        0);
    EXPECT_GT(CountColour(w.Image(), st.CurveArea(), 0x0000FF), 100);
}

} // namespace
} // namespace velmora::trend
