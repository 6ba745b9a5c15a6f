/*
 * Forwards each call to the wrapped backend and returns its result unchanged. Opening, closing and
 * the two report transfers also leave a time-stamped line on the stream; the queries and the
 * timeout setting pass through without a trace. A traced call runs before its line is written, so
 * the stamp shows when the call returned and the line can tell whether it failed.
 */
#include "tracing_device_api.h"

#include <cstdio>
#include <string>

namespace velmora {

// The start time is taken here, so stamps count from the construction of this object and not from
// the opening of a device.
TracingDeviceApi::TracingDeviceApi(HidDeviceApi& inner, LinkClock& clock, std::ostream& out)
    : inner_(inner), clock_(clock), out_(out), startMs_(clock.NowMs()) {}

void TracingDeviceApi::Stamp() {
    const int64_t ms = clock_.NowMs() - startMs_;
    char text[32];
    // Seconds are padded to six places and milliseconds to three, so the lines stay aligned: 12345
    // ms gives "[    12.345] ".
    std::snprintf(text, sizeof text, "[%6lld.%03lld] ", static_cast<long long>(ms / 1000),
                  static_cast<long long>(ms % 1000));
    out_ << text;
}

void TracingDeviceApi::Report(const char* direction, const uint8_t* buffer, size_t length,
                              HidStatus status) {
    // One write per report keeps an unbuffered stream fast.
    std::string line = direction;
    // Holds one byte's text: a space, two hex digits and the terminating null.
    char hex[4];
    // A null buffer leaves the direction word alone on the line, whatever the length says.
    for (size_t i = 0; i < length && buffer != nullptr; ++i) {
        std::snprintf(hex, sizeof hex, " %02x", buffer[i]);
        line += hex;
    }
    if (status != kHidSuccess)
        line += "  (failed, status " + std::to_string(status) + ")";
    line += "\n";
    Stamp();
    out_ << line;
}

int TracingDeviceApi::GetNumHidDevices(uint16_t vid, uint16_t pid) {
    return inner_.GetNumHidDevices(vid, pid);
}

HidStatus TracingDeviceApi::GetHidString(int index, uint16_t vid, uint16_t pid, int stringType,
                                         char* buffer, size_t bufferSize) {
    return inner_.GetHidString(index, vid, pid, stringType, buffer, bufferSize);
}

HidStatus TracingDeviceApi::Open(HidHandle* handle, int index, uint16_t vid, uint16_t pid,
                                 int numInputBuffers) {
    const HidStatus status = inner_.Open(handle, index, vid, pid, numInputBuffers);
    Stamp();
    out_ << "open device " << index << (status == kHidSuccess ? "" : " failed") << "\n";
    return status;
}

HidStatus TracingDeviceApi::GetString(HidHandle handle, int stringType, char* buffer,
                                      size_t bufferSize) {
    return inner_.GetString(handle, stringType, buffer, bufferSize);
}

void TracingDeviceApi::SetTimeouts(HidHandle handle, unsigned getReportTimeoutMs,
                                   unsigned setReportTimeoutMs) {
    inner_.SetTimeouts(handle, getReportTimeoutMs, setReportTimeoutMs);
}

bool TracingDeviceApi::IsOpened(HidHandle handle) {
    return inner_.IsOpened(handle);
}

size_t TracingDeviceApi::GetInputReportBufferLength(HidHandle handle) {
    return inner_.GetInputReportBufferLength(handle);
}

size_t TracingDeviceApi::GetOutputReportBufferLength(HidHandle handle) {
    return inner_.GetOutputReportBufferLength(handle);
}

HidStatus TracingDeviceApi::SetOutputReportInterrupt(HidHandle handle, const uint8_t* buffer,
                                                     size_t length) {
    const HidStatus status = inner_.SetOutputReportInterrupt(handle, buffer, length);
    Report("send", buffer, length, status);
    return status;
}

HidStatus TracingDeviceApi::GetInputReportControl(HidHandle handle, uint8_t* buffer,
                                                  size_t length) {
    // The backend has to fill the buffer before it is traced. The bytes shown cover the length
    // asked for, and after a failed transfer they are whatever the buffer then holds.
    const HidStatus status = inner_.GetInputReportControl(handle, buffer, length);
    Report("recv", buffer, length, status);
    return status;
}

void TracingDeviceApi::Close(HidHandle handle) {
    inner_.Close(handle);
    Stamp();
    out_ << "close device\n";
}

} // namespace velmora
