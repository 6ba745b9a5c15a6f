#include "fuzzed_device_api.h"

#include "link/report_ids.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace velmora::fuzz {

namespace {

// Report lengths a device may declare, picked by a fuzzer byte: the instrument's, the fallback,
// the largest handled, longer ones, and ones too short for the protocol.
constexpr std::array<size_t, 8> kReportLengths = {64, 65, 61, 256, 300, 60, 9, 1};
constexpr std::string_view kProductNames[] = {"ZELQ4M Meter", "zelq4m meter", "ZELQ4"};
constexpr std::string_view kIdentity = "usb:1-1:if0:10c4:82cd";

void Require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

std::span<const uint8_t> FuzzedBytes::Take(size_t n) {
    const size_t count = std::min(n, data_.size() - std::min(pos_, data_.size()));
    const auto taken = data_.subspan(pos_, count);
    pos_ += count;
    return taken;
}

HidStatus FuzzedDeviceApi::CopyText(std::span<const uint8_t> text, char* buffer,
                                    size_t bufferSize) {
    Require(buffer != nullptr && bufferSize > 0);
    const size_t n = std::min(text.size(), bufferSize - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return kHidSuccess;
}

int FuzzedDeviceApi::GetNumHidDevices(uint16_t, uint16_t) {
    return bytes_.empty() ? 0 : bytes_.Byte() % 4;
}

HidStatus FuzzedDeviceApi::GetHidString(int, uint16_t, uint16_t, int, char* buffer,
                                        size_t bufferSize) {
    const uint8_t choice = bytes_.Byte();
    if (bytes_.empty() || choice % 5 == 0)
        return kHidUnknownFailure;
    if (choice % 5 == 4)
        return CopyText(bytes_.Take(bytes_.Byte()), buffer, bufferSize);
    const std::string_view name = kProductNames[choice % 5 - 1];
    return CopyText({reinterpret_cast<const uint8_t*>(name.data()), name.size()}, buffer,
                    bufferSize);
}

HidStatus FuzzedDeviceApi::Open(HidHandle* handle, int, uint16_t, uint16_t, int) {
    Require(handle != nullptr);
    Require(!open_); // the link never opens a second device on top of the first
    const uint8_t choice = bytes_.Byte();
    if (bytes_.empty() || choice % 8 == 0)
        return kHidDeviceNotFound;
    inputLength_ = choice & 0x80 ? kReportLengths[(choice >> 4) % kReportLengths.size()] : 64;
    outputLength_ = choice & 0x40 ? kReportLengths[choice % kReportLengths.size()] : 64;
    open_ = true;
    handle_ = nextHandle_++;
    *handle = handle_;
    return kHidSuccess;
}

HidStatus FuzzedDeviceApi::GetString(HidHandle handle, int, char* buffer, size_t bufferSize) {
    if (!IsOpened(handle))
        return kHidNotOpened;
    const uint8_t choice = bytes_.Byte();
    if (choice % 4 == 0)
        return kHidUnknownFailure;
    if (choice % 4 == 3)
        return CopyText(bytes_.Take(bytes_.Byte()), buffer, bufferSize);
    return CopyText({reinterpret_cast<const uint8_t*>(kIdentity.data()), kIdentity.size()}, buffer,
                    bufferSize);
}

size_t FuzzedDeviceApi::GetInputReportBufferLength(HidHandle handle) {
    return IsOpened(handle) ? inputLength_ : 0;
}

size_t FuzzedDeviceApi::GetOutputReportBufferLength(HidHandle handle) {
    return IsOpened(handle) ? outputLength_ : 0;
}

HidStatus FuzzedDeviceApi::SetOutputReportInterrupt(HidHandle handle, const uint8_t* buffer,
                                                    size_t length) {
    if (!IsOpened(handle))
        return kHidNotOpened;
    // What the link sends: an output report of the protocol within the 256-byte buffer.
    Require(buffer != nullptr && length >= 1 && length <= kMaxReportLength);
    Require(buffer[0] >= report_id::kSetClock && buffer[0] <= report_id::kPacketRequest);
    if (buffer[0] == report_id::kPacketRequest && length >= 3)
        requestedPacket_ = buffer[1] * 256 + buffer[2];
    if (bytes_.empty() || bytes_.Byte() % 16 == 0)
        return kHidTransferFailed;
    return kHidSuccess;
}

HidStatus FuzzedDeviceApi::GetInputReportControl(HidHandle handle, uint8_t* buffer, size_t length) {
    if (!IsOpened(handle))
        return kHidNotOpened;
    Require(buffer != nullptr && length >= 1 && length <= kMaxReportLength);
    const uint8_t id = buffer[0];
    Require(id >= report_id::kStatus && id <= report_id::kDataPacket);
    if (bytes_.empty() || bytes_.Byte() % 32 == 0)
        return kHidTransferFailed;
    const auto reply = bytes_.Take(length - 1);
    if (reply.size() < length - 1)
        return kHidTransferFailed; // the input ran out: a short reply
    std::copy(reply.begin(), reply.end(), buffer + 1);
    if (id == report_id::kDataPacket && requestedPacket_ >= 0 && length > kPacketPayload) {
        std::array<uint8_t, 60> payload{};
        std::copy_n(buffer + kPacketPayloadOffset, payload.size(), payload.begin());
        // The link takes the first reply that is not all 0xFF.
        if (std::any_of(payload.begin(), payload.end(), [](uint8_t b) { return b != 0xFF; }))
            packets_[requestedPacket_] = payload;
    }
    return kHidSuccess;
}

void FuzzedDeviceApi::Close(HidHandle handle) {
    Require(IsOpened(handle)); // the link closes only what it opened
    open_ = false;
    handle_ = kNoHidHandle;
}

} // namespace velmora::fuzz
