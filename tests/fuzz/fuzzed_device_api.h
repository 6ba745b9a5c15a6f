#pragma once
// A HidDeviceApi whose every answer comes from fuzzer bytes: the device count, the strings, the
// open, the report lengths, the status of each transfer and every input report's bytes. A
// reply is either whole or a failed transfer, as the real backend gives it. When the bytes run
// out every call fails. Packet replies that were delivered are kept, so a caller can check that
// a finished download holds exactly what the instrument sent.
#include "link/hid_device_api.h"

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace velmora::fuzz {

class FuzzedBytes {
public:
    explicit FuzzedBytes(std::span<const uint8_t> data) : data_(data) {}
    bool empty() const { return pos_ >= data_.size(); }
    // The next byte; 0 once the bytes have run out.
    uint8_t Byte() { return empty() ? 0 : data_[pos_++]; }
    // Up to n bytes, fewer when the input ends first.
    std::span<const uint8_t> Take(size_t n);

private:
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
};

class FuzzedDeviceApi final : public HidDeviceApi {
public:
    explicit FuzzedDeviceApi(FuzzedBytes& bytes) : bytes_(bytes) {}

    int GetNumHidDevices(uint16_t vid, uint16_t pid) override;
    HidStatus GetHidString(int index, uint16_t vid, uint16_t pid, int stringType, char* buffer,
                           size_t bufferSize) override;
    HidStatus Open(HidHandle* handle, int index, uint16_t vid, uint16_t pid,
                   int numInputBuffers) override;
    HidStatus GetString(HidHandle handle, int stringType, char* buffer, size_t bufferSize) override;
    void SetTimeouts(HidHandle, unsigned, unsigned) override {}
    bool IsOpened(HidHandle handle) override { return open_ && handle == handle_; }
    size_t GetInputReportBufferLength(HidHandle handle) override;
    size_t GetOutputReportBufferLength(HidHandle handle) override;
    HidStatus SetOutputReportInterrupt(HidHandle handle, const uint8_t* buffer,
                                       size_t length) override;
    HidStatus GetInputReportControl(HidHandle handle, uint8_t* buffer, size_t length) override;
    void Close(HidHandle handle) override;

    // The payload (report bytes 1 to 60) of the last packet reply delivered for each packet
    // number since the last Forget.
    const std::map<int, std::array<uint8_t, 60>>& packets() const { return packets_; }
    void ForgetPackets() { packets_.clear(); }
    bool isOpen() const { return open_; }

private:
    HidStatus CopyText(std::span<const uint8_t> text, char* buffer, size_t bufferSize);

    FuzzedBytes& bytes_;
    bool open_ = false;
    HidHandle handle_ = kNoHidHandle;
    HidHandle nextHandle_ = 1;
    size_t inputLength_ = 0;
    size_t outputLength_ = 0;
    int requestedPacket_ = -1;
    std::map<int, std::array<uint8_t, 60>> packets_;
};

} // namespace velmora::fuzz
