#pragma once
// What a font is made from, as plain data: the face, the cell in pixels and the weight. The
// readout's layout keeps these without Qt; platform_fonts.h turns them into fonts.
#include <string>

namespace velmora {

// What a font is created from: face name, pixel height, width (0 = chosen by the system),
// weight (400 normal, 600 semi-bold, 700 bold).
struct FontSpec {
    std::string face;
    int height = 16;
    int width = 8;
    int weight = 600;
    // Whether the width is requested when the font is made; otherwise it is only recorded.
    bool widthRequested = false;
    bool operator==(const FontSpec&) const = default;
};

} // namespace velmora
