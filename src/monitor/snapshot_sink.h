#pragma once
// An output of the monitor that receives the poller's snapshots: the MQTT publisher, and any
// other consumer that wants every instrument's state as it changes. The poller calls it from
// its own thread after each poll; an implementation never waits on the network there.
#include "monitor/instrument_snapshot.h"

namespace velmora::monitor {

class SnapshotSink {
public:
    virtual ~SnapshotSink() = default;
    // The instrument's state after a poll (up or not, with its last good reading).
    virtual void Publish(const InstrumentSnapshot& snapshot) = 0;
    // The instrument has left (unplugged) or the monitor is ending: show it as unavailable.
    virtual void Offline(const InstrumentIdentity& id) = 0;
    // Every snapshot of a poll has been handed over: what a sink knows now covers every
    // instrument attached.
    virtual void PollDone() {}
};

} // namespace velmora::monitor
