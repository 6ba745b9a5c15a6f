#pragma once
// One live reading of an instrument, in base units, as the desktop's Live view and the monitor
// keep it. A quantity the instrument does not report (its kind has no such channel, or the
// status carries a condition code instead of a reading) is absent, never 0.
#include "status_block.h"

#include <cstdint>
#include <optional>

namespace velmora {

struct LiveReading {
    // Calendar seconds (UTC) at which the PC received the reading.
    int64_t time = 0;
    std::optional<double> temperature; // degrees Celsius
    std::optional<double> humidity;    // percent relative humidity
    std::optional<double> dewPoint;    // degrees Celsius, from temperature and humidity
    std::optional<double> pressure;    // hPa
    std::optional<double> co2;         // ppm
    // Records stored in the instrument; reported alongside any condition code.
    uint32_t records = 0;
    // The condition code the instrument shows instead of a reading; 0 for a reading.
    uint8_t statusCode = 0;

    bool operator==(const LiveReading&) const = default;
};

// Decodes a host-order status block of an instrument of `kind`, received at `receivedAt`.
LiveReading LiveReadingFromStatus(const StatusBlock& status, int kind, int64_t receivedAt);

} // namespace velmora
