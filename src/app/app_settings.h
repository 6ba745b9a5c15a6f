#pragma once
// The program's settings with their defaults, as read at start-up and written at exit.
#include <string>

namespace velmora::app {

constexpr int kDefaultCx = 1000;
constexpr int kDefaultCy = 700;
constexpr int kDefaultReadParamInterval = 1;
constexpr int kDefaultEnAutoReadParam = 1;
constexpr int kDefaultTrendPos = 1;
constexpr int kDefaultMaxN = 432000;
constexpr int kMaxNFloor = 14400;
constexpr int kApplicationLook = 215;

// The Live view's section: whether its tab is open, its time window, its channel switches (bit
// k for switch k) and its log file.
struct LiveSettings {
    int open = 0;
    int window = 1; // "Last hour"
    int switches = 0x1F;
    std::string logPath;
    int logToFile = 0;
};

struct AppSettings {
    int Cx = kDefaultCx;
    int Cy = kDefaultCy;
    int ReadParamInterval = kDefaultReadParamInterval;
    int EnAutoReadParam = kDefaultEnAutoReadParam;
    int TrendPos = kDefaultTrendPos;
    int MaxN = kDefaultMaxN;
    std::string DatRecFile;
    int Comm = 0; // written only
    LiveSettings live;
};

// A stored MaxN below the floor is raised to it.
inline int ApplyMaxNFloor(int maxN) {
    return maxN < kMaxNFloor ? kMaxNFloor : maxN;
}

} // namespace velmora::app
