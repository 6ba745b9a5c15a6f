#include "wait_info_layout.h"

namespace velmora::app {

Rgb WaitGradientRow(int row) {
    const auto wrap = [](int v) { return static_cast<uint8_t>(((v % 256) + 256) % 256); };
    return Rgb{wrap(255 - 2 * row), wrap(255 - row), 255};
}

WaitLayout LayoutWaitLines(int areaHeight, int lineCount) {
    WaitLayout layout;
    if (lineCount < 1 || lineCount > kWaitLineCapacity)
        return layout;
    const int room = areaHeight - 10;
    const int height = room / lineCount;
    const int remainder = room % lineCount;
    int top = remainder / 2 + 4;
    for (int i = 0; i < lineCount; ++i) {
        layout.lines.push_back({top, height});
        const int bottom = top + height;
        if (i == 0) {
            layout.upperRule = bottom + 2;
            layout.lowerRule = bottom + 3;
            top = bottom + 6;
        } else {
            top = bottom;
        }
    }
    return layout;
}

} // namespace velmora::app
