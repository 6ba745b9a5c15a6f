// The Live view's trace rules: readings waiting for the instrument to be known, a trace going
// on across a re-plug and a new one for another instrument or after a disconnect, gaps where a
// poll failed, and when the old trace is offered for saving.
#include "report/live_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::report {
namespace {

constexpr int64_t kT0 = 1765800000;

LiveReading Reading(int64_t t) {
    LiveReading r;
    r.time = t;
    r.temperature = 21.5;
    r.humidity = 40.0;
    return r;
}

// Confirms the instrument `serial` and appends what waited, as the view does.
LiveSession::Confirmation Confirm(LiveSession& session, const std::string& serial,
                                  bool logging = false) {
    std::optional<LiveSession::Confirmation> c = session.Confirm(serial);
    EXPECT_TRUE(c.has_value());
    if (!c)
        return {};
    for (const LiveReading& r : c->pending)
        session.Append(r, logging);
    return std::move(*c);
}

// A session confirmed for `serial` with `count` readings from kT0 on.
void Fill(LiveSession& session, const std::string& serial, int count, bool logging = false) {
    Confirm(session, serial, logging);
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(session.TakeReading(Reading(kT0 + i), true));
        session.Append(Reading(kT0 + i), logging);
    }
}

TEST(LiveSession, ReadingsWaitForTheInstrumentAndJoinItsTraceInOrder) {
    LiveSession session;
    const int count = static_cast<int>(LiveSession::kPendingLimit) + 6;
    for (int i = 0; i < count; ++i)
        EXPECT_FALSE(session.TakeReading(Reading(kT0 + i), true));
    EXPECT_TRUE(session.trace().empty());

    const LiveSession::Confirmation c = Confirm(session, "A100");
    EXPECT_FALSE(c.newTrace);
    EXPECT_FALSE(c.toOffer);
    ASSERT_EQ(c.pending.size(), LiveSession::kPendingLimit);
    EXPECT_EQ(c.pending.front().time, kT0);
    EXPECT_EQ(c.pending.back().time, kT0 + count - 7);
    EXPECT_EQ(session.trace().serial(), "A100");
    EXPECT_EQ(session.trace().readingCount(), LiveSession::kPendingLimit);
    EXPECT_TRUE(session.unsaved());

    // Confirmed: readings go straight in, and a second confirmation changes nothing.
    EXPECT_TRUE(session.TakeReading(Reading(kT0 + count), true));
    EXPECT_FALSE(session.Confirm("A100").has_value());
}

TEST(LiveSession, APollThatFailedStopsTheLineAndDropsWhatWaited) {
    LiveSession session;
    Fill(session, "A100", 3);
    session.PollFailed(kT0 + 10);
    ASSERT_EQ(session.trace().size(), 4u);
    EXPECT_TRUE(session.trace().IsGap(3));
    EXPECT_FALSE(session.confirmed());

    // Readings while the instrument is away are forgotten when the next poll fails too.
    EXPECT_FALSE(session.TakeReading(Reading(kT0 + 11), true));
    session.PollFailed(kT0 + 12);
    EXPECT_TRUE(Confirm(session, "A100").pending.empty());

    // A failed query that no poll reported: the line stops before the next reading.
    ASSERT_TRUE(session.TakeReading(Reading(kT0 + 19), true));
    session.Append(Reading(kT0 + 19), false);
    const size_t before = session.trace().size();
    EXPECT_TRUE(session.TakeReading(Reading(kT0 + 20), false));
    session.Append(Reading(kT0 + 20), false);
    ASSERT_EQ(session.trace().size(), before + 2);
    EXPECT_FALSE(session.trace().IsGap(before - 1));
    EXPECT_TRUE(session.trace().IsGap(before));
}

TEST(LiveSession, TheInstrumentAndTheSessionDecideWhetherTheTraceGoesOn) {
    struct Case {
        const char* what;
        const char* nextSerial;
        bool disconnected;
        bool beforeConnect;
        bool logging;
        bool saved;
        bool newTrace;
        bool offered;
    };
    const Case cases[] = {
        {"re-plug of the same instrument", "A100", false, false, false, false, false, false},
        {"another instrument", "B200", false, false, false, false, true, true},
        {"another instrument, every reading logged", "B200", false, false, true, false, true,
         false},
        {"another instrument, trace saved", "B200", false, false, false, true, true, false},
        {"same instrument after a disconnect", "A100", true, false, false, false, true, true},
        {"Connect offered the trace already", "A100", true, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LiveSession session;
        Fill(session, "A100", 5, c.logging);
        if (c.saved)
            session.Saved();
        EXPECT_EQ(session.NeedsSaving(), !c.logging && !c.saved);
        if (c.beforeConnect)
            session.BeforeConnect();
        if (c.disconnected)
            session.Disconnected();
        else
            session.PollFailed(kT0 + 30); // away, then back
        EXPECT_FALSE(session.TakeReading(Reading(kT0 + 40), true));

        const LiveSession::Confirmation next = Confirm(session, c.nextSerial);
        EXPECT_EQ(next.newTrace, c.newTrace);
        ASSERT_EQ(next.toOffer.has_value(), c.offered);
        if (next.toOffer) {
            EXPECT_EQ(next.toOffer->serial(), "A100");
            EXPECT_EQ(next.toOffer->readingCount(), 5u);
        }
        EXPECT_EQ(session.trace().serial(), c.nextSerial);
        EXPECT_EQ(session.trace().readingCount(), c.newTrace ? 1u : 6u);
        EXPECT_TRUE(session.unsaved());
    }
}

TEST(LiveSession, TheLogTakesTheWholeTraceOnlyFromItsFirstReading) {
    LiveSession session;
    Fill(session, "A100", 2);
    session.LogStarted(); // two readings went nowhere
    session.Append(Reading(kT0 + 5), true);
    EXPECT_TRUE(session.NeedsSaving());

    LiveSession logged;
    logged.LogStarted();
    Fill(logged, "A100", 3, true);
    EXPECT_FALSE(logged.NeedsSaving());
    logged.LogStopped();
    EXPECT_TRUE(logged.NeedsSaving());
}

TEST(LiveSession, TheFirstDropForRoomIsReportedOnce) {
    LiveSession session;
    Confirm(session, "A100");
    int reported = 0;
    for (size_t i = 0; i < kLiveTraceCapacity + 3; ++i)
        reported += session.Append(Reading(kT0 + static_cast<int64_t>(i)), false) ? 1 : 0;
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(session.trace().droppedCount(), 3u);
}

} // namespace
} // namespace velmora::report
