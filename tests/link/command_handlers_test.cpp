// The operator commands: state updates, lists, messages and what is sent.
#include "link_fixture.h"

#include "model/wall_clock.h"

namespace velmora::test {
namespace {

using CommandHandlersTest = LinkFixture;

constexpr const char* kNoParams = "Instrument has no parameters, \nit may be a new device!";

bool IsEmpty(const ParamText& texts) {
    return std::all_of(texts.text.begin(), texts.text.end(),
                       [](const std::string& t) { return t.empty(); });
}

TEST_F(CommandHandlersTest, ReadParametersFollowsTheStateByte) {
    struct Case {
        uint8_t stateBits;
        std::vector<ParamList> updates; // lists touched, in order
        bool warning;
    };
    const Case cases[] = {
        {0, {}, true},
        {1, {ParamList::Record, ParamList::Settings}, false},
        {2, {ParamList::Settings, ParamList::Record}, false},
        {3, {ParamList::Settings, ParamList::Record}, false},
    };
    auto& meter = ConnectOne();
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.stateBits});
        Forget();
        ui.shownLists.clear();
        meter.stateBits = c.stateBits;
        state.currentParams = ParamBlock{};
        state.recordParams = ParamBlock{};
        EXPECT_EQ(link.OnReadParameters(), !c.warning);
        EXPECT_TRUE(state.statusValid);
        EXPECT_EQ(ui.listUpdates, c.updates);
        EXPECT_EQ(ui.HasMessage(MessageKind::Warning, kNoParams), c.warning);
        EXPECT_EQ(state.currentParams == meter.currentParams, (c.stateBits & 1) != 0);
        EXPECT_EQ(state.recordParams == meter.recordParams, (c.stateBits & 2) != 0);
        if (c.stateBits == 1) {
            EXPECT_TRUE(IsEmpty(ui.shownLists[ParamList::Record]));
        }
        if (c.stateBits == 2) {
            EXPECT_TRUE(IsEmpty(ui.shownLists[ParamList::Settings]));
        }
        if (c.stateBits & 1) {
            EXPECT_FALSE(IsEmpty(ui.shownLists[ParamList::Settings]));
        }
        if (c.stateBits & 2) {
            EXPECT_FALSE(IsEmpty(ui.shownLists[ParamList::Record]));
        }
    }
}

TEST_F(CommandHandlersTest, ReadParametersFailingBlockReadIsSilent) {
    auto& meter = ConnectOne();
    meter.stateBits = 1;
    const ParamBlock before = state.currentParams;
    meter.FailTransfers(report_id::kCurrentParams, 1);
    EXPECT_FALSE(link.OnReadParameters());
    EXPECT_EQ(ui.listUpdates, std::vector<ParamList>{ParamList::Record}); // emptied first
    EXPECT_EQ(state.currentParams, before);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(link.link.open);
    EXPECT_TRUE(state.statusValid);
}

TEST_F(CommandHandlersTest, ReadParametersStatusFailureClearsValidity) {
    auto& meter = ConnectOne();
    ASSERT_TRUE(state.statusValid);
    meter.FailTransfers(report_id::kStatus, 1);
    EXPECT_FALSE(link.OnReadParameters());
    EXPECT_FALSE(state.statusValid);
    EXPECT_TRUE(ui.listUpdates.empty());
}

TEST_F(CommandHandlersTest, SetParametersByStartMode) {
    struct Case {
        uint8_t startMode;
        const char* info;
    };
    const Case cases[] = {
        {0, "To recording data,you must press the button on the meter."},
        {1, "The meter is recording data..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.startMode});
        auto& meter = ConnectOne();
        const ParamBlock recordBefore = state.recordParams;
        ui.editor = [&](ParamBlock& b) {
            b.setU8(param_offset::startMode, c.startMode);
            b.setU16(param_offset::co2Limit, 1500);
            b.setSettingTime(1); // the dialog's value is replaced by the write time
            return true;
        };
        frame.pollingEnabled = false;
        clock.Advance(61'000);
        EXPECT_TRUE(link.OnSetParameters());
        EXPECT_EQ(state.currentParams.co2Limit(), 1500);
        EXPECT_EQ(state.currentParams.settingTime(),
                  InstrumentTimeAt(clock.NowCalendarSeconds(), 8));
        EXPECT_EQ(meter.currentParams.co2Limit(), 1500);
        EXPECT_TRUE(ui.HasMessage(MessageKind::Information, c.info));
        if (c.startMode == 0) {
            EXPECT_EQ(state.recordParams, recordBefore);
            EXPECT_EQ(ui.listUpdates, std::vector<ParamList>{ParamList::Settings});
        } else {
            EXPECT_EQ(state.recordParams, state.currentParams);
            EXPECT_EQ(ui.listUpdates,
                      (std::vector<ParamList>{ParamList::Settings, ParamList::Record}));
            EXPECT_TRUE(meter.sampling);
        }
        EXPECT_TRUE(frame.pollingEnabled);
        link.OnDisconnect();
        api.Unplug(api.slotCount() - 1);
    }
}

TEST_F(CommandHandlersTest, SetParametersCancelledOrFailedChangesNothing) {
    auto& meter = ConnectOne();
    const ParamBlock before = state.currentParams;
    struct Case {
        bool confirm;
        bool failWrite;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        Forget();
        ui.editor = [&](ParamBlock& b) {
            b.setU16(param_offset::co2Limit, 1999);
            return c.confirm;
        };
        if (c.failWrite)
            meter.FailTransfers(report_id::kWriteParams, 1);
        frame.pollingEnabled = false;
        EXPECT_FALSE(link.OnSetParameters());
        EXPECT_EQ(state.currentParams, before);
        EXPECT_TRUE(ui.listUpdates.empty());
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_TRUE(frame.pollingEnabled);
        EXPECT_NE(meter.currentParams.co2Limit(), 1999);
    }
}

TEST_F(CommandHandlersTest, SetTimeOutcomes) {
    auto& meter = ConnectOne();

    meter.sampling = true;
    EXPECT_FALSE(link.OnSetTime());
    EXPECT_TRUE(ui.HasMessage(MessageKind::Warning,
                              "The instrument is doing sampling work,\ncan not set the time!"));
    EXPECT_TRUE(meter.outputReports.empty());

    meter.sampling = false;
    Forget();
    EXPECT_TRUE(link.OnSetTime());
    EXPECT_TRUE(ui.HasMessage(MessageKind::Information, "Set the time OK"));
    EXPECT_EQ(meter.lastClockSet, InstrumentTimeAt(clock.NowCalendarSeconds(), 8));

    Forget();
    meter.FailTransfers(report_id::kSetClock, 1);
    EXPECT_FALSE(link.OnSetTime());
    EXPECT_TRUE(ui.HasMessage(MessageKind::Warning, "Communication failure,can not set the time!"));

    // A failed status query ends the command silently and leaves the validity alone.
    Forget();
    state.statusValid = true;
    meter.FailTransfers(report_id::kStatus, 1);
    EXPECT_FALSE(link.OnSetTime());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(state.statusValid);
}

TEST_F(CommandHandlersTest, StopRecordingOutcomes) {
    constexpr const char* kNotRecording =
        "The instrument is not recording,\nyou do not need to stop!";
    struct Case {
        uint8_t stateBits;
        bool sampling;
        bool answer;
        bool stopSent;
        bool warning;
    };
    const Case cases[] = {
        {2, false, true, false, true}, // a recording is stored, but none is running
        {1, true, true, false, true},  // sampling without a recording bit
        {3, true, false, false, false},
        {3, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int{c.stateBits} << c.sampling << c.answer);
        auto& meter = ConnectOne();
        meter.stateBits = c.stateBits;
        meter.sampling = c.sampling;
        ui.answerOk = c.answer;
        ui.questions.clear();
        frame.pollingEnabled = false;
        EXPECT_EQ(link.OnStopRecording(), c.stopSent);
        EXPECT_EQ(meter.outputReports.size(), c.stopSent ? 1u : 0u);
        EXPECT_EQ(meter.sampling, c.sampling && !c.stopSent);
        EXPECT_EQ(ui.HasMessage(MessageKind::Warning, kNotRecording), c.warning);
        EXPECT_EQ(ui.questions.size(), c.warning ? 0u : 1u);
        EXPECT_EQ(ui.messages.size(), c.warning ? 1u : 0u);
        EXPECT_TRUE(frame.pollingEnabled);
        EXPECT_TRUE(state.statusValid);
        link.OnDisconnect();
        api.Unplug(api.slotCount() - 1);
    }
}

TEST_F(CommandHandlersTest, RefreshFollowsTheQueryAndNothingRunsWhileDisconnected) {
    auto& meter = ConnectOne();
    EXPECT_TRUE(link.OnRefreshQuery());
    EXPECT_TRUE(state.statusValid);
    meter.FailTransfers(report_id::kStatus, 1);
    EXPECT_FALSE(link.OnRefreshQuery());
    EXPECT_FALSE(state.statusValid);

    link.OnDisconnect();
    const int opens = api.openCalls();
    const int refreshes = ui.refreshDispCalls;
    ui.editCalls = 0;
    EXPECT_FALSE(link.OnRefreshQuery());
    EXPECT_FALSE(link.OnReadParameters());
    EXPECT_FALSE(link.OnSetParameters());
    EXPECT_FALSE(link.OnSetTime());
    EXPECT_FALSE(link.OnStopRecording());
    EXPECT_FALSE(link.OnDataDownload());
    EXPECT_EQ(api.openCalls(), opens);
    EXPECT_EQ(ui.refreshDispCalls, refreshes);
    EXPECT_EQ(ui.editCalls, 0);
    EXPECT_TRUE(ui.messages.empty());
}

} // namespace
} // namespace velmora::test
