// Interaction through simulated events: the crosshair and legend readout, double-click
// notifications, the scroll bar and resizing.
#include "trend_test_util.h"
#include "trend_wave.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <vector>

namespace velmora::trend {
namespace {

using test::DoubleClick;
using test::MouseMove;
using test::PixelAt;
using test::WritePng;

// A chart with 11 samples 10 pixels apart (plot width 101), values i x 10.
class CursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The plot is 129 pixels narrower than the widget; the assertion on plotWidth below guards
        // the 10 pixels per sample on which the tests' offsets from L rest.
        w.resize(101 + 129, 300);
        // Rendering is held back while the chart is set up, then done with all settings in place.
        w.EnableRefresh(false);
        test::FillChart(w, 2, 11, [](int c, int i) { return c == 0 ? i * 10.0f : 150.0f - i; });
        w.SetChannelRange(0, 0, 100);
        w.SetChannelRange(1, 100, 160);
        w.SetXRange(0, 10);
        w.SetXSpan(10);
        w.EnableDoubleClickNotify(true);
        w.EnableRefresh(true);
        w.show();
        ASSERT_EQ(w.State().plotWidth, 101);
        L = w.State().plotRect.left;
        T = w.State().plotRect.top;
    }
    CTrendWave w{nullptr, 711};
    int L = 0;
    int T = 0;
};

TEST_F(CursorTest, CrosshairDrawnTwiceRestoresTheImage) {
    // A copy of the state and deep copies of the image, so that drawing here leaves the widget as
    // it is.
    TrendState state = w.State();
    QImage image = w.Image().copy();
    const QImage before = image.copy();
    TrendRenderer renderer;
    renderer.DrawCrosshair(state, image, L + 30, T + 40);
    EXPECT_NE(image, before);
    EXPECT_EQ(state.cursor, (Point{L + 30, T + 40}));
    // The lines are combined with the image by XOR, so the same position drawn a second time
    // cancels the first. This is how a crosshair is taken away without a saved background.
    const Point prev = renderer.DrawCrosshair(state, image, L + 30, T + 40);
    EXPECT_EQ(prev, (Point{L + 30, T + 40}));
    EXPECT_EQ(image, before);
    renderer.DrawCrosshair(state, image, -1, -1); // nothing to draw
    EXPECT_EQ(image, before);
}

TEST_F(CursorTest, MouseMoveDrawsTheCrosshairAndUpdatesTheLegend) {
    const QImage before = w.Image().copy();
    // Offset 33 belongs to sample 3, which owns offsets 30 to 39; the crosshair goes to that
    // sample's own column, 30.
    MouseMove(&w, L + 33, T + 50);
    const TrendState& s = w.State();
    EXPECT_EQ(s.cursor, (Point{L + 30, -1})); // sample 3; not stacked: no row
    EXPECT_EQ(s.readoutSample, 3);
    EXPECT_EQ(s.cursorChannel, -1);
    EXPECT_EQ(s.readoutTexts[1], QStringLiteral("30 "));
    WritePng(w.Image(), "crosshair_vertical");
    // XOR with 0x7F8080: white becomes 0x807F7F along the column, and no horizontal line.
    const int row = T + 50;
    EXPECT_EQ(PixelAt(w.Image(), L + 30, row), PixelAt(before, L + 30, row) ^ kCrosshairColour);
    EXPECT_EQ(PixelAt(w.Image(), L + 30, T + 51),
              PixelAt(before, L + 30, T + 51) ^ kCrosshairColour);
    EXPECT_EQ(PixelAt(w.Image(), L + 60, row), PixelAt(before, L + 60, row));
    const QImage afterFirst = w.Image().copy();
    // Along the same sample's columns nothing changes.
    MouseMove(&w, L + 36, T + 80);
    MouseMove(&w, L + 39, T + 20);
    EXPECT_EQ(w.Image(), afterFirst);
    // Crossing into the next sample moves the crosshair and the readout.
    MouseMove(&w, L + 40, T + 20);
    EXPECT_EQ(w.State().cursor, (Point{L + 40, -1}));
    EXPECT_EQ(w.State().readoutTexts[1], QStringLiteral("40 "));
    // The old column has its former colours again: the line at 30 was taken away by a second XOR
    // when the crosshair moved to 40.
    EXPECT_EQ(PixelAt(w.Image(), L + 30, row), PixelAt(before, L + 30, row));
}

TEST_F(CursorTest, LeavingTheCurveAreaRemovesTheCrosshairAndKeepsTheLegend) {
    const QImage before = w.Image().copy();
    MouseMove(&w, L + 73, T + 50);
    EXPECT_EQ(w.State().readoutSample, 7);
    MouseMove(&w, L - 10, T + 50); // left of the plot
    EXPECT_EQ(w.State().cursor, (Point{-1, -1}));
    EXPECT_EQ(w.State().readoutSample, 7);
    EXPECT_EQ(w.State().readoutTexts[1], QStringLiteral("70 "));
    // Everything below the legend row is as before.
    const QImage after = w.Image();
    // Above this row are the legend texts, which keep the readout of sample 7 and so differ from
    // the first image.
    const int legendBottom = w.State().plotRect.top - 2;
    for (int y = legendBottom; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            ASSERT_EQ(after.pixel(x, y), before.pixel(x, y)) << x << "," << y;
        }
    }
}

TEST_F(CursorTest, StackedCrosshairRowIsTheValueRowClampedIntoTheBand) {
    w.SetStacked(true);
    // A reference to the live state, so each MouseMove below shows up in s, while b0 and b1 are
    // copies.
    const TrendState& s = w.State();
    const Rect b0 = s.channels[0].band;
    const Rect b1 = s.channels[1].band;
    const QImage before = w.Image().copy();
    MouseMove(&w, L + 51, b0.top + 3);
    EXPECT_EQ(s.cursorChannel, 0);
    // The mouse is 3 rows below the band's top, yet the crosshair row is that of the value 50 of
    // sample 5: the mouse's row only picks the band.
    EXPECT_EQ(s.cursor, (Point{L + 50, s.RowOf(0, 50.0)}));
    const QImage img = w.Image();
    WritePng(img, "crosshair_stacked");
    const int y = s.cursor.y;
    // The horizontal line runs across the plot (XOR against the white band).
    EXPECT_EQ(PixelAt(img, L + 5, y), PixelAt(before, L + 5, y) ^ kCrosshairColour);
    EXPECT_EQ(PixelAt(img, L + 95, y), PixelAt(before, L + 95, y) ^ kCrosshairColour);
    // Band 1: the value 145 is inside 100..160.
    MouseMove(&w, L + 51, b1.bottom - 2);
    EXPECT_EQ(s.cursorChannel, 1);
    EXPECT_EQ(s.cursor.y, s.RowOf(1, 145.0));
    // Out of range values are clamped into the band.
    w.SetChannelRange(1, 0, 50);
    MouseMove(&w, L + 61, b1.bottom - 2);
    // Offset 61 is sample 6 with the value 150 - 6 = 144, above the new maximum of 50, so the row
    // stops at the band's top.
    EXPECT_EQ(s.cursor.y, s.channels[1].band.top);
}

TEST_F(CursorTest, NoSamplesOrTinyPlotIgnoresTheMouse) {
    w.SetStorage(2, 0);
    w.SetXRange(0, 10);
    w.SetXSpan(10);
    const QImage before = w.Image().copy();
    MouseMove(&w, L + 33, T + 50);
    EXPECT_EQ(w.Image(), before);
    EXPECT_EQ(w.State().cursor, (Point{-1, -1}));
}

TEST_F(CursorTest, FullRenderClearsTheCursor) {
    MouseMove(&w, L + 33, T + 50);
    ASSERT_NE(w.State().cursor, (Point{-1, -1}));
    // A full render wipes the crosshair off the image, so the stored cursor must be dropped with
    // it. If it stayed, the next move would XOR the old position to remove a line that is no
    // longer there and so draw one.
    w.SetPlotBackground(0xEEEEEE);
    EXPECT_EQ(w.State().cursor, (Point{-1, -1}));
    // The next move draws it again.
    MouseMove(&w, L + 53, T + 50);
    EXPECT_EQ(w.State().cursor, (Point{L + 50, -1}));
}

TEST_F(CursorTest, DoubleClicksNotifyOncePerPairSynchronously) {
    std::vector<TrendNotify> seen;
    // -2 means that no notification came, since -1 is a valid value for no selection.
    int selectedDuringNotify = -2;
    QObject::connect(&w, &CTrendWave::Notify, [&](const TrendNotify& n) {
        seen.push_back(n);
        selectedDuringNotify = w.State().selectedSample;
    });
    DoubleClick(&w, L + 33, T + 50);
    ASSERT_EQ(seen.size(), 1u); // sent before the call returned
    EXPECT_EQ(seen[0].hwndFrom, &w);
    EXPECT_EQ(seen[0].idFrom, 711u);
    EXPECT_EQ(seen[0].code, TWN_DBLCLICK);
    EXPECT_EQ(seen[0].channel, -1);
    EXPECT_EQ(seen[0].sample, 3);
    // The selection is changed before the signal goes out, so a receiver already finds the new
    // sample in State().
    EXPECT_EQ(selectedDuringNotify, 3);
    EXPECT_EQ(w.State().selectedSample, 3);
    EXPECT_EQ(w.State().cursor, (Point{-1, -1}));
    const CurveLayout c3 = w.State().ComputeCurve(0);
    ASSERT_TRUE(c3.selectedReached);
    const Point p3 = c3.selected;
    // The triangle stands above the sample, from 8 to 3 pixels over its row, so 5 pixels above is
    // inside it; it has the channel's colour shifted right by one.
    EXPECT_EQ(PixelAt(w.Image(), p3.x, p3.y - 5), w.State().channels[0].colour >> 1);

    DoubleClick(&w, L + 37, T + 90); // same sample, same channel
    EXPECT_EQ(seen.size(), 1u);

    DoubleClick(&w, L + 64, T + 50); // another sample
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].sample, 6);
    EXPECT_EQ(w.State().selectedSample, 6);
    WritePng(w.Image(), "double_click_selected");
    // The triangle moved.
    EXPECT_NE(PixelAt(w.Image(), p3.x, p3.y - 5), w.State().channels[0].colour >> 1);
    const Point p6 = w.State().ComputeCurve(0).selected;
    EXPECT_EQ(PixelAt(w.Image(), p6.x, p6.y - 5), w.State().channels[0].colour >> 1);

    DoubleClick(&w, 5, T + 50); // left of the plot: sample -1, once
    DoubleClick(&w, 8, T + 60);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].sample, -1);
    EXPECT_EQ(w.State().selectedSample, -1);
}

TEST_F(CursorTest, StackedDoubleClickCarriesTheChannel) {
    w.SetStacked(true);
    std::vector<TrendNotify> seen;
    QObject::connect(&w, &CTrendWave::Notify, [&](const TrendNotify& n) { seen.push_back(n); });
    const Rect b1 = w.State().channels[1].band;
    DoubleClick(&w, L + 33, b1.top + 4);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].channel, 1);
    EXPECT_EQ(seen[0].sample, 3);
    DoubleClick(&w, L + 33, w.State().channels[0].band.top + 4); // other channel
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].channel, 0);
}

TEST_F(CursorTest, DoubleClickWithoutNotifyOnlyTakesFocus) {
    w.EnableDoubleClickNotify(false);
    int count = 0;
    QObject::connect(&w, &CTrendWave::Notify, [&](const TrendNotify&) { ++count; });
    DoubleClick(&w, L + 33, T + 50);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(w.State().selectedSample, -1);
}

// ---- Scrolling ------------------------------------------------------------------------

class ScrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.resize(600, 300);
        w.EnableRefresh(false);
        test::FillChart(w, 1, 1001, [](int, int i) { return static_cast<float>(i % 50); });
        // x runs from 0 to 1000 with 100 of it in view, so scroll positions go from 0 to 900.
        w.SetXRange(0, 1000);
        w.SetXSpan(100);
        w.SetXTickStep(10);
        w.EnableRefresh(true);
        w.show();
    }
    CTrendWave w;
};

TEST_F(ScrollTest, ScrollBarSitsAtTheBottomOfThePlot) {
    QScrollBar* bar = w.ScrollBar();
    const TrendState& s = w.State();
    ASSERT_TRUE(bar->isVisible());
    // The bar lies inside plotRect and takes its last 16 rows; the bottom is exclusive, so the two
    // end on the same row.
    EXPECT_EQ(bar->geometry(), QRect(s.plotRect.left, s.plotRect.bottom - 16, s.plotWidth, 16));
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 900); // scroll-bar maximum 999 with a page of 100
    EXPECT_EQ(bar->pageStep(), 100);
    EXPECT_EQ(bar->property("controlId").toUInt(), kScrollBarControlId);
    WritePng(w.grab().toImage(), "scroll_bar");
}

TEST_F(ScrollTest, LineStepsAreSpanOver20) {
    QScrollBar* bar = w.ScrollBar();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(w.State().scrollPosition, 5);
    EXPECT_EQ(bar->value(), 5);
    EXPECT_EQ(w.State().firstVisible, 5);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(w.State().scrollPosition, 10);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(w.State().scrollPosition, 0);
    w.SetXSpan(10);
    // 10 / 20 is 0 in whole numbers, and a line step of 0 would leave the arrows without effect.
    EXPECT_EQ(w.State().lineStep, 1); // at least 1
}

TEST_F(ScrollTest, PageRightStopsAtXMaxMinusSpan) {
    QScrollBar* bar = w.ScrollBar();
    // Twenty pages of 100 overshoot the range, so the last steps run against the limit of 900.
    for (int i = 0; i < 20; ++i) {
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    }
    EXPECT_EQ(w.State().scrollPosition, 900);
    EXPECT_EQ(bar->value(), 900);
    EXPECT_EQ(w.State().firstVisible, 900);
    EXPECT_EQ(w.State().visibleCount, 101);
    WritePng(w.Image(), "scrolled_to_the_end");
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(w.State().scrollPosition, 800);
    bar->triggerAction(QAbstractSlider::SliderToMinimum); // other codes: nothing
    EXPECT_EQ(w.State().scrollPosition, 800);
    // triggerAction moves the bar by itself, so the chart has to put the value back for thumb and
    // view to agree.
    EXPECT_EQ(bar->value(), 800);
}

TEST_F(ScrollTest, ScrollingRendersEvenWithRefreshDisabled) {
    w.EnableRefresh(false);
    const QImage before = w.Image().copy();
    w.ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_NE(w.Image(), before);
}

TEST_F(ScrollTest, ClickOnTheRightArrowStepsOneLine) {
    QScrollBar* bar = w.ScrollBar();
    // 4 pixels from the right end is on the arrow button. The release matters too, because a held
    // arrow goes on repeating.
    const int x = bar->width() - 4;
    const int y = bar->height() / 2;
    test::SendMouse(bar, QEvent::MouseButtonPress, x, y, Qt::LeftButton);
    test::SendMouse(bar, QEvent::MouseButtonRelease, x, y, Qt::LeftButton);
    EXPECT_EQ(w.State().scrollPosition, 5);
}

TEST_F(ScrollTest, ThumbDragWithXAbove32767MovesInStepsOfTheScale) {
    w.SetStorage(1, 100);
    w.SetXRange(0, 65534);
    w.SetXSpan(1000);
    QScrollBar* bar = w.ScrollBar();
    // Bar positions are x divided by scrollScale, here 65534 / 32767 = 2, so the bar can only
    // reach every second x: 123 stands for 246 and 124 for 248.
    EXPECT_DOUBLE_EQ(w.State().scrollScale, 2.0);
    bar->setSliderDown(true);
    bar->setSliderPosition(123); // tracking: thumb track
    EXPECT_EQ(w.State().scrollPosition, 246);
    bar->setSliderPosition(124);
    EXPECT_EQ(w.State().scrollPosition, 248);
    bar->setSliderDown(false);
    EXPECT_EQ(bar->value(), 124);
}

TEST_F(ScrollTest, ResizingRelayoutsAndKeepsTheScrollPosition) {
    w.ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    w.ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ASSERT_EQ(w.State().scrollPosition, 200);
    w.SetStacked(true);
    w.resize(800, 500);
    QApplication::processEvents();
    const TrendState& s = w.State();
    EXPECT_EQ(s.clientRect, (Rect{0, 0, 800, 500}));
    EXPECT_EQ(w.Image().size(), QSize(800, 500));
    EXPECT_EQ(s.scrollPosition, 200);
    // With one channel the band fills the plot down to the bar's 16 rows; once the bar is hidden,
    // it reaches the plot's bottom.
    EXPECT_EQ(s.channels[0].band.bottom, s.plotRect.bottom - 16);
    EXPECT_TRUE(w.ScrollBar()->isVisible());
    EXPECT_EQ(w.ScrollBar()->geometry().width(), s.plotWidth);
    WritePng(w.Image(), "resized");
    // A span covering the data hides the scroll bar; the position returns to x min.
    w.SetXSpan(5000);
    EXPECT_FALSE(w.ScrollBar()->isVisible());
    EXPECT_EQ(s.scrollPosition, 0);
    EXPECT_EQ(s.channels[0].band.bottom, s.plotRect.bottom);
}

TEST_F(ScrollTest, SelectSampleMovesTheThumb) {
    w.SelectSample(700);
    // The view moves so that x 700 is 90 units into the window of 100, 700 - 90 = 610, not at its
    // edge.
    EXPECT_EQ(w.State().scrollPosition, 610);
    EXPECT_EQ(w.ScrollBar()->value(), 610);
    EXPECT_EQ(w.State().selectedSample, 700);
}

// The mouse zooms and pans: the wheel the time axis around the pointer, Shift+wheel the value
// axis, a left drag moves the view; a double-click keeps notifying.
class MouseZoomTest : public ScrollTest {
protected:
    void Wheel(int x, int y, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF local(x, y);
        // 120 is Qt's angle delta for one wheel notch, and positive notches zoom in. sendEvent
        // handles the event before it returns and does not take ownership, so a local object will
        // do.
        QWheelEvent event(local, w.mapToGlobal(local), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&w, &event);
    }
    // The x position under a pixel column.
    double XAt(int column) const {
        const TrendState& s = w.State();
        // The inverse of the column formula (x - scroll) x (plotWidth - 1) / span. The cast keeps
        // the fraction that integer division would lose.
        return s.scrollPosition +
               static_cast<double>(column - s.plotRect.left) * s.span / (s.plotWidth - 1);
    }
    int zoomSignals = 0;
};

TEST_F(MouseZoomTest, WheelZoomsTheTimeAxisAroundThePointer) {
    QObject::connect(&w, &CTrendWave::ZoomedByMouse, [this] { ++zoomSignals; });
    w.ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); // x 100..200
    const TrendState& s = w.State();
    // A quarter across the plot, near x 125; off centre, so a zoom around the middle would fail
    // the check.
    const int column = s.plotRect.left + s.plotWidth / 4;
    const double before = XAt(column);
    const QImage image = w.Image().copy();
    Wheel(column, s.plotRect.top + 20, 2); // in
    // Each notch divides the span by 1.25: 100, 80, 64. The tick step shrinks with it, 10 x 0.64 =
    // 6.4.
    EXPECT_EQ(s.span, 64);
    // The scroll position is a whole number, so the point under the mouse may shift by up to one
    // unit.
    EXPECT_NEAR(XAt(column), before, 1.0);
    EXPECT_FLOAT_EQ(s.xTickStep, 6.4f);
    EXPECT_NE(w.Image(), image);
    EXPECT_EQ(w.ScrollBar()->value(), s.scrollPosition);
    Wheel(column, s.plotRect.top + 20, -2); // and out again
    EXPECT_EQ(s.span, 100);
    EXPECT_NEAR(XAt(column), before, 1.0);
    // Far out: no wider than ten times the data; far in: no narrower than two.
    for (int i = 0; i < 40; ++i)
        Wheel(column, s.plotRect.top + 20, -1);
    // 40 notches out would exceed this by far; the span stops at 10 x 1000.
    EXPECT_EQ(s.span, 10000);
    EXPECT_FALSE(w.ScrollBar()->isVisible());
    // From 10000 down to 2 takes about 39 notches of 1.25, so 80 surely meet the lower limit.
    for (int i = 0; i < 80; ++i)
        Wheel(column, s.plotRect.top + 20, 1);
    EXPECT_EQ(s.span, kMinZoomSpan);
    EXPECT_GT(zoomSignals, 0);
    // Outside the plot the wheel is left to the host.
    const int span = s.span;
    Wheel(2, 2, 1);
    EXPECT_EQ(s.span, span);
}

TEST_F(MouseZoomTest, ShiftWheelZoomsTheValuesAndADragPans) {
    const TrendState& s = w.State();
    const Channel& ch = s.channels[0];
    // Copied now, because ch refers to the live channel and changes with the zoom.
    const float min = ch.yMin;
    const float max = ch.yMax;
    const int middle = (ch.band.top + ch.band.bottom - 1) / 2;
    Wheel(s.plotRect.left + 50, middle, 1, Qt::ShiftModifier);
    EXPECT_NEAR(ch.yMax - ch.yMin, (max - min) / 1.25, 0.01);
    // The pointer's row is a pixel and not exactly the middle value, hence the tolerance of a
    // hundredth of the range.
    EXPECT_NEAR((ch.yMax + ch.yMin) / 2, (max + min) / 2, (max - min) / 100.0);
    EXPECT_EQ(s.span, 100); // the time axis stays

    // A drag to the right shows earlier times; down shows higher values.
    w.ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // Away from 0, so that a pan to earlier x has room.
    ASSERT_EQ(s.scrollPosition, 100);
    const float low = ch.yMin;
    const int x = s.plotRect.left + 100;
    const int y = middle;
    const int dx = (s.plotWidth - 1) / 4; // a quarter of the span
    test::SendMouse(&w, QEvent::MouseButtonPress, x, y, Qt::LeftButton);
    // A move during a drag names no button as its cause and carries the held one in the button
    // state.
    QMouseEvent move(QEvent::MouseMove, QPointF(x + dx, y + 20),
                     w.mapToGlobal(QPointF(x + dx, y + 20)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
    test::SendMouse(&w, QEvent::MouseButtonRelease, x + dx, y + 20, Qt::LeftButton);
    // A quarter of the plot is a quarter of the span, 25 units, and a drag to the right subtracts
    // them: 100 - 25.
    EXPECT_EQ(s.scrollPosition, 75);
    EXPECT_GT(ch.yMin, low);
    // A click without moving does not pan.
    test::SendMouse(&w, QEvent::MouseButtonPress, x, y, Qt::LeftButton);
    test::SendMouse(&w, QEvent::MouseButtonRelease, x, y, Qt::LeftButton);
    EXPECT_EQ(s.scrollPosition, 75);
}

} // namespace
} // namespace velmora::trend
