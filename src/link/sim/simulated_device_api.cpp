#include "simulated_device_api.h"

#include <algorithm>
#include <cstring>

namespace velmora::sim {

SimulatedDeviceApi::SimulatedDeviceApi(LinkClock& clock) : clock_(clock) {}

int SimulatedDeviceApi::Attach(InstrumentConfig config) {
    Slot slot;
    slot.instrument = std::make_unique<SimulatedInstrument>(clock_, std::move(config));
    // The identity of a port: stays the same across a re-plug.
    slot.path = "sim:usb-1-" + std::to_string(++portsUsed_) + ":1.0";
    slots_.push_back(std::move(slot));
    events_.push_back({DeviceEventType::Arrival, slots_.back().path});
    return static_cast<int>(slots_.size()) - 1;
}

SimulatedInstrument& SimulatedDeviceApi::instrument(int slot) {
    return *slots_.at(static_cast<size_t>(slot)).instrument;
}

const std::string& SimulatedDeviceApi::PathOf(int slot) const {
    return slots_.at(static_cast<size_t>(slot)).path;
}

void SimulatedDeviceApi::Unplug(int slot) {
    Slot& s = slots_.at(static_cast<size_t>(slot));
    if (!s.plugged)
        return;
    s.plugged = false;
    s.unplugAfterPackets = -1;
    // Handles of the vanished device stay allocated but every call on them fails.
    events_.push_back({DeviceEventType::Removal, s.path});
}

void SimulatedDeviceApi::Plug(int slot) {
    Slot& s = slots_.at(static_cast<size_t>(slot));
    if (s.plugged)
        return;
    s.plugged = true;
    s.instrument->ResetSequences();
    events_.push_back({DeviceEventType::Arrival, s.path});
}

void SimulatedDeviceApi::Replug(int slot) {
    Unplug(slot);
    slots_.at(static_cast<size_t>(slot)).path =
        "sim:usb-1-" + std::to_string(++portsUsed_) + ":1.0";
    Plug(slot);
}

void SimulatedDeviceApi::UnplugAfterPacketRequests(int slot, int count) {
    slots_.at(static_cast<size_t>(slot)).unplugAfterPackets = count;
}

std::vector<DeviceEvent> SimulatedDeviceApi::TakeEvents() {
    std::vector<DeviceEvent> out;
    out.swap(events_);
    return out;
}

SimulatedDeviceApi::Slot* SimulatedDeviceApi::SlotOfIndex(int index, uint16_t vid, uint16_t pid) {
    int i = 0;
    for (Slot& s : slots_) {
        const InstrumentConfig& c = s.instrument->config();
        if (!s.plugged || c.vendorId != vid || c.productId != pid)
            continue;
        if (i == index)
            return &s;
        ++i;
    }
    return nullptr;
}

SimulatedDeviceApi::Slot* SimulatedDeviceApi::SlotOfHandle(HidHandle handle) {
    const auto it = handles_.find(handle);
    if (it == handles_.end())
        return nullptr;
    Slot& s = slots_[static_cast<size_t>(it->second)];
    return s.plugged ? &s : nullptr;
}

HidStatus SimulatedDeviceApi::CopyString(const std::string& text, char* buffer, size_t bufferSize) {
    if (buffer == nullptr || bufferSize == 0)
        return kHidBufferTooSmall;
    const size_t n = std::min(text.size(), bufferSize - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return kHidSuccess;
}

int SimulatedDeviceApi::GetNumHidDevices(uint16_t vid, uint16_t pid) {
    int n = 0;
    while (SlotOfIndex(n, vid, pid) != nullptr)
        ++n;
    return n;
}

HidStatus SimulatedDeviceApi::GetHidString(int index, uint16_t vid, uint16_t pid, int stringType,
                                           char* buffer, size_t bufferSize) {
    Slot* s = SlotOfIndex(index, vid, pid);
    if (s == nullptr)
        return kHidInvalidIndex;
    if (stringType == kHidProductString)
        return CopyString(s->instrument->config().productString, buffer, bufferSize);
    if (stringType == kHidPathString)
        return CopyString(s->path, buffer, bufferSize);
    return kHidUnknownFailure;
}

HidStatus SimulatedDeviceApi::Open(HidHandle* handle, int index, uint16_t vid, uint16_t pid,
                                   int /*numInputBuffers*/) {
    ++openCalls_;
    Slot* s = SlotOfIndex(index, vid, pid);
    if (s == nullptr || handle == nullptr)
        return kHidDeviceNotFound;
    const HidHandle h = nextHandle_++;
    handles_[h] = static_cast<int>(s - slots_.data());
    s->instrument->ResetSequences();
    *handle = h;
    return kHidSuccess;
}

HidStatus SimulatedDeviceApi::GetString(HidHandle handle, int stringType, char* buffer,
                                        size_t bufferSize) {
    Slot* s = SlotOfHandle(handle);
    if (s == nullptr)
        return kHidNotOpened;
    if (stringType == kHidPathString)
        return CopyString(s->path, buffer, bufferSize);
    if (stringType == kHidProductString)
        return CopyString(s->instrument->config().productString, buffer, bufferSize);
    return kHidUnknownFailure;
}

void SimulatedDeviceApi::SetTimeouts(HidHandle, unsigned, unsigned) {}

bool SimulatedDeviceApi::IsOpened(HidHandle handle) {
    return SlotOfHandle(handle) != nullptr;
}

size_t SimulatedDeviceApi::GetInputReportBufferLength(HidHandle handle) {
    const Slot* s = SlotOfHandle(handle);
    return s != nullptr ? s->instrument->config().inputReportLength : 0;
}

size_t SimulatedDeviceApi::GetOutputReportBufferLength(HidHandle handle) {
    const Slot* s = SlotOfHandle(handle);
    return s != nullptr ? s->instrument->config().outputReportLength : 0;
}

HidStatus SimulatedDeviceApi::SetOutputReportInterrupt(HidHandle handle, const uint8_t* buffer,
                                                       size_t length) {
    Slot* s = SlotOfHandle(handle);
    if (s == nullptr)
        return kHidNotOpened;
    if (buffer == nullptr || length == 0)
        return kHidTransferFailed;
    if (!s->instrument->HandleOutputReport(buffer, length))
        return kHidTransferFailed;
    if (buffer[0] == report_id::kPacketRequest && s->unplugAfterPackets > 0 &&
        --s->unplugAfterPackets == 0)
        Unplug(static_cast<int>(s - slots_.data()));
    return kHidSuccess;
}

HidStatus SimulatedDeviceApi::GetInputReportControl(HidHandle handle, uint8_t* buffer,
                                                    size_t length) {
    Slot* s = SlotOfHandle(handle);
    if (s == nullptr)
        return kHidNotOpened;
    if (buffer == nullptr || length == 0)
        return kHidTransferFailed;
    return s->instrument->HandleInputReport(buffer, length) ? kHidSuccess : kHidTransferFailed;
}

void SimulatedDeviceApi::Close(HidHandle handle) {
    ++closeCalls_;
    handles_.erase(handle);
}

} // namespace velmora::sim
