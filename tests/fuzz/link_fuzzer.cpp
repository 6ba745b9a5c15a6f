// The link against an instrument whose every answer comes from the fuzzer. The first byte of
// each step picks an operator command or a timer tick; the bytes after it answer the transfers
// the command makes. After each step the link's state must be consistent, and a download that
// succeeded must hold exactly the packets the instrument sent.
#include "fuzzed_device_api.h"
#include "support/recording_ports.h"
#include "support/scratch_dir.h"

#include "link/instrument_link.h"
#include "link/manual_link_clock.h"
#include "model/record_set.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace velmora;

// Steps per input; enough for connect, a few commands and a download.
constexpr int kMaxSteps = 24;

void Require(bool condition) {
    if (!condition)
        std::abort();
}

const std::string& SavePath() {
    static const velmora::testing::ScratchDir dir("velmora-link-fuzz");
    static const std::string path = dir.File("rec.VRec");
    return path;
}

void CheckState(const InstrumentLink& link, const FrameState& frame) {
    Require(link.link.open == (link.link.handle != kNoHidHandle));
    Require(frame.recordBuffer->length <= kRecordBufferSize);
    Require(frame.recordSet.rowCount() <= kMaxRecordRows);
    Require(frame.deviceNames.size() == frame.deviceIndices.size());
}

// Every packet of a finished download is in the raw recording as the instrument sent it.
void CheckDownload(const FrameState& frame, const fuzz::FuzzedDeviceApi& api, int kind) {
    const RecordBuffer& raw = *frame.recordBuffer;
    const DownloadPlan plan = PlanDownload(raw.testRecords(), kind);
    Require(raw.testRecords() <= SamplesKept(kind));
    for (int p = 0; p < plan.packets; ++p) {
        const auto sent = api.packets().find(p);
        Require(sent != api.packets().end());
        const size_t offset = kRecordHeaderSize + static_cast<size_t>(p) *
                                                      static_cast<size_t>(plan.samplesPerPacket) *
                                                      static_cast<size_t>(plan.bytesPerSample);
        const size_t bytes = static_cast<size_t>(SamplesInPacket(plan, p)) *
                             static_cast<size_t>(plan.bytesPerSample);
        Require(std::memcmp(raw.bytes.data() + offset, sent->second.data(), bytes) == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzedBytes bytes({data, size});
    fuzz::FuzzedDeviceApi api(bytes);
    ManualLinkClock clock(1'000'000);
    clock.KeepSleeps(false);
    InstrumentState state;
    FrameState frame;
    test::RecordingPorts ui;
    ui.savePath = SavePath();
    InstrumentLink link(api, clock, state, frame, ui.ports());

    for (int step = 0; step < kMaxSteps && !bytes.empty(); ++step) {
        const uint8_t command = bytes.Byte();
        ui.answerOk = (command & 0x80) == 0;
        switch (command % 11) {
        case 0:
            link.OnConnect();
            break;
        case 1:
            link.OnDisconnect();
            break;
        case 2:
            link.OnRefreshQuery();
            break;
        case 3:
            link.OnReadParameters();
            break;
        case 4:
            link.OnSetParameters();
            break;
        case 5:
            link.OnSetTime();
            break;
        case 6:
            link.OnStopRecording();
            break;
        case 7: {
            if (!link.OnDataDownload())
                break;
            link.OnFrameTimer(kDownloadTimerId);
            api.ForgetPackets();
            if (link.OnRecvTestData())
                CheckDownload(frame, api, state.DeviceKind);
            break;
        }
        case 8:
            link.OnDeviceChange(
                {command & 0x40 ? DeviceEventType::Removal : DeviceEventType::Arrival,
                 link.link.devicePath});
            break;
        case 9:
            frame.EnAutoReadParam = true;
            frame.ReadParamInterval = 1 + command % 10;
            clock.Advance(kPollTimerPeriodMs);
            link.OnFrameTimer(kPollTimerId);
            link.OnFrameTimer(kLampTimerId);
            break;
        default:
            link.OnRecvTestData(); // a stray posted command, pending or not
            break;
        }
        CheckState(link, frame);
        // Failed transfers close the device; the fake and the link agree on it.
        Require(link.link.open == api.isOpen());
    }
    return 0;
}
