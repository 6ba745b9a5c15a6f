#pragma once
// Colours of the list are 24-bit RGB values laid out as 0x00BBGGRR, the form in which the
// owners of the list write them as numbers.
#include "widgets/qt_convert.h"

#include <cstdint>

namespace velmora::editlist {

using ColourRef = std::uint32_t;

constexpr ColourRef RgbColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<ColourRef>(red) | (static_cast<ColourRef>(green) << 8) |
           (static_cast<ColourRef>(blue) << 16);
}

using velmora::ToQColor;

inline constexpr ColourRef kBlack = RgbColour(0, 0, 0);
inline constexpr ColourRef kWhite = RgbColour(255, 255, 255);

} // namespace velmora::editlist
