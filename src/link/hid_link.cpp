#include "hid_link.h"

#include <algorithm>
#include <cstring>

namespace velmora {

static_assert(kParamBlockSize <= kBlockAssemblySize);

namespace {

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

bool SameDevicePath(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return UpperAscii(x) == UpperAscii(y);
           });
}

std::optional<int> HidLink::IndexOfPath(const std::string& path) {
    const int count = api_.GetNumHidDevices(kInstrumentVendorId, kInstrumentProductId);
    bool anyReported = false;
    for (int i = 0; i < count; ++i) {
        std::array<char, kHidStringBufferSize> text{};
        if (api_.GetHidString(i, kInstrumentVendorId, kInstrumentProductId, kHidPathString,
                              text.data(), text.size()) != kHidSuccess)
            continue;
        anyReported = true;
        if (SameDevicePath(std::string(text.data(), strnlen(text.data(), text.size())), path))
            return i;
    }
    return anyReported ? std::optional<int>(-1) : std::nullopt;
}

bool HidLink::EnsureOpen() {
    if (open)
        return true;
    inUseByAnother = false;
    int index = selectedIndex;
    if (!devicePath.empty()) {
        const std::optional<int> found = IndexOfPath(devicePath);
        if (found && *found < 0)
            return false; // the chosen instrument is away
        if (found)
            index = *found;
    }
    HidHandle h = kNoHidHandle;
    if (api_.Open(&h, index, kInstrumentVendorId, kInstrumentProductId, kInputBuffersAtOpen) !=
        kHidSuccess)
        return false;
    std::array<char, kHidStringBufferSize> path{};
    const bool havePath =
        api_.GetString(h, kHidPathString, path.data(), path.size()) == kHidSuccess;
    const std::string opened(path.data(), havePath ? strnlen(path.data(), path.size()) : 0);
    // Between the look-up and the open the indices moved: this is another instrument.
    if (havePath && !devicePath.empty() && !SameDevicePath(opened, devicePath)) {
        api_.Close(h);
        return false;
    }
    // Another program exchanging with the instrument: leave it alone. A lock that cannot be
    // made (no shared folder) does not keep the operator from the instrument.
    if (lock_.Acquire(opened) == LockResult::InUse) {
        api_.Close(h);
        inUseByAnother = true;
        return false;
    }
    handle = h;
    selectedIndex = index;
    if (havePath)
        devicePath = opened;
    api_.SetTimeouts(handle, kGetReportTimeoutMs, kSetReportTimeoutMs);
    clock_.SleepMs(kSettleDelayMs);
    open = true;
    return true;
}

void HidLink::CloseLink() {
    if (open && handle != kNoHidHandle)
        api_.Close(handle);
    lock_.Release();
    open = false;
    handle = kNoHidHandle;
}

size_t HidLink::CappedInputLength() {
    return std::min(api_.GetInputReportBufferLength(handle), kMaxReportLength);
}

size_t HidLink::CappedOutputLength() {
    // A device that announced a longer output report is still sent from the 256-byte buffer.
    return std::min(api_.GetOutputReportBufferLength(handle), kMaxReportLength);
}

bool HidLink::SendReport(std::span<const uint8_t> report) {
    send_.fill(0);
    const size_t n = std::min(report.size(), send_.size());
    std::copy_n(report.begin(), n, send_.begin());
    const uint8_t id = n > 0 ? send_[0] : 0;
    const size_t length = (id == report_id::kRecordControl || id == report_id::kPacketRequest)
                              ? CappedOutputLength()
                              : CappedInputLength();
    // A report longer than the device's report would go out cut: not sent, a failed transfer.
    if (length < n || api_.SetOutputReportInterrupt(handle, send_.data(), length) != kHidSuccess) {
        CloseLink();
        return false;
    }
    return true;
}

bool HidLink::FetchReport(uint8_t reportId) {
    const size_t length = CappedInputLength();
    reply_.fill(0);
    reply_[0] = reportId;
    // Bytes beyond a shorter report would read as zeros: such a device fails every fetch.
    if (length < kMinInputReportLength ||
        api_.GetInputReportControl(handle, reply_.data(), length) != kHidSuccess) {
        CloseLink();
        return false;
    }
    return true;
}

bool HidLink::FetchBlock(uint8_t reportId, WireBlock& block) {
    std::array<uint8_t, kBlockAssemblySize> assembly{};
    for (size_t seq = 0; seq < kChunksPerBlock; ++seq) {
        bool matched = false;
        for (int read = 0; read < kReadsPerChunk && !matched; ++read) {
            if (!FetchReport(reportId))
                return false;
            if (reply_[1] == seq) {
                std::copy_n(reply_.begin() + kChunkPayloadOffset, kChunkPayload,
                            assembly.begin() + kChunkPayload * seq);
                matched = true;
            }
        }
        if (!matched) {
            CloseLink();
            return false;
        }
    }
    std::copy_n(assembly.begin(), block.size(), block.begin());
    return true;
}

} // namespace velmora
