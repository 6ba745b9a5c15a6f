// The poller on simulated instruments: identities, hot-plug, failed polls and what a reading
// carries.
#include "monitor_fixture.h"

#include "link/report_ids.h"
#include "model/param_block.h"
#include "support/scratch_dir.h"

#include <cstdlib>
#include <filesystem>

namespace velmora::monitor::test {
namespace {

using Kind = MonitorEventKind;
using PollerTest = MonitorFixture;

TEST_F(PollerTest, TakesUpEveryInstrumentUnderItsSerialNumberAndPort) {
    AttachNumbered(3);
    Poll();
    ASSERT_EQ(poller.count(), 3u);
    EXPECT_EQ(EventKinds(), (std::vector<Kind>{Kind::Up, Kind::Up, Kind::Up}));
    const char* serials[] = {"ZQ40012345", "ZQ40012346", "ZQ40012347"};
    for (size_t i = 0; i < 3; ++i) {
        const InstrumentSnapshot& s = poller.snapshot(i);
        EXPECT_EQ(s.id.serial, serials[i]);
        EXPECT_EQ(s.id.port, api.PathOf(static_cast<int>(i)));
        EXPECT_EQ(s.id.name, "Office");
        EXPECT_TRUE(s.up && s.attached);
        ASSERT_TRUE(s.last);
        EXPECT_EQ(s.last->time, clock.NowCalendarSeconds() - 1);
        EXPECT_TRUE(s.last->temperature && s.last->humidity && s.last->co2 && s.last->pressure);
        EXPECT_EQ(s.readings, 1u);
    }
    EXPECT_NE(poller.snapshot(0).last->co2, poller.snapshot(1).last->co2);
    // Later polls ask the status alone: no device list, no new open.
    const int opens = api.openCalls();
    Poll();
    EXPECT_EQ(api.openCalls(), opens);
    EXPECT_EQ(poller.snapshot(2).readings, 2u);
    EXPECT_TRUE(poller.TakeEvents().empty());
}

TEST_F(PollerTest, AnUnpluggedInstrumentIsDownAndResumesUnderTheSameIdentity) {
    AttachNumbered(3);
    Poll();
    poller.TakeEvents();
    api.Unplug(1);
    Poll();
    EXPECT_EQ(EventKinds(), std::vector<Kind>{Kind::Unplugged});
    EXPECT_EQ(poller.TakeUnplugged(), std::vector<size_t>{1});
    EXPECT_EQ(poller.polled(), (std::vector<size_t>{0, 2}));
    const InstrumentSnapshot down = poller.snapshot(1);
    EXPECT_FALSE(down.up || down.attached);
    EXPECT_TRUE(down.last); // kept, not forgotten
    Poll();
    api.Plug(1);
    Poll();
    ASSERT_EQ(poller.count(), 3u);
    const std::vector<MonitorEvent> events = poller.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::Up);
    EXPECT_NE(events[0].text.find("is up again"), std::string::npos) << events[0].text;
    EXPECT_TRUE(poller.snapshot(1).up);
    EXPECT_EQ(poller.snapshot(1).id, down.id);
    EXPECT_EQ(poller.snapshot(1).readings, down.readings + 1);
}

TEST_F(PollerTest, SameSerialNumberInTwoPortsStaysApartAndANewSerialInAPortIsANewInstrument) {
    api.Attach({});
    api.Attach({}); // the same default serial number
    Poll();
    ASSERT_EQ(poller.count(), 2u);
    EXPECT_EQ(poller.snapshot(0).id.serial, poller.snapshot(1).id.serial);
    EXPECT_NE(poller.snapshot(0).id.port, poller.snapshot(1).id.port);

    // Another instrument goes into port 1 while it is unplugged.
    api.Unplug(0);
    Poll();
    const char other[] = "ZQ49999999";
    for (size_t i = 0; i < kSerialNumberLength; ++i)
        api.instrument(0).currentParams.setU8(param_offset::serialNumber + i,
                                              static_cast<uint8_t>(other[i]));
    api.Plug(0);
    Poll();
    ASSERT_EQ(poller.count(), 3u);
    EXPECT_FALSE(poller.snapshot(0).attached);
    EXPECT_EQ(poller.snapshot(2).id.serial, other);
    EXPECT_EQ(poller.snapshot(2).id.port, api.PathOf(0));
    EXPECT_TRUE(poller.snapshot(2).up);
}

TEST_F(PollerTest, AFailedPollCountsAnErrorAndTheNextOneOpensTheDeviceAgain) {
    AttachNumbered(2);
    Poll();
    poller.TakeEvents();
    api.instrument(0).FailTransfers(report_id::kStatus, 1);
    Poll();
    EXPECT_EQ(EventKinds(), std::vector<Kind>{Kind::Down});
    EXPECT_FALSE(poller.snapshot(0).up);
    EXPECT_TRUE(poller.snapshot(0).attached);
    EXPECT_EQ(poller.snapshot(0).pollErrors, 1u);
    EXPECT_TRUE(poller.snapshot(1).up);
    const int opens = api.openCalls();
    clock.KeepSleeps(true);
    Poll();
    EXPECT_EQ(api.openCalls(), opens + 1);
    EXPECT_EQ(clock.sleeps(), std::vector<int64_t>{kSettleDelayMs}); // the settle delay
    EXPECT_EQ(EventKinds(), std::vector<Kind>{Kind::Up});
    EXPECT_TRUE(poller.snapshot(0).up);
    EXPECT_EQ(poller.count(), 2u);
}

TEST_F(PollerTest, AnInstrumentGoneWithoutAnEventIsFoundUnpluggedAtTheNextPoll) {
    AttachNumbered(2);
    Poll();
    poller.TakeEvents();
    api.Unplug(0);
    api.TakeEvents(); // the event is lost
    Poll();
    EXPECT_EQ(EventKinds(), std::vector<Kind>{Kind::Down});
    Poll();
    EXPECT_EQ(EventKinds(), std::vector<Kind>{Kind::Unplugged});
    EXPECT_FALSE(poller.snapshot(0).attached);
    EXPECT_TRUE(poller.snapshot(1).up);
}

// Where no plug events come (Windows), the device list is read at every poll: an instrument
// plugged in is up at the next poll, not a minute later.
TEST_F(PollerTest, WithoutPlugEventsANewInstrumentIsFoundAtTheNextPollWhenAsked) {
    for (const int64_t period : {kRescanPeriodMs, int64_t{0}}) {
        SCOPED_TRACE(period);
        InstrumentPoller own(api, clock);
        own.SetRescanPeriodMs(period);
        AttachNumbered(1);
        api.TakeEvents(); // no event reaches the poller
        own.PollAll();
        clock.Advance(1000);
        const size_t before = own.count();
        sim::InstrumentConfig config = sim::NumberedInstrumentConfig(2);
        config.keepReports = false;
        api.Attach(config);
        api.TakeEvents();
        own.PollAll();
        clock.Advance(1000);
        EXPECT_EQ(own.count(), period == 0 ? before + 1 : before);
        own.CloseAll();
    }
}

TEST_F(PollerTest, AStatusCodeLeavesTheQuantitiesAbsentAndAlarmsFollowTheLimits) {
    AttachNumbered(1);
    Poll();
    api.instrument(0).statusCode = 3;
    Poll();
    const InstrumentSnapshot& s = poller.snapshot(0);
    ASSERT_TRUE(s.up && s.last);
    EXPECT_EQ(s.last->statusCode, 3);
    EXPECT_FALSE(s.last->temperature || s.last->humidity || s.last->co2 || s.last->pressure);
    EXPECT_EQ(s.last->records, sim::kDefaultStoredRecords);
    EXPECT_EQ(s.alarms, AlarmFlags{});

    api.instrument(0).statusCode = 0;
    api.instrument(0).currentParams.setU16(param_offset::tempHighLimit, (15 + 40) * 10);
    api.instrument(0).currentParams.setU16(param_offset::co2Limit, 100);
    Poll();
    const AlarmFlags expected{.temperatureHigh = true, .co2High = true};
    EXPECT_EQ(poller.snapshot(0).alarms, expected);
}

TEST_F(PollerTest, AnInstrumentHeldByAnotherProgramIsToldOnceAndTakenUpWhenFree) {
    // The folder stays for the process, as the variable does.
    static const testing::ScratchDir locks("velmora-poller-locks");
    setenv("VELMORA_LOCK_DIR", locks.path().string().c_str(), 1);
    AttachNumbered(2);
    HidLink other(api, clock);
    other.selectedIndex = 1;
    ASSERT_TRUE(other.EnsureOpen());
    Poll();
    Poll();
    std::vector<MonitorEvent> events = poller.TakeEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::InUse);
    EXPECT_EQ(events[0].text.rfind("instrument 2 is in use by another program", 0), 0u)
        << events[0].text;
    EXPECT_EQ(events[1].kind, Kind::Up);
    EXPECT_EQ(poller.count(), 1u);
    other.CloseLink();
    Poll();
    EXPECT_EQ(EventKinds(), std::vector<Kind>{Kind::Up});
    EXPECT_EQ(poller.count(), 2u);
    unsetenv("VELMORA_LOCK_DIR");
}

} // namespace
} // namespace velmora::monitor::test
