#pragma once
// Constants, colours and rectangles shared by the trend chart's state, renderer and widget.
// Nothing here paints or knows of instruments.
#include <cstdint>

namespace velmora::trend {

// Colours are 24-bit Windows colour values 0x00BBGGRR.
using ColourRef = std::uint32_t;

constexpr ColourRef Rgb(int r, int g, int b) {
    return (static_cast<ColourRef>(r) & 0xFFu) | (static_cast<ColourRef>(g) & 0xFFu) << 8 |
           (static_cast<ColourRef>(b) & 0xFFu) << 16;
}
constexpr int RedOf(ColourRef c) {
    return static_cast<int>(c & 0xFFu);
}
constexpr int GreenOf(ColourRef c) {
    return static_cast<int>((c >> 8) & 0xFFu);
}
constexpr int BlueOf(ColourRef c) {
    return static_cast<int>((c >> 16) & 0xFFu);
}

// Identities that hosts route by.
inline constexpr char kTrendWaveClassName[] = "MFCTrendWave";
inline constexpr unsigned kScrollBarControlId = 1231;
inline constexpr unsigned kWmNotify = 0x004E; // the notification message number
inline constexpr int TWN_DBLCLICK = -101;     // the only notification code the chart sends

// Capacities.
inline constexpr int kMaxChannels = 8;
inline constexpr int kMaxSamples = 65536;
inline constexpr int kBufferExtra = 2; // buffers and the x array hold capacity + 2 elements
inline constexpr int kNameChars = 10;
inline constexpr int kUnitChars = 8;
inline constexpr int kTimeFormatChars = 99;
inline constexpr int kReadoutChars = 39; // readout texts and axis labels
inline constexpr int kColumnWidthCount = 9;
inline constexpr int kMaxMarkerRadius = 10;
inline constexpr int kMaxReadoutDecimals = 8;
inline constexpr int kMaxAxisDecimals = 5;
// The tick loops stop after this many ticks, whatever the step: a tiny step on a wide range
// would otherwise take unbounded time.
inline constexpr int kMaxTicks = 100000;

// The child scroll bar is created 100 x 16 at 0, 0 and keeps its height.
inline constexpr int kScrollBarInitialWidth = 100;
inline constexpr int kScrollBarHeight = 16;
// Scroll-bar positions are 16-bit: x ranges above this are scaled.
inline constexpr int kScrollBarUnitLimit = 32767;

// Painting and mouse input need a plot of at least this many pixels each way.
inline constexpr int kMinPlotPixels = 32;
// A plot a person can read: below this its labels run into each other. The chart asks its
// host for room for it (the scroll bar's strip not counted).
inline constexpr int kUsablePlotWidth = 200;
inline constexpr int kUsablePlotHeight = 160;
// Mouse zoom: the narrowest span, and how far out the span may go (times the whole x range).
inline constexpr int kMinZoomSpan = 2;
inline constexpr double kMaxZoomOut = 10.0;

// Element types of a channel buffer.
inline constexpr int kElementInt16 = 1;
inline constexpr int kElementInt32 = 2;
inline constexpr int kElementFloat = 3;

// Windows pen style numbers.
inline constexpr int kPenSolid = 0;
inline constexpr int kPenDash = 1;
inline constexpr int kPenDot = 2;
inline constexpr int kPenDashDot = 3;
inline constexpr int kPenDashDotDot = 4;
inline constexpr int kPenNull = 5;
inline constexpr int kPenInsideFrame = 6;

// Fixed colours of the rendering.
inline constexpr ColourRef kNameBoxFill = 0xFADCDC;
inline constexpr ColourRef kValueBoxFill = 0xFFFFFF;
inline constexpr ColourRef kBoxOutline = 0x000000;
inline constexpr ColourRef kTitleBackground = 0xDCDCDC;
inline constexpr ColourRef kCrosshairColour = 0x7F8080;
inline constexpr ColourRef kFocusBits = 0xFF0000;
inline constexpr ColourRef kLabelColour = 0x000000;

// A rectangle whose right and bottom edges are exclusive.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr bool Contains(int x, int y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    constexpr Rect Inflated(int d) const { return {left - d, top - d, right + d, bottom + d}; }
    constexpr Rect Offset(int dx, int dy) const {
        return {left + dx, top + dy, right + dx, bottom + dy};
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

struct Point {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

} // namespace velmora::trend
