// The exchanges, byte for byte against the simulated instrument. TZ=Europe/Berlin, so the
// wall clock of kinds 6 to 8 differs from calendar seconds.
#include "link_fixture.h"

#include "model/byte_order.h"
#include "model/wall_clock.h"

namespace velmora::test {
namespace {

using ExchangesTest = LinkFixture;

TEST_F(ExchangesTest, QueryStatusConvertsTheLiveStatusAndRefreshesTheReadout) {
    auto& meter = ConnectOne();
    clock.Advance(90'000); // the readings and the clock move on
    state.statusValid = false;
    const int refreshes = ui.refreshDispCalls;
    ASSERT_TRUE(link.QueryStatus());
    EXPECT_EQ(state.currentStatus, meter.StatusNow());
    EXPECT_EQ(state.currentStatus.clock(), InstrumentTimeAt(clock.NowCalendarSeconds(), 8));
    EXPECT_EQ(state.currentStatus.records(), sim::kDefaultStoredRecords);
    EXPECT_TRUE(state.statusLoaded);
    EXPECT_FALSE(state.statusValid); // left to the callers
    EXPECT_EQ(ui.refreshDispCalls, refreshes + 1);
}

TEST_F(ExchangesTest, ParameterBlocksArriveInHostOrder) {
    auto& meter = ConnectOne();
    ParamBlock current, record;
    ASSERT_TRUE(link.ReadParamBlock(ParamWhich::Current, current));
    ASSERT_TRUE(link.ReadParamBlock(ParamWhich::Record, record));
    EXPECT_EQ(current, meter.currentParams);
    EXPECT_EQ(record, meter.recordParams);
    EXPECT_EQ(record.testRecords(), sim::kDefaultStoredRecords);
    EXPECT_EQ(current.co2Limit(), 1000);
}

TEST_F(ExchangesTest, RecordControlReportsAndTheirAnswer) {
    auto& meter = ConnectOne(sim::InstrumentConfig{.sampling = true});
    ParamBlock header;
    ASSERT_TRUE(link.RequestRecordHeader(header));
    EXPECT_EQ(header, meter.recordParams);
    ASSERT_TRUE(link.StopRecording());
    EXPECT_FALSE(meter.sampling);
    ASSERT_EQ(meter.outputReports.size(), 2u);
    const std::vector<uint8_t> expected[] = {{3, 0, 0x40}, {3, 0, 0}};
    for (size_t i = 0; i < 2; ++i) {
        const auto& sent = meter.outputReports[i];
        EXPECT_TRUE(std::equal(expected[i].begin(), expected[i].end(), sent.begin()));
        EXPECT_TRUE(std::all_of(sent.begin() + 3, sent.end(), [](uint8_t v) { return v == 0; }));
    }
}

TEST_F(ExchangesTest, ParameterWriteSendsTwoChunksWithTheWriteTime) {
    auto& meter = ConnectOne();
    ParamBlock block = meter.currentParams;
    block.setSettingTime(12345); // what a dialog would have shown
    block.setU16(param_offset::tempHighLimit, 777);
    clock.Advance(5'000);
    ASSERT_TRUE(link.WriteParamBlock(block));

    const uint32_t writeTime = InstrumentTimeAt(clock.NowCalendarSeconds(), 8);
    EXPECT_EQ(block.settingTime(), writeTime);
    ASSERT_TRUE(meter.lastWrittenParams.has_value());
    EXPECT_EQ(meter.lastWrittenParams->settingTime(), writeTime);
    EXPECT_EQ(meter.lastWrittenParams->tempHighLimit(), 777);

    const auto wire = ParamBlockToWire(block, 8);
    ASSERT_EQ(meter.outputReports.size(), 2u);
    const auto& c0 = meter.outputReports[0];
    const auto& c1 = meter.outputReports[1];
    EXPECT_EQ(c0[0], 2);
    EXPECT_EQ(c0[1], 0);
    EXPECT_TRUE(std::equal(wire.begin(), wire.begin() + 59, c0.begin() + 2));
    EXPECT_EQ(c1[0], 2);
    EXPECT_EQ(c1[1], 1);
    EXPECT_TRUE(std::equal(wire.begin() + 59, wire.end(), c1.begin() + 2));
    EXPECT_TRUE(std::all_of(c1.begin() + 31, c1.end(), [](uint8_t v) { return v == 0; }));
    // settingTime (offset 66) travels in the second chunk.
    EXPECT_EQ(LoadBe32(&c1[2 + param_offset::settingTime - 59]), writeTime);
}

TEST_F(ExchangesTest, ClockReportLayoutByKind) {
    struct Case {
        int kind;
        bool wallClock;
    };
    const Case cases[] = {{1, false}, {5, false}, {6, true}, {8, true}};
    auto& meter = ConnectOne();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        meter.outputReports.clear();
        state.DeviceKind = c.kind;
        ASSERT_TRUE(link.SetClock());
        ASSERT_EQ(meter.outputReports.size(), 1u);
        const auto& sent = meter.outputReports[0];
        ASSERT_EQ(sent.size(), sim::kDefaultReportLength);
        EXPECT_EQ(sent[0], report_id::kSetClock);
        const int64_t now = clock.NowCalendarSeconds();
        const uint32_t expected = static_cast<uint32_t>(c.wallClock ? ToWallClock(now) : now);
        EXPECT_EQ(LoadBe32(&sent[1]), expected);
        // Kinds 6 to 8 follow with the auxiliary word (0); every other byte is 0.
        EXPECT_EQ(LoadBe16(&sent[5]), kTimeAuxWord);
        EXPECT_TRUE(std::all_of(sent.begin() + 7, sent.end(), [](uint8_t v) { return v == 0; }));
    }
    EXPECT_NE(ToWallClock(clock.NowCalendarSeconds()), clock.NowCalendarSeconds());
}

TEST_F(ExchangesTest, ClockIsNotSentToAVanishedDeviceAndNothingIsClosed) {
    ConnectOne();
    ASSERT_TRUE(link.QueryStatus()); // the device is open
    api.Unplug(0);
    const int closes = api.closeCalls();
    EXPECT_FALSE(link.SetClock());
    EXPECT_EQ(api.closeCalls(), closes);
    EXPECT_TRUE(link.link.open);
}

} // namespace
} // namespace velmora::test
