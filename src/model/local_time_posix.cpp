#include "local_time.h"

namespace velmora {

void ReadLocalZone() {
    tzset();
}

bool LocalTimeAt(int64_t calendarSeconds, std::tm& local, int64_t& offsetSeconds) {
    const std::time_t t = static_cast<std::time_t>(calendarSeconds);
    if (localtime_r(&t, &local) == nullptr)
        return false;
    offsetSeconds = local.tm_gmtoff;
    return true;
}

int64_t MakeLocalTime(std::tm& local) {
    return static_cast<int64_t>(std::mktime(&local));
}

} // namespace velmora
