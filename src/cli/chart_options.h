#pragma once
// What `velmora-cli chart` takes besides the record file and its range: the picture to write,
// its size and whether an existing one is replaced.
#include <iosfwd>
#include <string>

namespace velmora::cli {

constexpr int kChartDefaultWidth = 1200;
constexpr int kChartDefaultHeight = 600;
// Sizes a picture may have; below the smallest the chart has no plot to paint.
constexpr int kChartMinSize = 200;
constexpr int kChartMaxSize = 8000;

struct ChartOptions {
    std::string output;
    int width = kChartDefaultWidth;
    int height = kChartDefaultHeight;
    bool yes = false;                 // --yes: an existing picture is replaced without a question
    std::istream* terminal = nullptr; // where that question is answered; null: not asked
};

} // namespace velmora::cli
