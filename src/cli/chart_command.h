#pragma once
// `velmora-cli chart FILE -o OUT.png [--width W --height H] [range options] [--now ...]`: the
// Record view's chart of a record file as fed for that range, rendered off-screen.
#include "record_view_load.h"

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

// The picture shows the whole selected range, without a scroll bar. Returns the exit status: 0,
// 1 for a file that cannot be opened, a picture that cannot be written, an output that is the
// record file itself or an existing picture that may not be replaced (both checked before the
// file is read), 2 for wrong options. Needs no display: the chart renders off-screen.
int RunChart(const std::string& path, const RangeOptions& range, const ChartOptions& options,
             std::ostream& err);

} // namespace velmora::cli
