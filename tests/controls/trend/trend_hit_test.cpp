// What lies under the mouse: the sample under a column (against a plain scan), the band
// under a point, the cursor point and double-click pairs.
#include "trend_state.h"
#include "trend_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace velmora::trend {
namespace {

using test::ClientForPlot;

// A sample owns the columns from its own up to the one before the next sample's: with 10 pixels
// per unit, sample 0 has offsets 0 to 9 and sample 1 begins at 10.
TEST(TrendHit, SampleUnderAColumn) {
    TrendState s;
    test::FillState(s, 1, 11, [](int, int) { return 0.0f; });
    s.SetXRange(0, 10);
    s.SetXSpan(10);
    s.Layout(ClientForPlot(101, 200)); // 10 pixels per x unit
    s.RecomputeVisibleWindow();
    const int L = s.plotRect.left;
    EXPECT_EQ(s.SampleUnderColumn(L).sample, 0);
    EXPECT_EQ(s.SampleUnderColumn(L + 9).sample, 0);
    EXPECT_EQ(s.SampleUnderColumn(L + 10).sample, 1);
    EXPECT_EQ(s.SampleUnderColumn(L + 10).column, L + 10);
    EXPECT_EQ(s.SampleUnderColumn(L + 99).sample, 9);
    EXPECT_EQ(s.SampleUnderColumn(L + 100).sample, 10); // the last owns up to plot width
    EXPECT_EQ(s.SampleUnderColumn(L + 101).sample, -1);
    EXPECT_EQ(s.SampleUnderColumn(L - 1).sample, -1);
}

TEST(TrendHit, CursorPointAndChannelUnderThePoint) {
    TrendState s;
    test::FillState(s, 2, 11, [](int c, int) { return c == 0 ? 50.0f : 500.0f; });
    s.SetChannelRange(0, 0, 100);
    s.SetChannelRange(1, 0, 100);
    s.SetXRange(0, 10);
    s.SetXSpan(10);
    s.Layout(ClientForPlot(101, 203));
    s.RecomputeVisibleWindow();
    const int L = s.plotRect.left;
    std::optional<CursorHit> hit = s.CursorPointAt(L + 25, s.plotRect.top + 10);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->sample, 2);
    EXPECT_EQ(hit->channel, -1); // not stacked
    // The point is snapped to the sample's column, 20 for sample 2, and not to the mouse at 25;
    // row -1 says that without stacking there is no value row.
    EXPECT_EQ(hit->point, (Point{L + 20, -1}));
    EXPECT_FALSE(s.CursorPointAt(L - 1, s.plotRect.top + 10).has_value());
    EXPECT_FALSE(s.CursorPointAt(L + 5, s.plotRect.top + s.plotHeight).has_value());

    s.SetStacked(true);
    s.Layout(ClientForPlot(101, 203));
    const Rect b1 = s.channels[1].band;
    hit = s.CursorPointAt(L + 25, b1.top + 5);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->channel, 1);
    EXPECT_EQ(hit->point.y, b1.top); // 500 clamped into the band
    const Rect b0 = s.channels[0].band;
    hit = s.CursorPointAt(L + 25, b0.top + 5);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->channel, 0);
    EXPECT_EQ(hit->point.y, s.RowOf(0, 50.0));
    // The two-pixel gap between the bands belongs to no channel.
    EXPECT_EQ(s.ChannelUnderPoint(L + 25, b0.bottom), -1);
}

TEST(TrendHit, DoubleClickPairsAreReportedOnce) {
    TrendState s;
    test::FillState(s, 1, 11, [](int, int) { return 0.0f; });
    s.SetXRange(0, 10);
    s.SetXSpan(10);
    s.Layout(ClientForPlot(101, 200));
    s.RecomputeVisibleWindow();
    const int L = s.plotRect.left;
    EXPECT_FALSE(s.DoubleClickAt(L + 5, 100).has_value()); // notification not enabled
    s.EnableDoubleClickNotify(true);
    std::optional<DoubleClickHit> hit = s.DoubleClickAt(L + 35, 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->sample, 3);
    EXPECT_EQ(s.selectedSample, 3);
    EXPECT_FALSE(s.DoubleClickAt(L + 36, 100).has_value());
    // A pair is the channel with the sample, and -1 counts as a sample too: the first click
    // outside is reported and clears the selection, the second repeats the pair and is dropped.
    hit = s.DoubleClickAt(L - 20, 100); // outside the plot columns: sample -1
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->sample, -1);
    EXPECT_EQ(s.selectedSample, -1);
    EXPECT_FALSE(s.DoubleClickAt(L - 30, 100).has_value());
}

// The column scan written out plainly, for comparison with SampleUnderColumn.
int ReferenceSampleUnder(const TrendState& s, int x) {
    if (s.visibleCount <= 0) {
        return -1;
    }
    const long long q = static_cast<long long>(x) - s.plotRect.left;
    if (q < 0 || q >= s.plotWidth) {
        return -1;
    }
    // Starts at 0 and not at the first sample's own column, so the first visible sample also owns
    // any columns to its left.
    long long left = 0;
    for (int i = 0; i < s.visibleCount; ++i) {
        const int k = s.firstVisible + i;
        long long right = s.plotWidth;
        if (i + 1 < s.visibleCount) {
            // trunc((x - scroll) x px), computed exactly
            const long long num =
                static_cast<long long>(s.XPositionOf(k + 1) - s.scrollPosition) * (s.plotWidth - 1);
            // With 101 columns, a span of 10 and the next sample 3 units past the scroll position,
            // this gives 3 x 100 / 10 = 30. Two samples on one column make left equal right, so
            // the earlier owns nothing; an x that goes back makes right less than left, with the
            // same effect.
            right = num / s.span;
        }
        if (left <= q && q < right) {
            return k;
        }
        left = right;
    }
    return -1;
}

TEST(TrendHit, SampleUnderColumnMatchesAPlainScan) {
    // A fixed seed gives the same charts on every run. Unsigned arithmetic wraps by definition,
    // and the low 8 bits are dropped because they repeat after short periods in such a generator.
    std::uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 40; ++round) {
        TrendState s;
        const int n = 20 + static_cast<int>(next() % 400);
        test::FillState(s, 1, n, [](int, int) { return 0.0f; });
        const bool ascending = round % 4 != 3;
        int x = static_cast<int>(next() % 50);
        for (int i = 0; i < n; ++i) {
            // Steps are 0 to 3 in ascending rounds, duplicates included, and -3 to 5 in each
            // fourth round, where x may go back. The cast comes before the subtraction so that the
            // result can be negative.
            x += ascending ? static_cast<int>(next() % 4) : static_cast<int>(next() % 9) - 3;
            s.SetSampleX(i, x);
        }
        s.SetXRange(0, static_cast<float>(x + 10));
        s.SetXSpan(1 + static_cast<int>(next() % 300));
        s.Layout(ClientForPlot(50 + static_cast<int>(next() % 700), 200));
        s.ThumbTrack(static_cast<int>(next() % 100));
        // Has to follow ThumbTrack, because the plain scan reads firstVisible and visibleCount
        // from the state.
        s.RecomputeVisibleWindow();
        // Three columns beyond either edge make both scans answer -1 as well.
        for (int col = s.plotRect.left - 3; col < s.plotRect.right + 3; ++col) {
            ASSERT_EQ(s.SampleUnderColumn(col).sample, ReferenceSampleUnder(s, col))
                << "round " << round << " column " << col;
        }
    }
}

} // namespace
} // namespace velmora::trend
