#pragma once
// A HidDeviceApi over simulated instruments: several can be attached, unplugged and plugged
// back into the same port (keeping their path), and one can be made to vanish in the middle
// of a download. Plug and unplug produce DeviceEvents as the platform monitor would.
#include "simulated_instrument.h"

#include "link/device_event.h"
#include "link/hid_device_api.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velmora::sim {

class SimulatedDeviceApi final : public HidDeviceApi {
public:
    explicit SimulatedDeviceApi(LinkClock& clock);

    // Attaches an instrument to the next free port and returns its slot; it arrives plugged.
    int Attach(InstrumentConfig config = {});
    SimulatedInstrument& instrument(int slot);
    const std::string& PathOf(int slot) const;
    int slotCount() const { return static_cast<int>(slots_.size()); }

    void Unplug(int slot);
    void Plug(int slot);
    // The instrument leaves its port and is plugged into a port never used before: its path
    // changes, as when a person moves it to another USB socket.
    void Replug(int slot);
    // The instrument of this slot is unplugged right after it has received this many more
    // packet requests.
    void UnplugAfterPacketRequests(int slot, int count);
    // Arrival and removal events since the last call.
    std::vector<DeviceEvent> TakeEvents();

    int openCalls() const { return openCalls_; }
    int closeCalls() const { return closeCalls_; }

    int GetNumHidDevices(uint16_t vid, uint16_t pid) override;
    HidStatus GetHidString(int index, uint16_t vid, uint16_t pid, int stringType, char* buffer,
                           size_t bufferSize) override;
    HidStatus Open(HidHandle* handle, int index, uint16_t vid, uint16_t pid,
                   int numInputBuffers) override;
    HidStatus GetString(HidHandle handle, int stringType, char* buffer, size_t bufferSize) override;
    void SetTimeouts(HidHandle handle, unsigned getReportTimeoutMs,
                     unsigned setReportTimeoutMs) override;
    bool IsOpened(HidHandle handle) override;
    size_t GetInputReportBufferLength(HidHandle handle) override;
    size_t GetOutputReportBufferLength(HidHandle handle) override;
    HidStatus SetOutputReportInterrupt(HidHandle handle, const uint8_t* buffer,
                                       size_t length) override;
    HidStatus GetInputReportControl(HidHandle handle, uint8_t* buffer, size_t length) override;
    void Close(HidHandle handle) override;

private:
    struct Slot {
        std::unique_ptr<SimulatedInstrument> instrument;
        std::string path;
        bool plugged = true;
        int unplugAfterPackets = -1;
    };

    Slot* SlotOfIndex(int index, uint16_t vid, uint16_t pid);
    Slot* SlotOfHandle(HidHandle handle);
    static HidStatus CopyString(const std::string& text, char* buffer, size_t bufferSize);

    LinkClock& clock_;
    std::vector<Slot> slots_;
    std::map<HidHandle, int> handles_; // open handle -> slot
    HidHandle nextHandle_ = 1;
    int portsUsed_ = 0;
    std::vector<DeviceEvent> events_;
    int openCalls_ = 0;
    int closeCalls_ = 0;
};

} // namespace velmora::sim
