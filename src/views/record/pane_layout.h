#pragma once
// Where the Record view puts its three panes: the record list, the parameter list and the
// chart, from the view's client rectangle, the placeholder rectangle and the form's choices.
// Plain arithmetic on rectangles whose right and bottom edges are exclusive.

namespace velmora::record {

struct PaneRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend constexpr bool operator==(const PaneRect&, const PaneRect&) = default;
};

enum class Arrangement { Horizontal = 0, Vertical = 1 };

// The panes' places. `moved` is false when nothing is to be touched (neither pane shown);
// a pane that is not shown keeps its old place and is hidden.
struct PanePlacement {
    bool moved = false;
    bool listsShown = false;
    bool chartShown = false;
    PaneRect recordList;
    PaneRect paramList;
    PaneRect chart;
};

// Panes narrower or lower than this keep this size: the split never runs past the client edge.
inline constexpr int kMinPaneExtent = 120;

struct PaneSize {
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const PaneSize&, const PaneSize&) = default;
};

// The smallest client, from (0, 0), in which PlacePanes gives every shown pane at least its
// usable size: the record list `list` (its share of a split included), the chart `chart`, and
// the form's own controls room down to `formBottom`. A smaller view scrolls instead of
// squeezing a pane to nothing.
PaneSize MinimumClient(const PaneRect& placeholder, int formBottom, Arrangement arrangement,
                       bool listShown, bool trendShown, PaneSize list, PaneSize chart);

PanePlacement PlacePanes(const PaneRect& client, const PaneRect& placeholder,
                         Arrangement arrangement, bool listShown, bool trendShown);

} // namespace velmora::record
