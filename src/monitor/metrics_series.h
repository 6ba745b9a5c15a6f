#pragma once
// Which series the metrics page and the landing page show for the poller's instruments. An
// instrument is named by its serial number alone, so that one re-plugged into another USB port
// (a new identity for the poller, whose old entry stays down) continues its series: of the
// entries that share a serial number, the attached one is shown (else the one read last), its
// poll errors counted over all of them so the counter never falls. Only when two instruments
// with the same serial number are attached at once does each get a series of its own, told
// apart by its port.
#include "monitor/instrument_snapshot.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velmora::monitor {

struct InstrumentSeries {
    const InstrumentSnapshot* shown = nullptr; // whose state and readings the series carries
    uint64_t pollErrors = 0;                   // over every entry the series stands for
    // The newest good reading's time over those entries; none before the first one.
    std::optional<int64_t> lastReadingTime;
    // True when the port label must tell it from another attached instrument of its serial.
    bool withPort = false;
};

// One series per serial number (or per attached port on a clash), in the order the serial
// numbers were first seen. The pointers point into `instruments`.
std::vector<InstrumentSeries> SeriesOf(std::span<const InstrumentSnapshot> instruments);

} // namespace velmora::monitor
