#pragma once
// The lamp of the device status pane: which image shows, and the blinking while the
// instrument answers and automatic refresh is on.
#include <cstdint>

namespace velmora::app {

constexpr int kLampNone = -1;
constexpr int kLampGreen = 1;
constexpr int kLampDarkGrey = 7;
constexpr int kLampLightGrey = 8;
constexpr int kLampImageCount = 10;
constexpr int64_t kLampGreenMs = 500;
constexpr int64_t kLampDarkMs = 300;

class StatusLamp {
public:
    // Chooses the image at nowMs (process milliseconds). Returns true when it differs from
    // the image shown so far, which it then becomes.
    bool Update(bool statusValid, bool autoRefresh, bool connected, int64_t nowMs);
    int index() const { return index_; }

private:
    int Blink(int64_t nowMs);

    // Exactly one of them is set while blinking; both -1 count as the start of a green phase.
    int64_t greenSince_ = -1;
    int64_t darkSince_ = -1;
    int index_ = kLampNone;
};

} // namespace velmora::app
