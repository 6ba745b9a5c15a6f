// The transport: lazy open, report lengths, the chunk retry rule and the failure rule.
#include "link_fixture.h"

namespace velmora::test {
namespace {

// Forwards to the simulator but cannot read device paths.
class PathlessApi final : public HidDeviceApi {
public:
    explicit PathlessApi(HidDeviceApi& inner) : inner_(inner) {}
    int GetNumHidDevices(uint16_t v, uint16_t p) override { return inner_.GetNumHidDevices(v, p); }
    HidStatus GetHidString(int i, uint16_t v, uint16_t p, int t, char* b, size_t n) override {
        return t == kHidPathString ? kHidTransferFailed : inner_.GetHidString(i, v, p, t, b, n);
    }
    HidStatus Open(HidHandle* h, int i, uint16_t v, uint16_t p, int n) override {
        return inner_.Open(h, i, v, p, n);
    }
    HidStatus GetString(HidHandle, int, char*, size_t) override { return kHidTransferFailed; }
    void SetTimeouts(HidHandle h, unsigned g, unsigned s) override { inner_.SetTimeouts(h, g, s); }
    bool IsOpened(HidHandle h) override { return inner_.IsOpened(h); }
    size_t GetInputReportBufferLength(HidHandle h) override {
        return inner_.GetInputReportBufferLength(h);
    }
    size_t GetOutputReportBufferLength(HidHandle h) override {
        return inner_.GetOutputReportBufferLength(h);
    }
    HidStatus SetOutputReportInterrupt(HidHandle h, const uint8_t* b, size_t n) override {
        return inner_.SetOutputReportInterrupt(h, b, n);
    }
    HidStatus GetInputReportControl(HidHandle h, uint8_t* b, size_t n) override {
        return inner_.GetInputReportControl(h, b, n);
    }
    void Close(HidHandle h) override { inner_.Close(h); }

private:
    HidDeviceApi& inner_;
};

using HidLinkTest = LinkFixture;

TEST_F(HidLinkTest, OpensLazilyRecordsPathAndSettles) {
    const int slot = api.Attach();
    link.link.selectedIndex = 0;
    ASSERT_TRUE(link.link.EnsureOpen());
    EXPECT_TRUE(link.link.open);
    EXPECT_NE(link.link.handle, kNoHidHandle);
    EXPECT_EQ(link.link.devicePath, api.PathOf(slot));
    EXPECT_EQ(clock.sleeps(), std::vector<int64_t>{kSettleDelayMs});
    // A second call finds the device open and does nothing.
    ASSERT_TRUE(link.link.EnsureOpen());
    EXPECT_EQ(api.openCalls(), 1);
    EXPECT_EQ(clock.sleeps().size(), 1u);
}

TEST_F(HidLinkTest, FailedOpenChangesNothing) {
    link.link.selectedIndex = 0; // nothing attached
    link.link.devicePath = "before";
    EXPECT_FALSE(link.link.EnsureOpen());
    EXPECT_FALSE(link.link.open);
    EXPECT_EQ(link.link.handle, kNoHidHandle);
    EXPECT_EQ(link.link.devicePath, "before");
    EXPECT_TRUE(clock.sleeps().empty());
    // The exchange goes on and its first transfer fails.
    EXPECT_FALSE(link.QueryStatus());
    EXPECT_FALSE(state.statusLoaded);
}

TEST_F(HidLinkTest, UnreadablePathKeepsThePreviousOne) {
    api.Attach();
    PathlessApi pathless(api);
    HidLink hid(pathless, clock);
    hid.selectedIndex = 0;
    hid.devicePath = "earlier-path";
    ASSERT_TRUE(hid.EnsureOpen());
    EXPECT_TRUE(hid.open);
    EXPECT_EQ(hid.devicePath, "earlier-path");
}

TEST_F(HidLinkTest, ReportLengthsFollowTheReportAndAreCappedAt256) {
    struct Case {
        size_t inputLength, outputLength;
        size_t expectedFetch, expectedStatusSend, expectedControlSend;
    };
    const Case cases[] = {
        {65, 33, 65, 65, 33},
        {300, 400, 256, 256, 256}, // longer reports are still handled in 256 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inputLength);
        sim::SimulatedDeviceApi bus(clock);
        sim::InstrumentConfig config;
        config.inputReportLength = c.inputLength;
        config.outputReportLength = c.outputLength;
        const int slot = bus.Attach(config);
        HidLink hid(bus, clock);
        hid.selectedIndex = 0;
        ASSERT_TRUE(hid.EnsureOpen());
        ASSERT_TRUE(hid.FetchReport(report_id::kStatus));
        EXPECT_EQ(bus.instrument(slot).lastInputLength, c.expectedFetch);
        const uint8_t clockReport[] = {report_id::kSetClock, 1, 2, 3, 4};
        const uint8_t stopReport[] = {report_id::kRecordControl, 0, 0};
        ASSERT_TRUE(hid.SendReport(clockReport));
        ASSERT_TRUE(hid.SendReport(stopReport));
        const auto& sent = bus.instrument(slot).outputReports;
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].size(), c.expectedStatusSend);
        EXPECT_EQ(sent[1].size(), c.expectedControlSend);
        // Bytes the report does not set are zero.
        EXPECT_EQ(sent[0][4], 4);
        EXPECT_TRUE(
            std::all_of(sent[0].begin() + 5, sent[0].end(), [](uint8_t v) { return v == 0; }));
    }
}

TEST_F(HidLinkTest, ReportsTooShortForTheProtocolAreFailedTransfers) {
    // Input reports of 40 bytes would leave status bytes, chunk and packet bytes as zeros;
    // output reports of 2 bytes would cut the 3-byte control report.
    const struct {
        size_t inputLength, outputLength;
        bool fetchOk, controlOk;
    } cases[] = {{40, 65, false, true}, {61, 2, true, false}, {60, 3, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inputLength);
        sim::SimulatedDeviceApi bus(clock);
        const int slot = bus.Attach(sim::InstrumentConfig{.inputReportLength = c.inputLength,
                                                          .outputReportLength = c.outputLength});
        HidLink hid(bus, clock);
        hid.selectedIndex = 0;
        ASSERT_TRUE(hid.EnsureOpen());
        EXPECT_EQ(hid.FetchReport(report_id::kStatus), c.fetchOk);
        EXPECT_EQ(hid.open, c.fetchOk);
        ASSERT_TRUE(hid.EnsureOpen());
        const uint8_t stopReport[] = {report_id::kRecordControl, 0, 0};
        EXPECT_EQ(hid.SendReport(stopReport), c.controlOk);
        EXPECT_EQ(hid.open, c.controlOk);
        EXPECT_EQ(bus.instrument(slot).outputReports.size(), c.controlOk ? 1u : 0u);
    }
}

TEST_F(HidLinkTest, WrongSequenceBytesAreRetriedUpToFourReadsPerChunk) {
    const int slot = api.Attach();
    auto& meter = api.instrument(slot);
    link.link.selectedIndex = 0;
    link.link.connected = true;
    state.DeviceKind = 8;
    for (int wrong = 0; wrong <= 4; ++wrong) {
        SCOPED_TRACE(wrong);
        meter.ResetSequences();
        meter.WrongSequenceReplies(wrong);
        ParamBlock read;
        const bool ok = link.ReadParamBlock(ParamWhich::Current, read);
        EXPECT_EQ(ok, wrong < kReadsPerChunk);
        EXPECT_EQ(link.link.open, ok);
        EXPECT_TRUE(link.link.connected);
        if (ok) {
            EXPECT_EQ(read, meter.currentParams);
        } else {
            EXPECT_EQ(link.link.handle, kNoHidHandle);
        }
    }
}

TEST_F(HidLinkTest, TransferFailureClosesButKeepsTheConnection) {
    auto& meter = ConnectOne();
    const int opens = api.openCalls();
    meter.FailTransfers(report_id::kStatus, 1);
    EXPECT_FALSE(link.OnRefreshQuery());
    EXPECT_FALSE(link.link.open);
    EXPECT_EQ(link.link.handle, kNoHidHandle);
    EXPECT_TRUE(link.link.connected);
    EXPECT_FALSE(state.statusValid);
    EXPECT_TRUE(ui.messages.empty());
    // The next command opens the same instrument again.
    EXPECT_TRUE(link.OnRefreshQuery());
    EXPECT_EQ(api.openCalls(), opens + 1);
    EXPECT_TRUE(state.statusValid);
}

} // namespace
} // namespace velmora::test
