#include "meter_layout.h"

#include <algorithm>

namespace velmora {

ParamListPlaces PlaceParamLists(int clientWidth, int clientHeight, int left, int top) {
    const int width = std::max(0, clientWidth - left);
    const int height = std::max(0, clientHeight - top);
    const int half = height / 2;
    return ParamListPlaces{PixelRect{left, top, width, half},
                           PixelRect{left, top + half, width, height - half}};
}

} // namespace velmora
