#pragma once
// The geometry and colours of the progress window's picture: the gradient rows and where its
// text lines and the two rules under the first line go.
#include <cstdint>
#include <vector>

namespace velmora::app {

constexpr int kWaitLineCapacity = 2;
constexpr int kWaitTextCapacity = 127;

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

constexpr Rgb kWaitFirstLineColour{200, 0, 220};
constexpr Rgb kWaitOtherLineColour{0, 0, 220};
constexpr Rgb kWaitUpperRuleColour{110, 0, 255};
constexpr Rgb kWaitLowerRuleColour{155, 155, 255};
constexpr Rgb kWaitBarColour{192, 192, 210};

// The gradient colour of pixel row i: (255 - 2i, 255 - i, 255), each modulo 256.
Rgb WaitGradientRow(int row);

struct WaitLine {
    int top;
    int height;
};

struct WaitLayout {
    std::vector<WaitLine> lines;
    // The rows of the two rules under line 0 (absent when there is no line).
    int upperRule = -1;
    int lowerRule = -1;
};

// Lines for an area of height h and `lineCount` lines (0 to 2; other counts give no lines).
WaitLayout LayoutWaitLines(int areaHeight, int lineCount);

} // namespace velmora::app
