#pragma once
// What the poller has to tell the operator: one event per change of an instrument's state,
// written as one line to standard error by the monitor command.
#include "monitor/instrument_snapshot.h"

#include <string>

namespace velmora::monitor {

enum class MonitorEventKind {
    Up,        // first good poll, or the first after a failure or a re-plug
    Down,      // a poll failed after good ones
    Unplugged, // the instrument left its port
    Error,     // an instrument could not be taken up (its parameters could not be read)
    InUse,     // another program holds the instrument
};

struct MonitorEvent {
    MonitorEventKind kind;
    InstrumentIdentity id; // serial empty when it is not known yet
    std::string text;      // the whole line, without a program prefix or line break
};

} // namespace velmora::monitor
