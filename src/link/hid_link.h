#pragma once
// The open instrument and the framing of its reports: lazy open, report send and fetch, the
// two-chunk blocks, and the one failure rule every exchange shares (a failed transfer closes
// the device and the exchange fails; `connected` is left as it was).
#include "device_lock.h"
#include "hid_device_api.h"
#include "link_clock.h"
#include "model/param_block.h"
#include "report_ids.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace velmora {

constexpr int kInputBuffersAtOpen = 512;
constexpr unsigned kGetReportTimeoutMs = 0;
constexpr unsigned kSetReportTimeoutMs = 1000;
constexpr int64_t kSettleDelayMs = 300;
constexpr int kReadsPerChunk = 4;
// Bytes assembled from the two chunks of a block; the first 88 are the block.
constexpr size_t kBlockAssemblySize = kChunkPayload * kChunksPerBlock;

using ReportBuffer = std::array<uint8_t, kMaxReportLength>;
// An 88-byte block as it travels, big-endian fields.
using WireBlock = std::array<uint8_t, kParamBlockSize>;

// Device paths are compared without regard to letter case.
bool SameDevicePath(const std::string& a, const std::string& b);

class HidLink {
public:
    HidLink(HidDeviceApi& api, LinkClock& clock) : api_(api), clock_(clock) {}

    HidHandle handle = kNoHidHandle;
    bool open = false;
    // Index, among the attached devices with the instrument's ids, of the one to open.
    int selectedIndex = -1;
    std::string selectedName;
    // The open device's path as the backend reports it; recognises its removal and arrival.
    std::string devicePath;
    // The operator's connection; closing the device does not clear it.
    bool connected = false;
    // The last EnsureOpen failed because another program holds the instrument's lock.
    bool inUseByAnother = false;

    // Opens the chosen instrument unless a device is open; on success takes the instrument's
    // lock (device_lock.h), records the path, sets the timeouts and waits for the instrument to
    // settle. On failure nothing changes but inUseByAnother: a device that another program
    // holds is closed again at once. Once a path is recorded the instrument is found by it,
    // not by selectedIndex: after a re-plug the library's indices can name another instrument,
    // which must never answer for this one. While no attached device has the recorded path the
    // open fails (the instrument is away).
    bool EnsureOpen();
    // The library index of the attached device whose path is `path`; -1 when no attached device
    // has it; std::nullopt when no attached device reports a path (the backend cannot tell).
    std::optional<int> IndexOfPath(const std::string& path);
    // Closes an open device and releases its lock; `connected` is not touched.
    void CloseLink();
    // Sends the report (byte 0 is its ID) in a zero-filled 256-byte buffer. Reports 3 and 4
    // go with the output report length, the others with the input report length; both are
    // capped at 256. Closes the device on failure.
    bool SendReport(std::span<const uint8_t> report);
    // Fetches the input report with this ID by a control transfer into reply(). Closes the
    // device on failure.
    bool FetchReport(uint8_t reportId);
    // Fetches the two chunks of an 88-byte block into `block` (wire order): up to four reads
    // per chunk, a reply with the wrong sequence byte is dropped. Closes the device on failure.
    bool FetchBlock(uint8_t reportId, WireBlock& block);

    // The last fetched report.
    const ReportBuffer& reply() const { return reply_; }
    HidDeviceApi& api() { return api_; }

private:
    size_t CappedInputLength();
    size_t CappedOutputLength();

    HidDeviceApi& api_;
    LinkClock& clock_;
    DeviceLock lock_;
    ReportBuffer reply_{};
    ReportBuffer send_{};
};

} // namespace velmora
