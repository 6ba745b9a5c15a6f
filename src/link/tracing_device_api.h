/*
 * Stands in for the backend it wraps, since it implements the same interface, so callers need no
 * change to be traced. Apart from the borrowed backend, clock and stream it keeps just its start
 * time, and traced calls go through Report or Stamp for their output.
 */
#pragma once
// A HidDeviceApi that passes every call to another backend and writes each report sent and
// received, in hex with a time stamp, to a stream.
#include "hid_device_api.h"
#include "link_clock.h"

#include <ostream>

namespace velmora {

class TracingDeviceApi final : public HidDeviceApi {
public:
    TracingDeviceApi(HidDeviceApi& inner, LinkClock& clock, std::ostream& out);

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
    void Stamp();
    void Report(const char* direction, const uint8_t* buffer, size_t length, HidStatus status);

    // These three are references and not owned: the backend, the clock and the stream must outlive
    // this object.
    HidDeviceApi& inner_;
    LinkClock& clock_;
    std::ostream& out_;
    // The clock's milliseconds at construction, subtracted from each later reading to get the
    // stamp.
    int64_t startMs_;
};

} // namespace velmora
