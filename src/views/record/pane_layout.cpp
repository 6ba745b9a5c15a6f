#include "pane_layout.h"

#include <algorithm>

namespace velmora::record {

namespace {

// The lists side by side from the placeholder's left edge to the client's right edge, the
// record list taking the left three fifths; a narrow view still gives them kMinPaneExtent.
struct SideBySide {
    int right = 0;
    int split = 0;
};

SideBySide SplitAcross(const PaneRect& client, const PaneRect& placeholder) {
    SideBySide s;
    s.right = client.right;
    if (client.right - placeholder.left < kMinPaneExtent) {
        s.right = placeholder.left + kMinPaneExtent;
    }
    s.split = s.right - 2 * (s.right - placeholder.left) / 5;
    return s;
}

} // namespace

PanePlacement PlacePanes(const PaneRect& client, const PaneRect& placeholder,
                         Arrangement arrangement, bool listShown, bool trendShown) {
    PanePlacement p;
    if (!listShown && !trendShown) {
        return p;
    }
    p.moved = true;
    p.listsShown = listShown;
    p.chartShown = trendShown;

    if (listShown && trendShown && arrangement == Arrangement::Horizontal) {
        // The lists share the placeholder's column, the record list on top; the chart fills
        // the rest to the right.
        int bottom = client.bottom;
        if (client.bottom - client.top < kMinPaneExtent) {
            bottom = client.top + kMinPaneExtent;
        }
        const int split = bottom - 2 * (bottom - client.top) / 5;
        p.recordList = {placeholder.left, client.top, placeholder.right, split};
        p.paramList = {placeholder.left, split + 1, placeholder.right, bottom};
        p.chart = {placeholder.right, client.top, client.right, bottom};
    } else if (listShown && trendShown) {
        // The lists side by side at the placeholder's height, the chart below them across the
        // full width.
        const SideBySide s = SplitAcross(client, placeholder);
        p.recordList = {placeholder.left, client.top, s.split, placeholder.bottom};
        p.paramList = {s.split + 1, client.top, s.right, placeholder.bottom};
        p.chart = {placeholder.left, placeholder.bottom, client.right, client.bottom};
    } else if (trendShown) {
        p.chart = {placeholder.left, client.top, client.right, client.bottom};
    } else {
        const SideBySide s = SplitAcross(client, placeholder);
        p.recordList = {placeholder.left, client.top, s.split, client.bottom};
        p.paramList = {s.split + 1, client.top, s.right, client.bottom};
    }
    return p;
}

PaneSize MinimumClient(const PaneRect& placeholder, int formBottom, Arrangement arrangement,
                       bool listShown, bool trendShown, PaneSize list, PaneSize chart) {
    PaneSize need{placeholder.right, formBottom};
    const auto atLeast = [&need](int width, int height) {
        need.width = std::max(need.width, width);
        need.height = std::max(need.height, height);
    };
    // The record list takes three fifths of a split, the parameter list the rest.
    const int listSplitHeight = (list.height * 5 + 2) / 3;
    if (listShown && trendShown && arrangement == Arrangement::Horizontal) {
        atLeast(placeholder.right + chart.width, std::max(listSplitHeight, chart.height));
    } else if (listShown && trendShown) {
        atLeast(placeholder.left + chart.width, placeholder.bottom + chart.height);
        atLeast(0, placeholder.top + list.height);
    } else if (trendShown) {
        atLeast(placeholder.left + chart.width, chart.height);
    } else if (listShown) {
        atLeast(placeholder.left + list.width, list.height);
    }
    return need;
}

} // namespace velmora::record
