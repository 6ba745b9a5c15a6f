#pragma once
// `velmora-cli chart FILE -o OUT.png [--width W --height H] [range options] [--now ...]`: the
// Record view's chart of a record file as fed for that range, rendered off-screen with Qt.
#include "cli/chart_options.h"
#include "cli/record_view_load.h"

#include <iosfwd>
#include <string>

namespace velmora::cli {

// The picture shows the whole selected range, without a scroll bar. Returns the exit status: 0,
// 1 for a file that cannot be opened, a picture that cannot be written, an output that is the
// record file itself or an existing picture that may not be replaced (both checked before the
// file is read), 2 for wrong options. Needs no display: the chart renders off-screen.
int RunChart(const std::string& path, const RangeOptions& range, const ChartOptions& options,
             std::ostream& err);

} // namespace velmora::cli
