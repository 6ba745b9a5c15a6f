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

struct AppSettings {
    int Cx = kDefaultCx;
    int Cy = kDefaultCy;
    int ReadParamInterval = kDefaultReadParamInterval;
    int EnAutoReadParam = kDefaultEnAutoReadParam;
    int TrendPos = kDefaultTrendPos;
    int MaxN = kDefaultMaxN;
    std::string DatRecFile;
    int Comm = 0; // written only
};

// A stored MaxN below the floor is raised to it.
inline int ApplyMaxNFloor(int maxN) {
    return maxN < kMaxNFloor ? kMaxNFloor : maxN;
}

} // namespace velmora::app
