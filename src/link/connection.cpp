// Which instrument the link talks to: enumeration, selection, connect and disconnect, plug
// and unplug, and the main frame's timers.
#include "instrument_link.h"

#include "command_ids.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace velmora {

namespace {

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

void InstrumentLink::EnumerateDevices() {
    frame.deviceNames.clear();
    frame.deviceIndices.clear();
    HidDeviceApi& api = link.api();
    const int count = api.GetNumHidDevices(kInstrumentVendorId, kInstrumentProductId);
    for (int i = 0; i < count; ++i) {
        std::array<char, kHidStringBufferSize> buffer{};
        if (api.GetHidString(i, kInstrumentVendorId, kInstrumentProductId, kHidProductString,
                             buffer.data(), buffer.size()) != kHidSuccess)
            continue;
        std::string name(buffer.data(), strnlen(buffer.data(), buffer.size()));
        std::transform(name.begin(), name.end(), name.begin(), UpperAscii);
        if (name.rfind(kInstrumentNamePrefix, 0) != 0)
            continue;
        frame.deviceNames.push_back(std::move(name));
        frame.deviceIndices.push_back(i);
    }
}

bool InstrumentLink::SelectDevice(const std::string& rechosenPath) {
    link.CloseLink();
    link.connected = false;
    link.selectedIndex = -1;
    EnumerateDevices();
    const int entries = static_cast<int>(frame.deviceNames.size());
    if (entries == 0)
        return false;
    int chosen = 0;
    // The instrument the operator chose came back: it is taken again without asking.
    const std::optional<int> back =
        rechosenPath.empty() ? std::nullopt : link.IndexOfPath(rechosenPath);
    const auto entry =
        back ? std::find(frame.deviceIndices.begin(), frame.deviceIndices.end(), *back)
             : frame.deviceIndices.end();
    if (entry != frame.deviceIndices.end()) {
        chosen = static_cast<int>(entry - frame.deviceIndices.begin());
    } else if (entries > 1) {
        chosen = ports_.dialogs.ChooseDevice(frame.deviceNames, entries - 1);
        if (chosen < 0 || chosen >= entries)
            return false;
    }
    link.selectedIndex = frame.deviceIndices[static_cast<size_t>(chosen)];
    link.selectedName = frame.deviceNames[static_cast<size_t>(chosen)];
    // The chosen instrument's path is its identity from now on (empty when the backend cannot
    // tell; the open then records it).
    std::array<char, kHidStringBufferSize> path{};
    link.devicePath.clear();
    if (link.api().GetHidString(link.selectedIndex, kInstrumentVendorId, kInstrumentProductId,
                                kHidPathString, path.data(), path.size()) == kHidSuccess)
        link.devicePath.assign(path.data(), strnlen(path.data(), path.size()));
    if (const auto kind = KindFromProductString(link.selectedName))
        state.DeviceKind = *kind;
    link.connected = true;
    return true;
}

bool InstrumentLink::OnConnect() {
    return Connect({});
}

bool InstrumentLink::Connect(const std::string& rechosenPath) {
    const bool selected = SelectDevice(rechosenPath);
    if (selected)
        OnReadParameters();
    // Another program holds the instrument (device_lock.h): no connection to it.
    const bool inUse = selected && link.inUseByAnother;
    if (inUse)
        link.connected = false;
    if (ports_.meter.MeterViewExists())
        ports_.meter.UpdataControl();
    if (!selected) {
        ReportError(ports_.messages, "Not found a valid device!");
        return false;
    }
    if (inUse) {
        const auto at =
            std::find(frame.deviceIndices.begin(), frame.deviceIndices.end(), link.selectedIndex);
        const auto position = static_cast<int>(at - frame.deviceIndices.begin()) + 1;
        link.selectedIndex = -1;
        ReportError(ports_.messages, "instrument %d is in use by another program", position);
        return false;
    }
    if (ports_.frame.RecordViewActive())
        ports_.frame.SwitchView(command_id::kShowMeterView);
    ReportInfo(ports_.messages, "Connected to the device: OK");
    return true;
}

void InstrumentLink::OnDisconnect() {
    link.CloseLink();
    link.connected = false;
    link.selectedIndex = -1;
    state.statusValid = false;
    if (ports_.meter.MeterViewExists()) {
        ports_.meter.UpdataControl();
        ports_.meter.InvalidateWithErase();
    }
}

void InstrumentLink::OnDeviceChange(const DeviceEvent& event) {
    // An event without a device name names no instrument, even when no path was recorded.
    if (event.path.empty() || !link.connected || !SameDevicePath(event.path, link.devicePath))
        return;
    if (event.type == DeviceEventType::Arrival)
        Connect(link.devicePath);
    else
        link.CloseLink();
}

void InstrumentLink::OnFrameTimer(int timerId) {
    if (timerId == kLampTimerId) {
        if (frame.EnAutoReadParam)
            ports_.frame.SetStatusLamp();
        return;
    }
    if (!link.connected)
        return;
    if (timerId == kDownloadTimerId) {
        ports_.frame.KillTimer(kDownloadTimerId);
        if (frame.downloadPending)
            ports_.frame.PostCommand(command_id::kRecvTestData);
    } else if (timerId == kPollTimerId) {
        const int64_t t = clock_.NowMs();
        if (!frame.EnAutoReadParam || !frame.pollingEnabled)
            return;
        if (frame.lastPollTick != -1 && (t - frame.lastPollTick) / 1000 < frame.ReadParamInterval)
            return;
        frame.lastPollTick = t;
        QueryStatusValid();
        ports_.meter.UpdataControl();
    }
}

bool InstrumentLink::DispatchCommand(int commandId) {
    switch (commandId) {
    case command_id::kReadParameters:
        OnReadParameters();
        return true;
    case command_id::kSetParameters:
        OnSetParameters();
        return true;
    case command_id::kSetTime:
        OnSetTime();
        return true;
    case command_id::kRefreshQuery:
        OnRefreshQuery();
        return true;
    case command_id::kStopRecording:
        OnStopRecording();
        return true;
    case command_id::kDataDownload:
        OnDataDownload();
        return true;
    case command_id::kRecvTestData:
        OnRecvTestData();
        return true;
    case command_id::kConnect:
        OnConnect();
        return true;
    case command_id::kDisconnect:
        OnDisconnect();
        return true;
    default:
        return false;
    }
}

} // namespace velmora
