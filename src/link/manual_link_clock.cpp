#include "manual_link_clock.h"

namespace velmora {

ManualLinkClock::ManualLinkClock(int64_t startMs, int64_t startCalendarSeconds)
    : startMs_(startMs), nowMs_(startMs), startCalendarSeconds_(startCalendarSeconds) {}

int64_t ManualLinkClock::NowCalendarSeconds() {
    return startCalendarSeconds_ + (nowMs_ - startMs_) / 1000;
}

void ManualLinkClock::SleepMs(int64_t ms) {
    if (keepSleeps_)
        sleeps_.push_back(ms);
    totalSleptMs_ += ms;
    nowMs_ += ms;
}

void ManualLinkClock::ClearSleeps() {
    sleeps_.clear();
    totalSleptMs_ = 0;
}

} // namespace velmora
