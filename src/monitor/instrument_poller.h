#pragma once
// Polls every attached instrument with the status query, one after the other on the calling
// thread, and keeps a snapshot of each (instrument_snapshot.h).
//
// Instruments are found by enumerating the device API: at the start, after an arrival event,
// while a listed device is not taken up or an instrument's device is closed, and once a minute
// in any case (a missed event). A device found is opened on its own link, its lock taken
// (device_lock.h), and its current parameter block read for its serial number and test name;
// the identity is that serial number plus the device's port path. An identity seen before
// resumes its entry, so a re-plugged instrument keeps its counters and its place; an
// instrument that leaves is marked down and kept.
//
// Pacing and retries are the Meter view's: one status query per instrument per poll; a failed
// query closes the device and counts a poll error, and the next poll opens it again (with the
// settle delay) before it asks.
#include "monitor/instrument_snapshot.h"
#include "monitor/monitor_event.h"

#include "link/device_event.h"
#include "link/hid_device_api.h"
#include "link/hid_link.h"
#include "link/link_clock.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velmora::monitor {

// How often the device list is read even when no event asked for it.
constexpr int64_t kRescanPeriodMs = 60'000;
// The most instruments the monitor keeps (attached or down); one device API opens at most
// as many devices at a time.
constexpr size_t kMaxMonitoredInstruments = 64;

class InstrumentPoller {
public:
    InstrumentPoller(HidDeviceApi& api, LinkClock& clock);
    ~InstrumentPoller();
    InstrumentPoller(const InstrumentPoller&) = delete;
    InstrumentPoller& operator=(const InstrumentPoller&) = delete;

    // Arrival and removal events of the platform (or the simulator). A removal marks its
    // instrument unplugged at once; an arrival has the device list read at the next poll.
    void NoteDeviceEvents(const std::vector<DeviceEvent>& events);
    // One poll: the device list where needed, then the status of every attached instrument.
    void PollAll();
    // Closes every device (their locks go with them); the snapshots stay as they are.
    void CloseAll();
    // How often the device list is read when nothing asks for it (kRescanPeriodMs unless set):
    // where no plug events come, at every poll, so that a new instrument is found at once.
    void SetRescanPeriodMs(int64_t periodMs) { rescanPeriodMs_ = periodMs; }

    // The instruments in the order they were first seen.
    size_t count() const { return entries_.size(); }
    const InstrumentSnapshot& snapshot(size_t i) const;
    std::vector<InstrumentSnapshot> Snapshots() const;
    // The instruments the last PollAll asked for their status.
    const std::vector<size_t>& polled() const { return polled_; }
    // The instruments unplugged since the last call.
    std::vector<size_t> TakeUnplugged();
    // The events since the last call, oldest first.
    std::vector<MonitorEvent> TakeEvents();

private:
    struct Entry;
    struct Found {
        int index = 0;    // backend index at the time of the listing
        int position = 0; // 1-based position among the instruments listed
        std::string path;
        std::string product; // upper-cased product string
    };

    std::vector<Found> ListDevices();
    void Rescan();
    void TakeUp(const Found& found);
    void Detach(Entry& entry, bool unplugged);
    void PollOne(size_t i);
    Entry* AttachedAt(const std::string& path);
    void Problem(const std::string& path, MonitorEventKind kind, const std::string& text);
    void Emit(MonitorEventKind kind, const InstrumentIdentity& id, std::string text);

    HidDeviceApi& api_;
    LinkClock& clock_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<size_t> polled_;
    std::vector<size_t> unplugged_;
    std::vector<MonitorEvent> events_;
    // The last problem told for a device path that is not taken up, so that it is told once.
    std::map<std::string, std::string> problems_;
    bool needRescan_ = true;
    int64_t lastRescanMs_ = 0;
    int64_t rescanPeriodMs_ = kRescanPeriodMs;
};

// "ZQ40012345 (port usb:1-1.4:if0:10c4:82cd)": how the events name an instrument.
std::string DescribeInstrument(const InstrumentIdentity& id);

} // namespace velmora::monitor
