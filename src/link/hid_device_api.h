#pragma once
// The HID device operations the link relies on, with the status convention 0 = success.
// Backends: HidapiDeviceApi (real instruments) and SimulatedDeviceApi (simulated ones).
#include <cstddef>
#include <cstdint>

namespace velmora {

using HidHandle = int;
constexpr HidHandle kNoHidHandle = -1;

using HidStatus = int;
constexpr HidStatus kHidSuccess = 0;
constexpr HidStatus kHidNotOpened = 1;
constexpr HidStatus kHidInvalidIndex = 2;
constexpr HidStatus kHidTransferFailed = 3;
constexpr HidStatus kHidDeviceNotFound = 4;
constexpr HidStatus kHidBufferTooSmall = 5;
constexpr HidStatus kHidUnknownFailure = 0xFF;

// String types of GetHidString and GetString.
constexpr int kHidPathString = 3;    // the device's identity; survives a re-plug into one port
constexpr int kHidProductString = 6; // the product string

constexpr uint16_t kInstrumentVendorId = 0x10C4;
constexpr uint16_t kInstrumentProductId = 0x82CD;
// Size of the string buffers the link passes, terminator included.
constexpr size_t kHidStringBufferSize = 260;

class HidDeviceApi {
public:
    virtual ~HidDeviceApi() = default;

    // Number of attached devices with these ids; indices 0 to count - 1 address them.
    virtual int GetNumHidDevices(uint16_t vid, uint16_t pid) = 0;
    // A zero-terminated single-byte string of the device at index (without opening it).
    virtual HidStatus GetHidString(int index, uint16_t vid, uint16_t pid, int stringType,
                                   char* buffer, size_t bufferSize) = 0;
    // Opens the device at index; *handle is set on success.
    virtual HidStatus Open(HidHandle* handle, int index, uint16_t vid, uint16_t pid,
                           int numInputBuffers) = 0;
    // A zero-terminated single-byte string of an open device.
    virtual HidStatus GetString(HidHandle handle, int stringType, char* buffer,
                                size_t bufferSize) = 0;
    virtual void SetTimeouts(HidHandle handle, unsigned getReportTimeoutMs,
                             unsigned setReportTimeoutMs) = 0;
    virtual bool IsOpened(HidHandle handle) = 0;
    // Report lengths in bytes, report-ID byte included.
    virtual size_t GetInputReportBufferLength(HidHandle handle) = 0;
    virtual size_t GetOutputReportBufferLength(HidHandle handle) = 0;
    // Sends an output report (byte 0 is the report ID) on the interrupt-out pipe.
    virtual HidStatus SetOutputReportInterrupt(HidHandle handle, const uint8_t* buffer,
                                               size_t length) = 0;
    // Fetches the input report whose ID is preset in buffer[0] by a control transfer.
    virtual HidStatus GetInputReportControl(HidHandle handle, uint8_t* buffer, size_t length) = 0;
    virtual void Close(HidHandle handle) = 0;
};

} // namespace velmora
