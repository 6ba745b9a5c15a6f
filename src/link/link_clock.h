#pragma once
// The link's view of time: the process's millisecond clock, the PC's calendar time and the
// delays the transfer makes. The desktop program and the command-line tool use the system
// clock; tests and benchmarks use ManualLinkClock, which records delays instead of sleeping.
#include <cstdint>

namespace velmora {

class LinkClock {
public:
    virtual ~LinkClock() = default;
    // Milliseconds of a monotonic process clock.
    virtual int64_t NowMs() = 0;
    // Calendar seconds (since 1970-01-01 00:00 UTC) of the PC.
    virtual int64_t NowCalendarSeconds() = 0;
    // Blocks the calling thread for the given time.
    virtual void SleepMs(int64_t ms) = 0;
};

class SystemLinkClock final : public LinkClock {
public:
    int64_t NowMs() override;
    int64_t NowCalendarSeconds() override;
    void SleepMs(int64_t ms) override;
};

} // namespace velmora
