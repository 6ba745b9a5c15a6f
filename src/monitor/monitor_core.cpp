#include "monitor/monitor_core.h"

namespace velmora::monitor {

MonitorCore::MonitorCore(InstrumentPoller& poller, MonitorOutputs outputs)
    : poller_(poller), outputs_(std::move(outputs)) {}

void MonitorCore::Cycle() {
    poller_.PollAll();
    ++cycles_;
    for (const size_t i : poller_.TakeUnplugged()) {
        for (SnapshotSink* sink : outputs_.sinks)
            sink->Offline(poller_.snapshot(i).id);
    }
    for (const size_t i : poller_.polled()) {
        const InstrumentSnapshot& s = poller_.snapshot(i);
        if (outputs_.log != nullptr && s.up) {
            std::string error;
            const bool written = outputs_.log->Write(s, error);
            if (std::string notice = outputs_.log->TakeNotice(); !notice.empty())
                logEvents_.push_back({MonitorEventKind::Error, s.id, std::move(notice)});
            // A failing log is told once, and again once it works again; polling goes on.
            if (!written && !logFailing_)
                logEvents_.push_back({MonitorEventKind::Error, s.id, error});
            else if (written && logFailing_)
                logEvents_.push_back({MonitorEventKind::Error, s.id, "the log is written again"});
            logFailing_ = !written;
        }
        for (SnapshotSink* sink : outputs_.sinks)
            sink->Publish(s);
    }
    for (SnapshotSink* sink : outputs_.sinks)
        sink->PollDone();
    if (outputs_.log != nullptr)
        outputs_.log->Sync();
    if (outputs_.endpoint != nullptr) {
        const std::vector<InstrumentSnapshot> all = poller_.Snapshots();
        outputs_.endpoint->SetInstruments(all);
    }
}

void MonitorCore::Shutdown() {
    for (size_t i = 0; i < poller_.count(); ++i) {
        for (SnapshotSink* sink : outputs_.sinks)
            sink->Offline(poller_.snapshot(i).id);
    }
    poller_.CloseAll();
    if (outputs_.log != nullptr)
        outputs_.log->Sync();
}

std::vector<MonitorEvent> MonitorCore::TakeEvents() {
    std::vector<MonitorEvent> out = poller_.TakeEvents();
    for (MonitorEvent& e : logEvents_)
        out.push_back(std::move(e));
    logEvents_.clear();
    return out;
}

} // namespace velmora::monitor
