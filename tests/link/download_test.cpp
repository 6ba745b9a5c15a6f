// The download: packet arithmetic, pacing, progress, faults and the saved record file.
#include "link_fixture.h"

#include "link/command_ids.h"
#include "model/record_file.h"
#include "support/scratch_dir.h"

#include <filesystem>

namespace velmora::test {
namespace {

TEST(DownloadPlanTest, PacketArithmetic) {
    struct Case {
        int count, kind;
        int k, packets, lastSamples;
    };
    const Case cases[] = {
        {600, 8, 8, 75, 8}, // 600 - 74 x 8
        {601, 8, 8, 76, 1}, // one sample, 7 bytes, in the last packet
        {8, 8, 8, 1, 8},    //
        {31, 6, 30, 2, 1},  // 2-byte samples: 30 per packet
        {25, 5, 6, 5, 1},   // 9-byte samples: 6 per packet
        {0, 8, 8, 0, 0},    //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const DownloadPlan plan = PlanDownload(c.count, c.kind);
        EXPECT_EQ(plan.samplesPerPacket, c.k);
        EXPECT_EQ(plan.packets, c.packets);
        EXPECT_EQ(SamplesInPacket(plan, plan.packets - 1), c.lastSamples);
        if (plan.packets > 1) {
            EXPECT_EQ(SamplesInPacket(plan, 0), c.k);
        }
    }
    EXPECT_EQ(SamplesThatFit(8), 18710);
    // The record file's cap, where it is below the buffer's room.
    const std::pair<int, int> kept[] = {{8, 9144}, {5, 14224}, {2, 21336}, {3, 32512}};
    for (auto [kind, count] : kept)
        EXPECT_EQ(SamplesKept(kind), count) << kind;
}

TEST(DownloadPlanTest, PacingAndPercent) {
    const DownloadPlan two = PlanDownload(16, 8);
    EXPECT_EQ(PacingDelayMs(two, false), 800);
    EXPECT_EQ(PacingDelayMs(two, true), 100);
    const DownloadPlan thousand = PlanDownload(8000, 8);
    EXPECT_EQ(PacingDelayMs(thousand, false), 10);
    EXPECT_EQ(PacingDelayMs(PlanDownload(600, 8), false), 40);
    EXPECT_EQ(ProgressPercent(1, 1000), 1); // 0.6 would show as 0
    EXPECT_EQ(ProgressPercent(270, 600), 45);
    EXPECT_EQ(ProgressPercent(600, 600), 100);
}

class DownloadTest : public LinkFixture {
protected:
    testing::ScratchDir scratch{"velmora-dl"};
    const std::filesystem::path dir = scratch.path();

    // Confirms the download, lets timer 3 fire and runs the posted command.
    bool Download(const std::string& name = "rec.VRec") {
        ui.savePath = (dir / name).string();
        if (!link.OnDataDownload())
            return false;
        link.OnFrameTimer(kDownloadTimerId);
        EXPECT_EQ(ui.posted, std::vector<int>{command_id::kRecvTestData});
        clock.ClearSleeps();
        ui.posted.clear();
        return link.OnRecvTestData();
    }
};

TEST_F(DownloadTest, SavedRecordFileEqualsTheStoredRecording) {
    auto& meter = ConnectOne(sim::InstrumentConfig{.storedRecords = 600});
    ASSERT_TRUE(Download());
    EXPECT_EQ(ui.questions, std::vector<std::string>{"Are you sure to download data?"});
    EXPECT_EQ(ui.timersStarted, (std::vector<std::pair<int, int>>{{3, 50}}));

    auto raw = MakeRecordBuffer();
    ASSERT_EQ(ReadRecordFile(*raw, (dir / "rec.VRec").string()), 8);
    EXPECT_EQ(raw->length, kRecordHeaderSize + meter.samples.size());
    EXPECT_TRUE(std::equal(meter.samples.begin(), meter.samples.end(),
                           raw->bytes.begin() + kRecordHeaderSize));
    EXPECT_EQ(raw->params(), meter.recordParams);
    // The capture time is the PC's time when the transfer began, before its paced delays.
    const int64_t beganMs = clock.NowMs() - clock.totalSleptMs();
    EXPECT_GT(clock.totalSleptMs(), 2000);
    EXPECT_EQ(raw->captureTime(), 1765800000 + (beganMs - 1'000'000) / 1000);
    EXPECT_EQ(meter.packetRequests, 75);

    // Shown afterwards: the Record view, the decoded rows and the record list.
    EXPECT_EQ(ui.recordingsLoaded, 1);
    EXPECT_EQ(ui.loadedRows, 600u);
    EXPECT_TRUE(frame.recordLoaded);
    EXPECT_EQ(frame.recordPath, (dir / "rec.VRec").string());
    EXPECT_EQ(ui.notedPaths.back(), frame.recordPath);
    EXPECT_TRUE(ui.recordViewActive);
    EXPECT_EQ(state.recordParams, meter.recordParams);
    EXPECT_EQ(ui.listUpdates.back(), ParamList::Record);
    EXPECT_TRUE(ui.finished);
    EXPECT_TRUE(ui.frameEnabled);
    EXPECT_TRUE(frame.pollingEnabled);
    EXPECT_FALSE(frame.downloadPending);
}

TEST_F(DownloadTest, PacingAndProgressLines) {
    struct Case {
        int count;
        size_t sleeps;      // delays made
        int64_t delay;      // each delay but the last
        std::string first;  // first progress line
        std::string last;   // last progress line
        std::string middle; // a line on the way, or empty
    };
    const Case cases[] = {
        {600, 75, 40, "1%(8/600)", "100%(600/600)",
         "45%(272/600)"},                                // every packet moves the percentage
        {601, 76, 39, "1%(8/601)", "100%(601/601)", ""}, //
        {16, 2, 800, "50%(8/16)", "100%(16/16)", ""},    // P = 2
        {8000, 101, 10, "1%(8/8000)", "100%(8000/8000)",
         "50%(3960/8000)"}, // P = 1000: 100 steps, then the last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        ConnectOne(sim::InstrumentConfig{.storedRecords = c.count});
        ui.progressLines.clear();
        ui.positions.clear();
        ASSERT_TRUE(Download());
        const auto& sleeps = clock.sleeps();
        ASSERT_EQ(sleeps.size(), c.sleeps);
        EXPECT_EQ(sleeps.back(), 100);
        for (size_t i = 0; i + 1 < sleeps.size(); ++i)
            ASSERT_EQ(sleeps[i], c.delay) << i;
        EXPECT_EQ(ui.beginRange, c.count);
        EXPECT_EQ(ui.progressLines.front(), c.first);
        EXPECT_EQ(ui.progressLines.back(), c.last);
        EXPECT_EQ(ui.progressLines.size(), static_cast<size_t>(PlanDownload(c.count, 8).packets));
        if (!c.middle.empty()) {
            EXPECT_NE(std::find(ui.progressLines.begin(), ui.progressLines.end(), c.middle),
                      ui.progressLines.end());
        }
        EXPECT_EQ(ui.positions[1], 16); // x + k after the first packet
        EXPECT_EQ(ui.lines[0], "Downloading, please wait...");
        EXPECT_EQ(ui.lineCount, 2);
        link.OnDisconnect();
        api.Unplug(api.slotCount() - 1);
    }
}

TEST_F(DownloadTest, EmptyPacketsAndRemovalEndWithDownloadError) {
    struct Case {
        const char* name;
        int emptyReplies;
        int unplugAfter;
        bool ok;
    };
    const Case cases[] = {
        {"three 0xFF replies are read past", 3, 0, true},
        {"four 0xFF replies", 4, 0, false},
        {"removal mid-download", 0, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& meter = ConnectOne(sim::InstrumentConfig{.storedRecords = 600});
        const int slot = api.slotCount() - 1;
        meter.EmptyPacketReplies(c.emptyReplies);
        if (c.unplugAfter > 0)
            api.UnplugAfterPacketRequests(slot, c.unplugAfter);
        ui.recordingsLoaded = 0;
        ui.saveInitialPaths.clear();
        state.recordParams.setU8(param_offset::address, 77);
        EXPECT_EQ(Download(), c.ok);
        EXPECT_EQ(ui.HasMessage(MessageKind::Warning, "Download Error!"), !c.ok);
        EXPECT_TRUE(ui.finished);
        EXPECT_TRUE(ui.frameEnabled);
        EXPECT_TRUE(frame.pollingEnabled);
        EXPECT_TRUE(link.link.connected);
        if (!c.ok) {
            EXPECT_FALSE(link.link.open);
            EXPECT_EQ(ui.recordingsLoaded, 0);
            EXPECT_TRUE(ui.saveInitialPaths.empty());
            EXPECT_EQ(state.recordParams.address(), 77);
        }
        if (c.unplugAfter > 0) {
            // What arrived before the removal stays in the raw recording.
            EXPECT_EQ(frame.recordBuffer->length, kRecordHeaderSize + 39u * 8 * 7);
            const auto events = api.TakeEvents();
            ASSERT_FALSE(events.empty());
            link.OnDeviceChange(events.back());
        }
        link.OnDisconnect();
        api.Unplug(slot);
    }
}

TEST_F(DownloadTest, RefusedWithoutARecording) {
    ConnectOne(sim::InstrumentConfig{.storedRecords = 0});
    EXPECT_FALSE(link.OnDataDownload());
    EXPECT_TRUE(ui.HasMessage(MessageKind::Warning, "No data record,you cannot download!"));
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_TRUE(ui.timersStarted.empty());
    EXPECT_FALSE(frame.downloadPending);
    EXPECT_TRUE(api.instrument(0).outputReports.empty());
}

TEST_F(DownloadTest, CancelledConfirmationAndTimerWhileDisconnected) {
    ConnectOne(sim::InstrumentConfig{.storedRecords = 100});
    ui.answerOk = false;
    EXPECT_FALSE(link.OnDataDownload());
    EXPECT_FALSE(frame.downloadPending);
    EXPECT_TRUE(ui.timersStarted.empty());

    ui.answerOk = true;
    ASSERT_TRUE(link.OnDataDownload());
    link.OnDisconnect();
    link.OnFrameTimer(kDownloadTimerId); // not connected: the timer keeps running
    EXPECT_TRUE(ui.timersKilled.empty());
    EXPECT_TRUE(ui.posted.empty());
    // A posted transfer that finds the link disconnected only restores polling.
    frame.pollingEnabled = false;
    EXPECT_FALSE(link.OnRecvTestData());
    EXPECT_FALSE(frame.downloadPending);
    EXPECT_TRUE(frame.pollingEnabled);
}

TEST_F(DownloadTest, HeaderFailureEndsSilently) {
    auto& meter = ConnectOne(sim::InstrumentConfig{.storedRecords = 100});
    ASSERT_TRUE(link.OnDataDownload());
    meter.FailTransfers(report_id::kRecordParams, 1);
    frame.pollingEnabled = false;
    EXPECT_FALSE(link.OnRecvTestData());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(frame.pollingEnabled);
    EXPECT_EQ(ui.beginRange, -1);
    EXPECT_FALSE(link.link.open);
}

TEST_F(DownloadTest, ACountBeyondTheRecordFileIsCutBeforeTheTransferAndSaid) {
    const struct {
        int stored;
        bool cut;
    } cases[] = {{20000, true}, {9145, true}, {9144, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        auto& meter = ConnectOne(sim::InstrumentConfig{.storedRecords = c.stored});
        meter.packetRequests = 0;
        ui.beginRange = -1;
        ASSERT_TRUE(Download());
        const int kept = SamplesKept(8);
        ASSERT_EQ(kept, 9144);
        EXPECT_EQ(meter.packetRequests, (kept + 7) / 8) << "transferred samples that are dropped";
        EXPECT_EQ(ui.beginRange, kept);
        const std::string said = "The instrument holds " + std::to_string(c.stored) +
                                 " records; the first 9144 were downloaded and kept, as many as "
                                 "a record file holds.";
        EXPECT_EQ(ui.HasMessage(MessageKind::Information, said), c.cut);
        EXPECT_EQ(frame.recordBuffer->length, kRecordHeaderSize + kept * 7u);
        EXPECT_TRUE(std::equal(meter.samples.begin(), meter.samples.begin() + kept * 7,
                               frame.recordBuffer->bytes.begin() + kRecordHeaderSize));
        auto raw = MakeRecordBuffer();
        ASSERT_EQ(ReadRecordFile(*raw, (dir / "rec.VRec").string()), 8);
        EXPECT_EQ(raw->testRecords(), kept);
        EXPECT_EQ(state.recordParams.testRecords(), kept);
        EXPECT_EQ(frame.recordSet.rowCount(), static_cast<size_t>(kept));
        link.OnDisconnect();
        api.Unplug(api.slotCount() - 1);
    }
}

TEST_F(DownloadTest, LeavingTheSaveDialogAsksBeforeTheDownloadIsDropped) {
    ConnectOne(sim::InstrumentConfig{.storedRecords = 100});
    ASSERT_TRUE(link.OnDataDownload());
    ui.questions.clear();
    // Escape, Cancel on the question (back to the dialog), then a path.
    ui.saveAnswers = {std::nullopt};
    ui.savePath = (dir / "rec.VRec").string();
    ui.answers = {false};
    EXPECT_TRUE(link.OnRecvTestData());
    EXPECT_EQ(ui.questions, std::vector<std::string>{kDiscardDownloadQuestion});
    EXPECT_EQ(ui.saveInitialPaths.size(), 2u);
    EXPECT_EQ(ui.recordingsLoaded, 1);
    auto raw = MakeRecordBuffer();
    EXPECT_EQ(ReadRecordFile(*raw, (dir / "rec.VRec").string()), 8);
}

TEST_F(DownloadTest, CancelledSaveLeavesTheRecordViewAlone) {
    ConnectOne(sim::InstrumentConfig{.storedRecords = 100});
    const ParamBlock recordBefore = state.recordParams;
    ui.savePath.reset();
    ASSERT_TRUE(link.OnDataDownload());
    ui.questions.clear();
    EXPECT_FALSE(link.OnRecvTestData());
    // Escape, then OK on the question: the download is dropped.
    EXPECT_EQ(ui.questions, std::vector<std::string>{kDiscardDownloadQuestion});
    EXPECT_EQ(ui.saveInitialPaths, std::vector<std::string>{"REC/Untitled"});
    EXPECT_EQ(ui.recordingsLoaded, 0);
    EXPECT_FALSE(frame.recordLoaded);
    EXPECT_EQ(state.recordParams, recordBefore);
    EXPECT_EQ(frame.recordBuffer->length, kRecordHeaderSize + 700u);
}

} // namespace
} // namespace velmora::test
