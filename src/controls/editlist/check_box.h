#pragma once
// The check box that a check-box cell shows instead of its text: a square centred in the
// cell, framed, with a tick when the cell holds "1".
#include "colour_ref.h"

#include <QRect>
#include <optional>

class QPainter;

namespace velmora::editlist {

inline constexpr int kCheckBoxMinSide = 8;
inline constexpr int kCheckBoxMaxSide = 18;
inline constexpr ColourRef kCheckBoxFrameColour = RgbColour(100, 110, 160);
inline constexpr ColourRef kCheckBoxTickColour = RgbColour(50, 160, 80);
inline constexpr int kCheckBoxTickPenWidth = 2;

// The square of a rectangle: side the smaller of its width and height, at most 18, centred;
// none when the side is below 8.
std::optional<QRect> CheckBoxSquare(const QRect& bounds);

// Draws the box for the rectangle, if it has a square; checked adds the tick.
void DrawCheckBox(QPainter& painter, const QRect& bounds, bool checked);

} // namespace velmora::editlist
