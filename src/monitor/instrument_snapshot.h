#pragma once
// What the monitor knows of one instrument at a moment: who it is, whether its last poll
// succeeded, and its last good reading. The poller produces snapshots; the metrics page, the
// MQTT publisher and the CSV log consume them and never talk to an instrument themselves.
#include "model/live_reading.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velmora::monitor {

// An instrument's identity: its serial number from the parameter block, plus the USB port
// path it is plugged into, so two instruments with the same serial number stay apart.
struct InstrumentIdentity {
    std::string serial; // printable text of the parameter block's serial number
    std::string port;   // the port path that survives a re-plug into the same port
    std::string name;   // the test name of the parameter block; may be empty

    bool operator==(const InstrumentIdentity&) const = default;
};

// Alarm state of a reading against the instrument's limits.
struct AlarmFlags {
    bool temperatureLow = false, temperatureHigh = false;
    bool humidityLow = false, humidityHigh = false;
    bool co2High = false;

    bool operator==(const AlarmFlags&) const = default;
};

struct InstrumentSnapshot {
    InstrumentIdentity id;
    // True while the instrument is attached and its last poll succeeded.
    bool up = false;
    // The last good reading and its alarms; none before the first one.
    std::optional<LiveReading> last;
    AlarmFlags alarms;
    // Polls that failed since the monitor started.
    uint64_t pollErrors = 0;
    // True while the instrument is plugged in (it may still fail its polls).
    bool attached = false;
    // Good readings taken since the monitor started; `last` is the newest of them.
    uint64_t readings = 0;
};

} // namespace velmora::monitor
