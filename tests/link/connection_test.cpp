// Connection management: enumeration, selection, connect, disconnect, plug events, timers.
#include "link_fixture.h"

#include "link/command_ids.h"

namespace velmora::test {
namespace {

using ConnectionTest = LinkFixture;

constexpr const char* kConnectedOk = "Connected to the device: OK";
constexpr const char* kNotFound = "Not found a valid device!";

TEST_F(ConnectionTest, OnlyInstrumentNamesAreListedUpperCased) {
    api.Attach({.productString = "Zelq4m Meter A"});
    api.Attach({.productString = "HUMIDITY LOGGER"});               // right ids, foreign name
    api.Attach({.productString = "ZELQ4M B", .productId = 0x1234}); // other product id
    api.Attach({.productString = "ZELQ4M-c"});
    link.EnumerateDevices();
    EXPECT_EQ(frame.deviceNames, (std::vector<std::string>{"ZELQ4M METER A", "ZELQ4M-C"}));
    EXPECT_EQ(frame.deviceIndices, (std::vector<int>{0, 2}));
}

TEST_F(ConnectionTest, ChoosingOneOfTwoInstruments) {
    struct Case {
        std::optional<int> answer; // none: the preselected entry
        bool ok;
        int selectedIndex;
        std::string name;
    };
    const Case cases[] = {
        {std::nullopt, true, 1, "ZELQ4M SECOND"},
        {0, true, 0, "ZELQ4M FIRST"},
        {-1, false, -1, ""},
        {2, false, -1, ""}, // no such position
    };
    api.Attach({.productString = "ZELQ4M first"});
    api.Attach({.productString = "ZELQ4M second", .storedRecords = 5});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        link.link.selectedName.clear();
        state.DeviceKind = kStartupKind;
        ui.choiceAnswer = c.answer;
        EXPECT_EQ(link.OnConnect(), c.ok);
        EXPECT_EQ(ui.choiceNames, (std::vector<std::string>{"ZELQ4M FIRST", "ZELQ4M SECOND"}));
        EXPECT_EQ(ui.choicePreselected, 1);
        EXPECT_EQ(link.link.connected, c.ok);
        EXPECT_EQ(link.link.selectedIndex, c.selectedIndex);
        EXPECT_EQ(link.link.selectedName, c.name);
        EXPECT_EQ(state.DeviceKind, c.ok ? 8 : kStartupKind);
        EXPECT_EQ(ui.messages.back(),
                  std::make_pair(c.ok ? MessageKind::Information : MessageKind::Warning,
                                 std::string(c.ok ? kConnectedOk : kNotFound)));
        if (c.ok) {
            EXPECT_EQ(state.recordParams.testRecords(), c.selectedIndex == 1 ? 5 : 9144);
        }
        link.OnDisconnect();
    }
}

TEST_F(ConnectionTest, ConnectReadsTheInstrumentAndShowsTheMeterView) {
    auto& meter = api.instrument(api.Attach({.productString = "zelq4m meter"}));
    ui.recordViewActive = true;
    ASSERT_TRUE(link.OnConnect());
    EXPECT_TRUE(ui.choiceNames.empty()); // one instrument: no dialog
    EXPECT_EQ(link.link.selectedName, "ZELQ4M METER");
    EXPECT_EQ(state.DeviceKind, 8);
    EXPECT_TRUE(state.statusValid);
    EXPECT_EQ(state.currentParams, meter.currentParams);
    EXPECT_EQ(state.recordParams, meter.recordParams);
    EXPECT_EQ(ui.updataControlCalls, 1);
    EXPECT_EQ(ui.viewSwitches, std::vector<int>{command_id::kShowMeterView});
    EXPECT_EQ(ui.messages.back().second, kConnectedOk);
    EXPECT_EQ(link.link.devicePath, api.PathOf(0));
}

TEST_F(ConnectionTest, ConnectWithAFailingInstrumentStillConnects) {
    auto& meter = api.instrument(api.Attach());
    meter.FailTransfers(report_id::kStatus, 1);
    ASSERT_TRUE(link.OnConnect());
    EXPECT_TRUE(link.link.connected);
    EXPECT_FALSE(state.statusValid);
    EXPECT_EQ(ui.messages, (std::vector<std::pair<MessageKind, std::string>>{
                               {MessageKind::Information, kConnectedOk}}));
}

TEST_F(ConnectionTest, NothingAttachedIsNotFound) {
    EXPECT_FALSE(link.OnConnect());
    EXPECT_FALSE(link.link.connected);
    EXPECT_TRUE(ui.HasMessage(MessageKind::Warning, kNotFound));
    EXPECT_EQ(ui.updataControlCalls, 1);
}

TEST_F(ConnectionTest, DisconnectForgetsTheSelection) {
    ConnectOne();
    const int updates = ui.updataControlCalls;
    link.OnDisconnect();
    EXPECT_FALSE(link.link.connected);
    EXPECT_FALSE(link.link.open);
    EXPECT_EQ(link.link.selectedIndex, -1);
    EXPECT_FALSE(state.statusValid);
    EXPECT_EQ(ui.updataControlCalls, updates + 1);
    EXPECT_EQ(ui.invalidateCalls, 1);
}

TEST_F(ConnectionTest, ReplugRunsConnectAgainAndOtherDevicesAreIgnored) {
    ConnectOne();
    api.Attach({.productString = "ZELQ4M other"});
    const int other = api.slotCount() - 1;
    api.TakeEvents();

    // Another instrument with the same ids leaves and comes: nothing happens.
    api.Unplug(other);
    api.Plug(other);
    for (const DeviceEvent& e : api.TakeEvents())
        link.OnDeviceChange(e);
    EXPECT_TRUE(link.link.open);
    EXPECT_TRUE(ui.messages.empty());
    api.Unplug(other);
    api.TakeEvents();

    // The connected one is unplugged: closed, still connected, no message.
    api.Unplug(0);
    auto events = api.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, DeviceEventType::Removal);
    events[0].path = "SIM:USB-1-1:1.0"; // compared without regard to case
    link.OnDeviceChange(events[0]);
    EXPECT_FALSE(link.link.open);
    EXPECT_TRUE(link.link.connected);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(link.OnRefreshQuery());
    EXPECT_FALSE(state.statusValid);

    // Plugged back into the same port: the whole connect runs again.
    api.Plug(0);
    events = api.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    link.OnDeviceChange(events[0]);
    EXPECT_TRUE(link.link.connected);
    EXPECT_TRUE(state.statusValid);
    EXPECT_EQ(ui.messages.back().second, kConnectedOk);
}

TEST_F(ConnectionTest, WithTwoInstrumentsOnlyTheChosenOneIsReopened) {
    // The two answer with different record counts, so a reading tells who answered.
    api.Attach({.productString = "ZELQ4M first", .storedRecords = 11});
    api.Attach({.productString = "ZELQ4M second", .storedRecords = 22});
    api.TakeEvents();
    for (const int chosen : {0, 1}) {
        SCOPED_TRACE(chosen);
        const int other = 1 - chosen;
        const int records = chosen == 0 ? 11 : 22;
        ui.choiceAnswer = chosen;
        ASSERT_TRUE(link.OnConnect());
        ASSERT_EQ(state.currentStatus.records(), records);

        // The other one leaves: the library's indices move, the chosen one still answers.
        api.Unplug(other);
        for (const DeviceEvent& e : api.TakeEvents())
            link.OnDeviceChange(e);
        link.link.CloseLink();
        EXPECT_TRUE(link.OnRefreshQuery());
        EXPECT_EQ(state.currentStatus.records(), records);
        api.Plug(other);
        api.TakeEvents();

        // The chosen one leaves: the other one never answers in its place.
        api.Unplug(chosen);
        for (const DeviceEvent& e : api.TakeEvents())
            link.OnDeviceChange(e);
        for (int poll = 0; poll < 3; ++poll) {
            EXPECT_FALSE(link.OnRefreshQuery());
            EXPECT_FALSE(state.statusValid); // shown as away
        }
        EXPECT_TRUE(link.link.connected);
        EXPECT_EQ(link.link.devicePath, api.PathOf(chosen));

        // It comes back: reconnected to it without asking which one.
        ui.choiceNames.clear();
        ui.messages.clear();
        api.Plug(chosen);
        for (const DeviceEvent& e : api.TakeEvents())
            link.OnDeviceChange(e);
        EXPECT_TRUE(ui.choiceNames.empty());
        EXPECT_EQ(ui.messages.back().second, kConnectedOk);
        EXPECT_TRUE(state.statusValid);
        EXPECT_EQ(state.currentStatus.records(), records);
        EXPECT_EQ(link.link.devicePath, api.PathOf(chosen));
        link.OnDisconnect();
    }
}

TEST_F(ConnectionTest, EventsWhileDisconnectedDoNothing) {
    api.Attach();
    for (const DeviceEvent& e : api.TakeEvents())
        link.OnDeviceChange(e);
    EXPECT_FALSE(link.link.connected);
    EXPECT_EQ(api.openCalls(), 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ConnectionTest, EventWithoutADeviceNameIsIgnoredEvenWithNoPathRecorded) {
    ConnectOne();
    link.link.devicePath.clear(); // the path could not be read at open
    link.OnDeviceChange({DeviceEventType::Removal, ""});
    EXPECT_TRUE(link.link.open);
    link.OnDeviceChange({DeviceEventType::Arrival, ""});
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ConnectionTest, PollTimingOfTimerOne) {
    ConnectOne();
    frame.EnAutoReadParam = true;
    frame.ReadParamInterval = 3;
    frame.lastPollTick = -1; // as the Meter view does when auto refresh is switched on
    const int64_t start = clock.NowMs();
    std::vector<int64_t> queries;
    for (int tick = 1; tick <= 20; ++tick) {
        clock.Advance(kPollTimerPeriodMs);
        const int refreshes = ui.refreshDispCalls;
        const int updates = ui.updataControlCalls;
        link.OnFrameTimer(kPollTimerId);
        if (ui.refreshDispCalls != refreshes) {
            queries.push_back(clock.NowMs() - start);
            EXPECT_EQ(ui.updataControlCalls, updates + 1);
        }
    }
    EXPECT_EQ(queries, (std::vector<int64_t>{500, 3500, 6500, 9500}));
    EXPECT_EQ(frame.lastPollTick, start + 9500);
    EXPECT_TRUE(state.statusValid);
}

TEST_F(ConnectionTest, PollNeedsAutoRefreshPollingAndConnection) {
    struct Case {
        bool autoRefresh, polling, connected;
    };
    const Case cases[] = {{false, true, true}, {true, false, true}, {true, true, false}};
    ConnectOne();
    for (const Case& c : cases) {
        frame.EnAutoReadParam = c.autoRefresh;
        frame.pollingEnabled = c.polling;
        link.link.connected = c.connected;
        frame.lastPollTick = -1;
        const int refreshes = ui.refreshDispCalls;
        clock.Advance(kPollTimerPeriodMs);
        link.OnFrameTimer(kPollTimerId);
        EXPECT_EQ(ui.refreshDispCalls, refreshes);
        EXPECT_EQ(frame.lastPollTick, -1);
    }
}

TEST_F(ConnectionTest, LampTimerOnlyWithAutoRefresh) {
    link.OnFrameTimer(kLampTimerId);
    EXPECT_EQ(ui.lampCalls, 0);
    frame.EnAutoReadParam = true;
    link.OnFrameTimer(kLampTimerId);
    EXPECT_EQ(ui.lampCalls, 1);
    EXPECT_EQ(api.openCalls(), 0);
}

} // namespace
} // namespace velmora::test
