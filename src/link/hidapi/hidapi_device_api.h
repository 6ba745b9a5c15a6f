#pragma once
// HidDeviceApi on hidapi's hidraw backend: the real instruments attached to this machine.
//
// Indices address the devices that hid_enumerate reports for the requested vendor and product,
// in hidapi's order; each call enumerates afresh, as the device set can change between calls.
//
// Timeouts: hidapi has no per-call timeout for these transfers, so SetTimeouts only stores the
// values (GetTimeouts returns them). The get-report timeout would bound
// GetInputReportControl, which hidapi runs as a blocking HIDIOCGINPUT request whose control
// transfer the kernel bounds itself (the USB core's 5 s control timeout); the link passes 0
// there anyway. The set-report timeout would bound SetOutputReportInterrupt, which is a blocking
// hid_write on the hidraw node; the kernel ends an interrupt-out transfer that the device does
// not take within its own USB timeout (5 s), so a send is bounded, though not by the stored
// 1000 ms.
//
// Report lengths come from the device's report descriptor (sysfs "report_descriptor"): the
// largest input and the largest output report plus the report-ID byte. When the descriptor
// cannot be read or parsed, or declares no report in a direction, that direction's length is
// kFallbackReportLength (report ID + 64).
//
// An input report shorter than asked for is a failed transfer (kHidTransferFailed), never a
// success with the missing bytes left as they were: the whole length when it came from the
// descriptor, and at least kProtocolInputReportLength bytes when the length is the fallback.
//
// The path string (kHidPathString) is the identity of FormatDeviceIdentity, derived from the
// hidraw node's place in sysfs, so it survives a re-plug into the same USB port; the monitor of
// udev_device_monitor.h reports arrival and removal under the same identity.
#include "link/hid_device_api.h"
#include "link/hidapi/hidraw_sysfs.h"
#include "link/report_ids.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

struct hid_device_;

namespace velmora {

// Devices open at the same time through one HidapiDeviceApi; handles are 0 to this - 1.
constexpr size_t kMaxOpenHidDevices = 16;
// Report length when the descriptor does not give one: report ID + 64 bytes.
constexpr size_t kFallbackReportLength = 65;
// Bytes every input report of the instrument's protocol carries.
constexpr size_t kProtocolInputReportLength = kMinInputReportLength;

class HidapiDeviceApi final : public HidDeviceApi {
public:
    HidapiDeviceApi();
    // Looks up sysfs under another root (a prepared folder in tests).
    explicit HidapiDeviceApi(std::filesystem::path sysfsRoot);
    ~HidapiDeviceApi() override;
    HidapiDeviceApi(const HidapiDeviceApi&) = delete;
    HidapiDeviceApi& operator=(const HidapiDeviceApi&) = delete;

    int GetNumHidDevices(uint16_t vid, uint16_t pid) override;
    HidStatus GetHidString(int index, uint16_t vid, uint16_t pid, int stringType, char* buffer,
                           size_t bufferSize) override;
    // numInputBuffers is not used: the hidraw driver keeps its own input queue.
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

    // The timeouts stored by SetTimeouts for an open handle; false when it is not open.
    bool GetTimeouts(HidHandle handle, unsigned* getReportTimeoutMs,
                     unsigned* setReportTimeoutMs) const;

private:
    struct OpenDevice {
        hid_device_* device = nullptr;
        std::string identity; // empty when the sysfs entry gave none
        size_t inputLength = kFallbackReportLength;
        bool inputLengthKnown = false; // inputLength came from the descriptor
        size_t outputLength = kFallbackReportLength;
        unsigned getReportTimeoutMs = 0;
        unsigned setReportTimeoutMs = 0;
    };

    OpenDevice* Find(HidHandle handle);
    const OpenDevice* Find(HidHandle handle) const;

    HidrawSysfs sysfs_;
    std::array<OpenDevice, kMaxOpenHidDevices> devices_{};
};

} // namespace velmora
