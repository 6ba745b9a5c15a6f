#include "pane_layout.h"

#include <gtest/gtest.h>

namespace velmora::record {
namespace {

struct PaneCase {
    const char* name;
    PaneRect client;
    Arrangement arrangement;
    bool list;
    bool trend;
    PanePlacement expected;
};

// Placeholder as the form has it: 168..516 across, 17..403 down.
constexpr PaneRect kPlaceholder{168, 17, 516, 403};

TEST(PaneLayout, PlacesThePanesForEveryChoice) {
    const PaneCase cases[] = {
        // The lists in the placeholder's column split 3:2 top to bottom, the chart to the right.
        {"horizontal",
         {0, 0, 1000, 700},
         Arrangement::Horizontal,
         true,
         true,
         {true, true, true, {168, 0, 516, 420}, {168, 421, 516, 700}, {516, 0, 1000, 700}}},
        // A client lower than 120 still gives the lists 120 pixels.
        {"horizontal low",
         {0, 0, 1000, 50},
         Arrangement::Horizontal,
         true,
         true,
         {true, true, true, {168, 0, 516, 72}, {168, 73, 516, 120}, {516, 0, 1000, 120}}},
        // The lists side by side 3:2 at the placeholder's height, the chart below across.
        {"vertical",
         {0, 0, 1000, 700},
         Arrangement::Vertical,
         true,
         true,
         {true, true, true, {168, 0, 668, 403}, {669, 0, 1000, 403}, {168, 403, 1000, 700}}},
        // A client narrower than the placeholder's left + 120 keeps 120 for the lists.
        {"vertical narrow",
         {0, 0, 200, 700},
         Arrangement::Vertical,
         true,
         true,
         {true, true, true, {168, 0, 240, 403}, {241, 0, 288, 403}, {168, 403, 200, 700}}},
        {"trend only",
         {0, 0, 1000, 700},
         Arrangement::Vertical,
         false,
         true,
         {true, false, true, {}, {}, {168, 0, 1000, 700}}},
        {"list only",
         {0, 0, 1000, 700},
         Arrangement::Horizontal,
         true,
         false,
         {true, true, false, {168, 0, 668, 700}, {669, 0, 1000, 700}, {}}},
        {"neither", {0, 0, 1000, 700}, Arrangement::Vertical, false, false, {}},
    };
    for (const PaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PanePlacement p = PlacePanes(c.client, kPlaceholder, c.arrangement, c.list, c.trend);
        EXPECT_EQ(p.moved, c.expected.moved);
        EXPECT_EQ(p.listsShown, c.expected.listsShown);
        EXPECT_EQ(p.chartShown, c.expected.chartShown);
        if (c.expected.listsShown) {
            EXPECT_EQ(p.recordList, c.expected.recordList);
            EXPECT_EQ(p.paramList, c.expected.paramList);
        }
        if (c.expected.chartShown) {
            EXPECT_EQ(p.chart, c.expected.chart);
        }
    }
}

// In the smallest client the view asks for, every shown pane keeps its usable size, and a
// client that small is never smaller than the form's controls.
TEST(PaneLayout, TheMinimumClientKeepsEveryPaneUsable) {
    const PaneSize list{200, 120};
    const PaneSize chart{260, 230};
    const int formBottom = 560;
    for (const Arrangement a : {Arrangement::Horizontal, Arrangement::Vertical}) {
        for (const bool listShown : {false, true}) {
            for (const bool trendShown : {false, true}) {
                SCOPED_TRACE(testing::Message() << int(a) << listShown << trendShown);
                const PaneSize need =
                    MinimumClient(kPlaceholder, formBottom, a, listShown, trendShown, list, chart);
                EXPECT_GE(need.height, formBottom);
                EXPECT_GE(need.width, kPlaceholder.right);
                const PanePlacement p = PlacePanes({0, 0, need.width, need.height}, kPlaceholder, a,
                                                   listShown, trendShown);
                if (trendShown) {
                    EXPECT_GE(p.chart.right - p.chart.left, chart.width);
                    EXPECT_GE(p.chart.bottom - p.chart.top, chart.height);
                    EXPECT_LE(p.chart.bottom, need.height);
                    EXPECT_LE(p.chart.right, need.width);
                }
                if (listShown) {
                    EXPECT_GE(p.recordList.bottom - p.recordList.top, list.height);
                    EXPECT_GE(p.recordList.right - p.recordList.left,
                              std::min(list.width, kPlaceholder.right - kPlaceholder.left) / 2);
                }
            }
        }
    }
}

} // namespace
} // namespace velmora::record
