#pragma once
// One poll of the monitor and its hand-over: the poller asks every instrument; each snapshot
// it polled goes to the CSV log and to every sink (the MQTT publisher), each instrument
// unplugged since the last poll goes to the sinks as offline, and the metrics page is rebuilt
// for the endpoint. Nothing here waits on the network: the sinks and the endpoint take the
// data and return.
#include "monitor/instrument_poller.h"
#include "monitor/metrics_endpoint.h"
#include "monitor/monitor_event.h"
#include "monitor/reading_log_file.h"
#include "monitor/snapshot_sink.h"

#include <vector>

namespace velmora::monitor {

struct MonitorOutputs {
    MetricsEndpoint* endpoint = nullptr; // none without an endpoint
    ReadingLogFile* log = nullptr;       // none without --log
    std::vector<SnapshotSink*> sinks;
};

class MonitorCore {
public:
    MonitorCore(InstrumentPoller& poller, MonitorOutputs outputs);

    // One poll of every instrument and the hand-over of its results.
    void Cycle();
    // The end: every instrument offline at the sinks, every device closed.
    void Shutdown();
    // The poller's events and the log's, oldest first.
    std::vector<MonitorEvent> TakeEvents();

    InstrumentPoller& poller() { return poller_; }
    uint64_t cycles() const { return cycles_; }

private:
    InstrumentPoller& poller_;
    MonitorOutputs outputs_;
    std::vector<MonitorEvent> logEvents_;
    bool logFailing_ = false;
    uint64_t cycles_ = 0;
};

} // namespace velmora::monitor
