#pragma once
// The monitor's run loop in real time: a poll at the start and then one per interval on a
// fixed grid, and in between a wait on the descriptors it watches (the device monitor's
// socket, the simulator's console) and on the stop signals. SIGINT and SIGTERM end the loop
// after the poll in progress; the watchdog of the service manager is fed while it waits.
#include "link/link_clock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora::monitor {

// The slot of the poll grid after `slot`, once a poll has ended at `now`: slots missed by a
// long poll are skipped, not caught up.
inline int64_t NextPollSlot(int64_t slot, int64_t now, int64_t intervalMs) {
    slot += intervalMs;
    if (slot <= now)
        slot += ((now - slot) / intervalMs + 1) * intervalMs;
    return slot;
}

class MonitorLoop {
public:
    // `cycle` runs one poll with its hand-over.
    MonitorLoop(LinkClock& clock, int64_t intervalMs, std::function<void()> cycle);
    ~MonitorLoop();
    MonitorLoop(const MonitorLoop&) = delete;
    MonitorLoop& operator=(const MonitorLoop&) = delete;

    // Calls onReadable whenever fd is readable; it returns false to stop watching fd (Linux;
    // Windows has no descriptors to wait on).
    void Watch(int fd, std::function<bool()> onReadable);
    // Calls onLine with each line of the standard input (without its line end) between polls,
    // until the input ends. Overlong lines are dropped.
    void WatchInputLines(std::function<void(const std::string&)> onLine);
    // Runs every `periodMs` between polls too (the watchdog, a retried bind); 0 = never.
    void Every(int64_t periodMs, std::function<void()> task);
    // SIGINT and SIGTERM end Run from now on (until this loop is destroyed).
    bool CatchStopSignals();
    // Polls until a stop signal or RequestStop; returns the number of polls.
    uint64_t Run();
    // Ends Run after the current poll; safe from another thread.
    void RequestStop();

private:
    struct Watched {
        int fd;
        std::function<bool()> onReadable;
    };

    LinkClock& clock_;
    int64_t intervalMs_;
    std::function<void()> cycle_;
    std::vector<Watched> watched_;
    int64_t everyMs_ = 0;
    std::function<void()> every_;
    int wakePipe_[2] = {-1, -1};
    // Windows: the event that wakes Run, and the lines read by the input thread.
    std::shared_ptr<struct InputLines> input_;
    void* wakeEvent_ = nullptr;
};

} // namespace velmora::monitor
