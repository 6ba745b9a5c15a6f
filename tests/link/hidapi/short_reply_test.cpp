// The whole link on the real hidapi backend, against an instrument behind the fake hidapi
// functions that answers some input reports short. A short reply must fail its exchange as any
// failed transfer does; its missing bytes must never become status, parameters or samples.
#include "link/hidapi/hidapi_device_api.h"

#include "fake_hidapi.h"
#include "fake_instrument.h"
#include "fake_sysfs.h"

#include "support/hid_descriptors.h"
#include "support/recording_ports.h"
#include "support/scratch_dir.h"

#include "link/instrument_link.h"
#include "link/manual_link_clock.h"
#include "link/sim/simulated_instrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

namespace velmora::test {
namespace {

// The instrument's report length: report ID + 63 bytes, as its descriptor declares.
constexpr size_t kReportLength = 64;
using testing::InstrumentReportDescriptor;

class ShortReplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        AttachOneFakeInstrument(sysfs, InstrumentReportDescriptor());
        fake_hidapi::Fake().writeHandler = [this](const uint8_t* data, size_t length) {
            return meter.HandleOutputReport(data, length) ? static_cast<int>(length) : -1;
        };
        // hidapi returns the bytes the device sent, ID included; the rest of the buffer is
        // left as it was.
        fake_hidapi::Fake().inputHandler = [this](uint8_t* data, size_t length) {
            std::array<uint8_t, kMaxReportLength> reply{};
            reply[0] = data[0];
            if (!meter.HandleInputReport(reply.data(), length))
                return -1;
            const auto cut = replyLength.find(data[0]);
            const size_t sent = cut != replyLength.end() ? std::min(cut->second, length) : length;
            std::memcpy(data + 1, reply.data() + 1, sent - 1);
            return static_cast<int>(sent);
        };
        ASSERT_TRUE(link.OnConnect());
        ASSERT_TRUE(state.statusValid);
        ui.messages.clear();
    }
    void TearDown() override { fake_hidapi::Reset(); }

    // Every later reply of these report IDs is cut to this many bytes, ID included.
    void Cut(const std::vector<uint8_t>& ids, size_t bytes) {
        for (uint8_t id : ids)
            replyLength[id] = bytes;
    }
    // The link failed the way a failed transfer fails: device closed, connection kept.
    void ExpectFailedTransfer() {
        EXPECT_FALSE(link.link.open);
        EXPECT_EQ(link.link.handle, kNoHidHandle);
        EXPECT_TRUE(link.link.connected);
    }
    size_t WritesOf(uint8_t reportId) const {
        return static_cast<size_t>(
            std::count_if(meter.outputReports.begin(), meter.outputReports.end(),
                          [&](const auto& r) { return !r.empty() && r[0] == reportId; }));
    }

    FakeSysfs sysfs;
    ManualLinkClock clock{1'000'000};
    sim::SimulatedInstrument meter{clock, sim::InstrumentConfig{.inputReportLength = kReportLength,
                                                                .outputReportLength = kReportLength,
                                                                .storedRecords = 100}};
    std::map<uint8_t, size_t> replyLength;
    HidapiDeviceApi api{sysfs.root()};
    InstrumentState state;
    FrameState frame;
    RecordingPorts ui;
    InstrumentLink link{api, clock, state, frame, ui.ports()};
    testing::ScratchDir scratch{"velmora-short"};
    const std::filesystem::path dir = scratch.path();
};

TEST_F(ShortReplyTest, AShortStatusIsAFailedQueryAndLeavesTheLastStatus) {
    const struct {
        std::vector<uint8_t> ids;
        size_t bytes;
    } cases[] = {{{5, 6, 7, 8}, 40}, {{5}, 20}, {{5}, 1}};
    for (const auto& [ids, bytes] : cases) {
        SCOPED_TRACE(bytes);
        replyLength.clear();
        ASSERT_TRUE(link.OnRefreshQuery());
        const StatusBlock before = state.currentStatus;
        Cut(ids, bytes);
        EXPECT_FALSE(link.OnRefreshQuery());
        EXPECT_FALSE(state.statusValid);
        EXPECT_EQ(state.currentStatus, before) << "missing bytes became readings";
        ExpectFailedTransfer();
    }
}

TEST_F(ShortReplyTest, AShortBlockChunkKeepsTheBlockAndNothingIsWrittenBack) {
    const ParamBlock current = state.currentParams;
    const ParamBlock record = state.recordParams;
    // A short second chunk is the one that would zero bytes 59 and on; a short first chunk
    // would zero bytes 38 to 58.
    for (const size_t bytes : {size_t{40}, size_t{20}}) {
        SCOPED_TRACE(bytes);
        replyLength.clear();
        meter.ResetSequences();
        Cut({6, 7}, bytes);
        ui.listUpdates.clear();
        link.OnReadParameters();
        EXPECT_EQ(state.currentParams, current);
        EXPECT_EQ(state.recordParams, record);
        EXPECT_TRUE(ui.listUpdates.empty() ||
                    std::all_of(ui.listUpdates.begin(), ui.listUpdates.end(),
                                [&](ParamList l) { return ui.shownLists.count(l) > 0; }));
        ExpectFailedTransfer();
    }
    EXPECT_EQ(WritesOf(report_id::kWriteParams), 0u);
    EXPECT_FALSE(meter.lastWrittenParams.has_value());
}

TEST_F(ShortReplyTest, ShortPacketsEndTheDownloadWithoutSavingAnything) {
    for (const size_t bytes : {size_t{40}, size_t{20}, size_t{1}}) {
        SCOPED_TRACE(bytes);
        replyLength.clear();
        meter.ResetSequences();
        ui.messages.clear();
        ui.saveInitialPaths.clear();
        ui.savePath = (dir / "rec.VRec").string();
        ASSERT_TRUE(link.OnDataDownload());
        Cut({8}, bytes);
        EXPECT_FALSE(link.OnRecvTestData());
        EXPECT_TRUE(ui.HasMessage(MessageKind::Warning, "Download Error!"));
        EXPECT_TRUE(ui.saveInitialPaths.empty()) << "offered to save a broken download";
        EXPECT_FALSE(std::filesystem::exists(dir / "rec.VRec"));
        EXPECT_FALSE(frame.recordLoaded);
        ExpectFailedTransfer();
    }
}

} // namespace
} // namespace velmora::test
