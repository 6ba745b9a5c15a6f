#pragma once
// Where the Meter view's two parameter lists go: from their form position to the right and
// bottom edges of the view, the height split in two halves. Plain C++.
namespace velmora {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

struct ParamListPlaces {
    PixelRect settings; // the instrument's current settings, above
    PixelRect record;   // the settings of the stored recording, below
};

// Lists keep their left edge and the settings list's top edge; sizes never go below zero.
ParamListPlaces PlaceParamLists(int clientWidth, int clientHeight, int left, int top);

} // namespace velmora
