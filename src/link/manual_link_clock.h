#pragma once
// A clock that only moves when told to: every delay is recorded and advances the time by its
// length, so a whole paced download runs in no real time and its delays can be inspected.
#include "link_clock.h"

#include <vector>

namespace velmora {

class ManualLinkClock final : public LinkClock {
public:
    // Starts at the given process milliseconds and calendar seconds.
    explicit ManualLinkClock(int64_t startMs = 0, int64_t startCalendarSeconds = 1765800000);

    int64_t NowMs() override { return nowMs_; }
    int64_t NowCalendarSeconds() override;
    void SleepMs(int64_t ms) override;

    // Moves the time on without recording a delay.
    void Advance(int64_t ms) { nowMs_ += ms; }
    // Whether each delay is kept in sleeps(); the total is always kept.
    void KeepSleeps(bool keep) { keepSleeps_ = keep; }

    const std::vector<int64_t>& sleeps() const { return sleeps_; }
    int64_t totalSleptMs() const { return totalSleptMs_; }
    void ClearSleeps();

private:
    int64_t startMs_;
    int64_t nowMs_;
    int64_t startCalendarSeconds_;
    bool keepSleeps_ = true;
    std::vector<int64_t> sleeps_;
    int64_t totalSleptMs_ = 0;
};

} // namespace velmora
