#include "status_lamp.h"

namespace velmora::app {

int StatusLamp::Blink(int64_t nowMs) {
    if (darkSince_ != -1) {
        if (nowMs - darkSince_ < kLampDarkMs)
            return kLampDarkGrey;
        darkSince_ = -1;
        greenSince_ = nowMs;
        return kLampGreen;
    }
    if (greenSince_ == -1) {
        greenSince_ = nowMs;
        return kLampGreen;
    }
    if (nowMs - greenSince_ < kLampGreenMs)
        return kLampGreen;
    greenSince_ = -1;
    darkSince_ = nowMs;
    return kLampDarkGrey;
}

bool StatusLamp::Update(bool statusValid, bool autoRefresh, bool connected, int64_t nowMs) {
    int chosen;
    if (statusValid) {
        chosen = autoRefresh ? Blink(nowMs) : kLampDarkGrey;
    } else {
        greenSince_ = -1;
        darkSince_ = -1;
        chosen = connected ? kLampDarkGrey : kLampLightGrey;
    }
    if (chosen == index_)
        return false;
    index_ = chosen;
    return true;
}

} // namespace velmora::app
