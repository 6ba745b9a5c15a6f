#include "monitor/instrument_poller.h"

#include "monitor/instrument_alarms.h"

#include "link/instrument_link.h"
#include "link/report_ids.h"
#include "model/device_kind.h"
#include "model/live_reading.h"
#include "model/param_block.h"
#include "model/param_text.h"
#include "model/status_block.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace velmora::monitor {

struct InstrumentPoller::Entry {
    InstrumentSnapshot snapshot;
    std::unique_ptr<HidLink> link; // none while the instrument is not attached
    int kind = kConnectableKind;
    bool everUp = false;
};

namespace {

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string StringOf(const std::array<char, kHidStringBufferSize>& buffer) {
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

} // namespace

std::string DescribeInstrument(const InstrumentIdentity& id) {
    return (id.serial.empty() ? std::string("(no serial number)") : id.serial) + " (port " +
           id.port + ")";
}

InstrumentPoller::InstrumentPoller(HidDeviceApi& api, LinkClock& clock)
    : api_(api), clock_(clock) {}

InstrumentPoller::~InstrumentPoller() {
    CloseAll();
}

void InstrumentPoller::CloseAll() {
    for (auto& e : entries_) {
        if (e->link)
            e->link->CloseLink();
    }
}

const InstrumentSnapshot& InstrumentPoller::snapshot(size_t i) const {
    return entries_.at(i)->snapshot;
}

std::vector<InstrumentSnapshot> InstrumentPoller::Snapshots() const {
    std::vector<InstrumentSnapshot> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_)
        out.push_back(e->snapshot);
    return out;
}

std::vector<size_t> InstrumentPoller::TakeUnplugged() {
    std::vector<size_t> out;
    out.swap(unplugged_);
    return out;
}

std::vector<MonitorEvent> InstrumentPoller::TakeEvents() {
    std::vector<MonitorEvent> out;
    out.swap(events_);
    return out;
}

void InstrumentPoller::Emit(MonitorEventKind kind, const InstrumentIdentity& id, std::string text) {
    events_.push_back({kind, id, std::move(text)});
}

void InstrumentPoller::Problem(const std::string& path, MonitorEventKind kind,
                               const std::string& text) {
    std::string& told = problems_[path];
    if (told == text)
        return;
    told = text;
    Emit(kind, InstrumentIdentity{{}, path, {}}, text);
}

InstrumentPoller::Entry* InstrumentPoller::AttachedAt(const std::string& path) {
    for (auto& e : entries_) {
        if (e->snapshot.attached && e->snapshot.id.port == path)
            return e.get();
    }
    return nullptr;
}

void InstrumentPoller::NoteDeviceEvents(const std::vector<DeviceEvent>& events) {
    for (const DeviceEvent& event : events) {
        if (event.type == DeviceEventType::Arrival) {
            needRescan_ = true;
            continue;
        }
        problems_.erase(event.path);
        if (Entry* e = AttachedAt(event.path))
            Detach(*e, true);
    }
}

void InstrumentPoller::Detach(Entry& entry, bool unplugged) {
    if (entry.link)
        entry.link->CloseLink();
    entry.link.reset();
    const bool wasAttached = entry.snapshot.attached;
    entry.snapshot.attached = false;
    entry.snapshot.up = false;
    if (unplugged && wasAttached) {
        const auto i =
            static_cast<size_t>(std::find_if(entries_.begin(), entries_.end(),
                                             [&](const auto& e) { return e.get() == &entry; }) -
                                entries_.begin());
        unplugged_.push_back(i);
        Emit(MonitorEventKind::Unplugged, entry.snapshot.id,
             "instrument " + DescribeInstrument(entry.snapshot.id) + " was unplugged");
    }
}

std::vector<InstrumentPoller::Found> InstrumentPoller::ListDevices() {
    std::vector<Found> found;
    const int count = api_.GetNumHidDevices(kInstrumentVendorId, kInstrumentProductId);
    for (int i = 0; i < count; ++i) {
        std::array<char, kHidStringBufferSize> product{};
        std::array<char, kHidStringBufferSize> path{};
        if (api_.GetHidString(i, kInstrumentVendorId, kInstrumentProductId, kHidProductString,
                              product.data(), product.size()) != kHidSuccess ||
            api_.GetHidString(i, kInstrumentVendorId, kInstrumentProductId, kHidPathString,
                              path.data(), path.size()) != kHidSuccess)
            continue;
        std::string name = StringOf(product);
        std::transform(name.begin(), name.end(), name.begin(), UpperAscii);
        // The instruments the desktop program lists: their product string names the family.
        if (name.rfind(kInstrumentNamePrefix, 0) != 0)
            continue;
        Found f;
        f.index = i;
        f.position = static_cast<int>(found.size()) + 1;
        f.path = StringOf(path);
        f.product = std::move(name);
        if (!f.path.empty())
            found.push_back(std::move(f));
    }
    return found;
}

void InstrumentPoller::Rescan() {
    needRescan_ = false;
    lastRescanMs_ = clock_.NowMs();
    const std::vector<Found> found = ListDevices();
    // Attached instruments that the list no longer holds have left without an event.
    for (auto& e : entries_) {
        if (!e->snapshot.attached)
            continue;
        const bool listed = std::any_of(found.begin(), found.end(), [&](const Found& f) {
            return f.path == e->snapshot.id.port;
        });
        if (!listed)
            Detach(*e, true);
    }
    for (const Found& f : found) {
        Entry* bound = AttachedAt(f.path);
        if (bound != nullptr && bound->link && bound->link->open)
            continue;
        // A device that is listed but not open: taken up afresh, its identity read again.
        if (bound != nullptr)
            Detach(*bound, false);
        TakeUp(f);
        // An instrument that failed its poll and cannot be opened again fails this one too.
        if (bound != nullptr && AttachedAt(f.path) == nullptr)
            ++bound->snapshot.pollErrors;
    }
}

void InstrumentPoller::TakeUp(const Found& f) {
    auto link = std::make_unique<HidLink>(api_, clock_);
    link->selectedIndex = f.index;
    link->selectedName = f.product;
    if (!link->EnsureOpen()) {
        needRescan_ = true;
        if (link->inUseByAnother)
            Problem(f.path, MonitorEventKind::InUse,
                    "instrument " + std::to_string(f.position) +
                        " is in use by another program (port " + f.path + ")");
        else
            Problem(f.path, MonitorEventKind::Error,
                    "the instrument at port " + f.path + " cannot be opened");
        return;
    }
    // The list may have changed between the listing and the open.
    if (link->devicePath != f.path) {
        link->CloseLink();
        needRescan_ = true;
        return;
    }
    const int kind = KindFromProductString(f.product).value_or(kConnectableKind);
    WireBlock wire{};
    if (!link->FetchBlock(report_id::kCurrentParams, wire)) {
        link->CloseLink();
        needRescan_ = true;
        Problem(f.path, MonitorEventKind::Error,
                "the instrument at port " + f.path + " does not give its parameters");
        return;
    }
    const ParamBlock params = ParamBlockFromWire(wire.data(), kind);
    InstrumentIdentity id{SerialNumberText(params), f.path, TestNameText(params)};
    problems_.erase(f.path);

    auto same = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) {
        return e->snapshot.id.serial == id.serial && e->snapshot.id.port == id.port;
    });
    Entry* entry = nullptr;
    if (same != entries_.end()) {
        entry = same->get();
    } else {
        if (entries_.size() >= kMaxMonitoredInstruments) {
            link->CloseLink();
            Problem(f.path, MonitorEventKind::Error,
                    "instrument " + DescribeInstrument(id) +
                        " is not monitored: " + std::to_string(kMaxMonitoredInstruments) +
                        " instruments are already known");
            return;
        }
        entries_.push_back(std::make_unique<Entry>());
        entry = entries_.back().get();
    }
    entry->snapshot.id = id; // the test name may have changed
    entry->snapshot.attached = true;
    entry->kind = kind;
    entry->link = std::move(link);
}

void InstrumentPoller::PollOne(size_t i) {
    Entry& e = *entries_[i];
    InstrumentSnapshot& s = e.snapshot;
    const bool wasUp = s.up;
    if (!e.link->FetchReport(report_id::kStatus)) {
        // The device is closed by the failure; the next poll opens it again.
        ++s.pollErrors;
        s.up = false;
        needRescan_ = true;
        if (wasUp)
            Emit(MonitorEventKind::Down, s.id,
                 "instrument " + DescribeInstrument(s.id) + " does not answer its status query");
        return;
    }
    const StatusBlock status = StatusBlockFromWire(e.link->reply().data() + 1, e.kind);
    LiveReading reading = LiveReadingFromStatus(status, e.kind, clock_.NowCalendarSeconds());
    s.alarms = AlarmsOf(status, e.kind, reading);
    s.last = std::move(reading);
    ++s.readings;
    s.up = true;
    if (!wasUp) {
        Emit(MonitorEventKind::Up, s.id,
             "instrument " + DescribeInstrument(s.id) + (e.everUp ? " is up again" : " is up"));
        e.everUp = true;
    }
}

void InstrumentPoller::PollAll() {
    polled_.clear();
    if (needRescan_ || clock_.NowMs() - lastRescanMs_ >= rescanPeriodMs_)
        Rescan();
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (!e.snapshot.attached || !e.link || !e.link->open)
            continue;
        PollOne(i);
        polled_.push_back(i);
    }
}

} // namespace velmora::monitor
