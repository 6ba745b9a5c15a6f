// 24 simulated hours of the main frame's timers against the simulated instrument, on a clock
// that only moves when told to: the status polled every second, the instrument unplugged and
// plugged back every few minutes, a download every hour, and faults injected into polls and
// downloads. The link's state must stay consistent, no file descriptor may be left open, and
// every failure the operator is told about must be told exactly once.
#include "support/recording_ports.h"
#include "support/scratch_dir.h"

#include "link/command_ids.h"
#include "link/instrument_link.h"
#include "link/manual_link_clock.h"
#include "link/sim/simulated_device_api.h"
#include "model/record_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kSecondMs = 1000;
constexpr int64_t kMinuteMs = 60 * kSecondMs;
constexpr int64_t kHourMs = 60 * kMinuteMs;
constexpr int64_t kSoakMs = 24 * kHourMs;
// Samples the instrument holds: more than a record file keeps, so every download is cut.
constexpr int kStoredRecords = 9200;

size_t OpenDescriptors() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Forwards the Meter view's port and notes when each successful status query redrew the
// readout.
class TimedMeterPort final : public MeterViewPort {
public:
    explicit TimedMeterPort(MeterViewPort& inner, LinkClock& clock)
        : inner_(inner), clock_(clock) {}
    std::vector<int64_t> refreshTimes;
    bool MeterViewExists() override { return inner_.MeterViewExists(); }
    void ShowParams(ParamList which, const ParamText& texts, int kind) override {
        inner_.ShowParams(which, texts, kind);
    }
    void UpdataControl() override { inner_.UpdataControl(); }
    void RefreshDisp() override {
        refreshTimes.push_back(clock_.NowMs());
        inner_.RefreshDisp();
    }
    void InvalidateWithErase() override { inner_.InvalidateWithErase(); }

private:
    MeterViewPort& inner_;
    LinkClock& clock_;
};

// A timer as the frame's timers behave: it fires at its period; one that fell behind during a
// blocking transfer fires once and then keeps its period from then on.
struct FrameTimer {
    int id;
    int64_t period;
    int64_t due;
    bool running;
};

// A small deterministic generator for the schedule, so a failing soak can be replayed.
class Schedule {
public:
    int64_t Between(int64_t low, int64_t high) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return low + static_cast<int64_t>((state_ >> 33) % static_cast<uint64_t>(high - low + 1));
    }

private:
    uint64_t state_ = 20261215;
};

enum class DownloadFault { None, EmptyPackets, UnplugMidway, WrongSequence };

DownloadFault FaultOfHour(int64_t hour) {
    switch (hour % 4) {
    case 1:
        return DownloadFault::EmptyPackets;
    case 2:
        return DownloadFault::UnplugMidway;
    case 3:
        return DownloadFault::WrongSequence;
    default:
        return DownloadFault::None;
    }
}

class FrameTimersSoak : public ::testing::Test {
protected:
    void SetUp() override {
        clock.KeepSleeps(false);
        slot = api.Attach(
            sim::InstrumentConfig{.storedRecords = kStoredRecords, .keepReports = false});
        api.TakeEvents(); // attached before the frame exists: its arrival is not an event
        ui.savePath = (dir / "soak.VRec").string();
        frame.EnAutoReadParam = true;
        frame.ReadParamInterval = 1;
    }

    // Hands the frame the device events, as the platform's notifications would.
    void DeliverEvents() {
        for (const DeviceEvent& e : api.TakeEvents())
            link.OnDeviceChange(e);
    }
    // Timers started and killed through the frame port, and posted commands run.
    void FollowFramePort() {
        for (const auto& [id, period] : ui.timersStarted)
            if (id == kDownloadTimerId)
                downloadTimer = {id, period, clock.NowMs() + period, true};
        ui.timersStarted.clear();
        for (int id : ui.timersKilled)
            if (id == kDownloadTimerId)
                downloadTimer.running = false;
        ui.timersKilled.clear();
        std::vector<int> posted;
        posted.swap(ui.posted);
        for (int command : posted) {
            ASSERT_EQ(command, command_id::kRecvTestData);
            ++transfers;
            link.OnRecvTestData();
            DeliverEvents();
        }
    }
    void Fire(FrameTimer& timer) {
        link.OnFrameTimer(timer.id);
        timer.due += timer.period;
        if (timer.due <= clock.NowMs())
            timer.due = clock.NowMs() + timer.period;
    }
    void CheckConsistency() {
        ASSERT_EQ(link.link.open, link.link.handle != kNoHidHandle);
        ASSERT_TRUE(link.link.connected); // never lost: only Disconnect clears it
        ASSERT_TRUE(frame.pollingEnabled);
        ASSERT_TRUE(ui.frameEnabled);
        ASSERT_LE(frame.recordBuffer->length, kRecordBufferSize);
        ASSERT_FALSE(downloadTimer.running && !frame.downloadPending);
    }
    int Count(MessageKind kind, const std::string& text) const {
        return static_cast<int>(std::count(ui.messages.begin(), ui.messages.end(),
                                           std::pair<MessageKind, std::string>(kind, text)));
    }

    testing::ScratchDir scratch{"velmora-soak"};
    const fs::path dir = scratch.path();
    ManualLinkClock clock{1'000'000};
    sim::SimulatedDeviceApi api{clock};
    int slot = 0;
    InstrumentState state;
    FrameState frame;
    RecordingPorts ui;
    TimedMeterPort meterPort{ui, clock};
    InstrumentLink link{api, clock, state, frame, LinkPorts{ui, ui, meterPort, ui, ui, ui}};
    FrameTimer downloadTimer{kDownloadTimerId, kDownloadTimerPeriodMs, 0, false};
    int transfers = 0;
};

TEST_F(FrameTimersSoak, TwentyFourHoursOfTimersReplugsDownloadsAndFaults) {
    const size_t descriptorsBefore = OpenDescriptors();
    ASSERT_TRUE(link.OnConnect());
    sim::SimulatedInstrument& meter = api.instrument(slot);

    const int64_t start = clock.NowMs();
    const int64_t end = start + kSoakMs;
    FrameTimer poll{kPollTimerId, kPollTimerPeriodMs, start + kPollTimerPeriodMs, true};
    FrameTimer lamp{kLampTimerId, kLampTimerPeriodMs, start + kLampTimerPeriodMs, true};
    Schedule schedule;
    int64_t nextUnplug = start + schedule.Between(2 * kMinuteMs, 5 * kMinuteMs);
    int64_t replugAt = -1;
    int64_t nextPollFault = start + 5 * kMinuteMs; // between the downloads
    int64_t nextDownload = start + kHourMs;
    int replugs = 0, pollFaults = 0;
    std::map<DownloadFault, int> downloads;
    int64_t unpluggedMs = 0, unpluggedSince = -1;

    while (clock.NowMs() < end) {
        // The next thing that happens: a timer, or a scheduled plug, unplug, fault or download.
        int64_t next = std::min({poll.due, lamp.due, nextUnplug, nextPollFault, nextDownload});
        if (downloadTimer.running)
            next = std::min(next, downloadTimer.due);
        if (replugAt >= 0)
            next = std::min(next, replugAt);
        if (next > clock.NowMs())
            clock.Advance(next - clock.NowMs());
        const int64_t now = clock.NowMs();

        if (replugAt >= 0 && now >= replugAt) {
            api.Plug(slot);
            unpluggedMs += now - unpluggedSince;
            replugAt = -1;
            ++replugs;
            DeliverEvents();
        } else if (replugAt < 0 && now >= nextUnplug) {
            api.Unplug(slot);
            unpluggedSince = now;
            replugAt = now + schedule.Between(5 * kSecondMs, 20 * kSecondMs);
            DeliverEvents();
            nextUnplug = now + schedule.Between(2 * kMinuteMs, 5 * kMinuteMs);
        } else if (now >= nextPollFault) {
            meter.FailTransfers(report_id::kStatus, 1);
            ++pollFaults;
            nextPollFault = now + 10 * kMinuteMs;
        } else if (replugAt < 0 && now >= nextDownload) {
            const DownloadFault fault = FaultOfHour((now - start) / kHourMs);
            ++downloads[fault];
            if (fault == DownloadFault::EmptyPackets)
                meter.EmptyPacketReplies(4);
            if (fault == DownloadFault::WrongSequence)
                meter.WrongSequenceReplies(2);
            ASSERT_TRUE(link.OnDataDownload()) << "hour " << (now - start) / kHourMs;
            if (fault == DownloadFault::UnplugMidway)
                api.UnplugAfterPacketRequests(slot, 100);
            nextDownload += kHourMs;
        } else if (downloadTimer.running && now >= downloadTimer.due) {
            Fire(downloadTimer);
        } else if (now >= poll.due) {
            Fire(poll);
        } else if (now >= lamp.due) {
            Fire(lamp);
        } else {
            // A scheduled event waits while the instrument is unplugged.
            nextUnplug = std::max(nextUnplug, now + 1);
            nextDownload = std::max(nextDownload, now + 1);
        }
        FollowFramePort();
        // An unplug in the middle of a download is plugged back like any other.
        if (replugAt < 0 && unpluggedSince >= 0 && link.link.open == false &&
            api.GetNumHidDevices(kInstrumentVendorId, kInstrumentProductId) == 0) {
            unpluggedSince = clock.NowMs();
            replugAt = unpluggedSince + 10 * kSecondMs;
        }
        CheckConsistency();
        if (HasFatalFailure())
            return;
    }

    // Every hour's download ran; the faulty ones failed once each, the others saved.
    EXPECT_EQ(transfers, 24 - 1); // the first comes one hour in
    const int failed =
        downloads[DownloadFault::EmptyPackets] + downloads[DownloadFault::UnplugMidway];
    const int saved = downloads[DownloadFault::None] + downloads[DownloadFault::WrongSequence];
    EXPECT_GT(failed, 0);
    EXPECT_EQ(Count(MessageKind::Warning, "Download Error!"), failed);
    EXPECT_EQ(Count(MessageKind::Information,
                    "The instrument holds 9200 records; the first 9144 were downloaded and "
                    "kept, as many as a record file holds."),
              saved);
    EXPECT_EQ(static_cast<int>(ui.notedPaths.size()), saved);
    EXPECT_EQ(ui.recordingsLoaded, saved);
    // Connected once by the operator and once after every plug-in.
    EXPECT_EQ(Count(MessageKind::Information, "Connected to the device: OK"), 1 + replugs);
    const size_t accounted = static_cast<size_t>(failed + saved + 1 + replugs);
    EXPECT_EQ(ui.messages.size(), accounted) << "a message nobody asked for";
    EXPECT_EQ(ui.questions.size(), static_cast<size_t>(transfers));

    // The last saved recording is the instrument's, cut to what the file keeps.
    auto raw = MakeRecordBuffer();
    ASSERT_EQ(ReadRecordFile(*raw, ui.savePath.value()), 8);
    EXPECT_EQ(raw->testRecords(), 9144);
    EXPECT_TRUE(std::equal(meter.samples.begin(), meter.samples.begin() + 9144 * 7,
                           raw->bytes.begin() + kRecordHeaderSize));
    EXPECT_EQ(frame.recordSet.rowCount(), 9144u);

    // Polls came every second while the instrument was attached; the failed ones were silent.
    const auto& polls = meterPort.refreshTimes;
    const double attachedSeconds = static_cast<double>(kSoakMs - unpluggedMs) / kSecondMs;
    EXPECT_GT(static_cast<double>(polls.size()), 0.95 * attachedSeconds);
    EXPECT_LE(static_cast<double>(polls.size()), attachedSeconds + 2 * (replugs + 24));
    EXPECT_GT(replugs, 24 * 60 / 5);
    EXPECT_EQ(pollFaults, 24 * 6);
    RecordProperty("replugs", replugs);
    RecordProperty("polls", static_cast<int>(polls.size()));
    RecordProperty("downloads", transfers);
    std::printf("soak: %d re-plugs, %zu polls, %d downloads (%d failed), %d poll faults, "
                "%.0f s attached\n",
                replugs, polls.size(), transfers, failed, pollFaults, attachedSeconds);

    link.OnDisconnect();
    EXPECT_EQ(OpenDescriptors(), descriptorsBefore);
}

} // namespace
} // namespace velmora::test
