#include "link_clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace velmora {

int64_t SystemLinkClock::NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t SystemLinkClock::NowCalendarSeconds() {
    return static_cast<int64_t>(std::time(nullptr));
}

void SystemLinkClock::SleepMs(int64_t ms) {
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace velmora
