// The clock conventions under several time zones. Each test sets TZ for the process.
#include "model/local_zone.h"
#include "model/wall_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace velmora {
namespace {

class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        if (old_.empty())
            unsetenv("TZ");
        else
            setenv("TZ", old_.c_str(), 1);
        tzset();
    }

private:
    std::string old_;
};

// Seconds of a UTC date, computed by the C library for comparison.
int64_t Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return static_cast<int64_t>(timegm(&tm));
}

TEST(WallClock, BcdBytes) {
    EXPECT_EQ(ToBcd(0), 0x00);
    EXPECT_EQ(ToBcd(59), 0x59);
    EXPECT_EQ(ToBcd(99), 0x99);
    EXPECT_EQ(ToBcd(100), 0x99);
    EXPECT_EQ(FromBcd(0x47), 47);
}

TEST(WallClock, DateRecordMatchesTheCalendarAcrossYearEnds) {
    const int64_t samples[] = {
        0,
        Utc(1970, 12, 31, 23, 59, 59),
        Utc(1971, 1, 1),
        Utc(1972, 2, 29, 12),
        Utc(1972, 12, 31, 6), // day 365 of a leap year is 31 December
        Utc(1973, 1, 1),
        Utc(1999, 12, 31, 23, 59, 59),
        Utc(2000, 2, 29),
        Utc(2000, 12, 31),
        Utc(2026, 12, 15, 2, 30, 5),
        Utc(2099, 12, 31, 23, 59, 59),
    };
    for (int64_t s : samples) {
        const DateRecord d = SecondsToDateRecord(s);
        const std::time_t t = static_cast<std::time_t>(s);
        std::tm tm{};
        gmtime_r(&t, &tm);
        EXPECT_EQ(FromBcd(d.bcd[3]), tm.tm_mday) << s;
        EXPECT_EQ(FromBcd(d.bcd[4]), tm.tm_wday) << s;
        EXPECT_EQ(FromBcd(d.bcd[5]), tm.tm_mon + 1) << s;
        EXPECT_EQ(FromBcd(d.bcd[6]), tm.tm_year % 100) << s;
        EXPECT_EQ(FromBcd(d.bcd[7]), tm.tm_year >= 100 ? 1 : 0) << s;
        EXPECT_EQ(DateRecordToSeconds(d), s) << s;
    }
}

TEST(WallClock, ZoneEastOfUtc) {
    ZoneScope zone("Asia/Tokyo");
    EXPECT_EQ(ToWallClock(0), 9 * 3600);
    EXPECT_EQ(FromWallClock(0), 0);
    const int64_t t = Utc(2026, 12, 15, 2, 0, 0);
    EXPECT_EQ(ToWallClock(t), Utc(2026, 12, 15, 11, 0, 0));
    EXPECT_EQ(FromWallClock(Utc(2026, 12, 15, 11, 0, 0)), t);
    EXPECT_EQ(FormatInstrumentTime(static_cast<uint32_t>(Utc(2026, 12, 15, 11, 0, 0)), 8),
              "15/12/2026 11:00:00");
    // Calendar-clock kinds show the value itself in local time.
    EXPECT_EQ(FormatInstrumentTime(static_cast<uint32_t>(t), 4), "15/12/2026 11:00:00");
}

TEST(WallClock, ZoneWithDaylightSavingAcrossTheChanges) {
    ZoneScope zone("Europe/Berlin");
    // Winter: UTC+1; summer: UTC+2. Spring change at 01:00 UTC on 29 March 2026, autumn
    // change at 01:00 UTC on 25 October 2026.
    struct Case {
        int64_t calendar;
        int64_t wall;
    };
    const Case cases[] = {
        {Utc(2026, 1, 10, 12), Utc(2026, 1, 10, 13)},
        {Utc(2026, 7, 1, 10), Utc(2026, 7, 1, 12)},
        {Utc(2026, 3, 29, 0, 59, 59), Utc(2026, 3, 29, 1, 59, 59)},
        {Utc(2026, 3, 29, 1, 0, 0), Utc(2026, 3, 29, 3, 0, 0)},
        {Utc(2026, 10, 24, 23, 0, 0), Utc(2026, 10, 25, 1, 0, 0)},
        {Utc(2026, 10, 25, 2, 0, 0), Utc(2026, 10, 25, 3, 0, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToWallClock(c.calendar), c.wall) << c.calendar;
        EXPECT_EQ(FromWallClock(c.wall), c.calendar) << c.wall;
        EXPECT_EQ(InstrumentTimeToCalendar(static_cast<uint32_t>(c.wall), 7), c.calendar);
        EXPECT_EQ(InstrumentTimeToCalendar(static_cast<uint32_t>(c.wall), 3), c.wall);
    }
    // A recording that runs across the spring change: two rows an hour apart by the
    // instrument's wall clock are one hour apart in calendar time too, except across the gap.
    EXPECT_EQ(FromWallClock(Utc(2026, 3, 29, 3, 30)) - FromWallClock(Utc(2026, 3, 29, 1, 30)),
              3600);
}

// What the C library's mktime gives for a local date and time: the conversion of each row
// before the zone was read once per table.
int64_t Mktime(int64_t wall) {
    const std::time_t t = static_cast<std::time_t>(wall);
    std::tm tm{};
    gmtime_r(&t, &tm);
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

void ExpectDateTimeAsTheCLibrary(LocalZone& zone, int64_t t, const char* name) {
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm local{};
    ASSERT_NE(localtime_r(&tt, &local), nullptr);
    const LocalDateTime shown = zone.DateTimeAt(t);
    ASSERT_EQ(shown.year, int64_t{local.tm_year} + 1900) << name << " at " << t;
    ASSERT_EQ(shown.month, local.tm_mon + 1) << name << " at " << t;
    ASSERT_EQ(shown.day, local.tm_mday) << name << " at " << t;
    ASSERT_EQ(shown.hour, local.tm_hour) << name << " at " << t;
    ASSERT_EQ(shown.minute, local.tm_min) << name << " at " << t;
    ASSERT_EQ(shown.second, local.tm_sec) << name << " at " << t;
}

TEST(LocalZone, RowsInTimeOrderConvertAsTheCLibraryConvertsThem) {
    // East and west of UTC, with and without daylight saving, a half-hour change (Lord Howe), a
    // negative one (Dublin's winter time), quarter-hour offsets (Chatham), half-hour offsets
    // (St. John's) and changes around Ramadan (Casablanca).
    for (const char* name :
         {"UTC", "Europe/Berlin", "America/New_York", "Asia/Tokyo", "Australia/Lord_Howe",
          "Europe/Dublin", "Pacific/Chatham", "America/St_Johns", "Africa/Casablanca"}) {
        ZoneScope scope(name);
        LocalZone zone;
        // The rows of a recording across a year (odd seconds, so that they fall anywhere in an
        // hour), then of recordings that span decades.
        const auto walk = [&](int64_t from, int64_t to, int64_t step) {
            for (int64_t w = from; w < to; w += step) {
                const int64_t t = Mktime(w);
                ASSERT_EQ(zone.FromWallClock(w), t) << name << " wall " << w;
                ASSERT_EQ(FromWallClock(w), t) << name << " wall " << w;
                ASSERT_EQ(zone.ToWallClock(w), ToWallClock(w)) << name << " calendar " << w;
                ExpectDateTimeAsTheCLibrary(zone, w, name);
            }
        };
        walk(Utc(2026, 1, 1), Utc(2027, 1, 1), 1799);
        walk(Utc(1970, 1, 2), Utc(2100, 1, 1), 7 * 86400 + 7 * 3600 + 13);
        // Instants before 1970, which a table's 32-bit times reach back to 1901.
        for (int64_t t = Utc(1901, 12, 14); t < 0; t += 97 * 86400 + 3 * 3600 + 1)
            ExpectDateTimeAsTheCLibrary(zone, t, name);
    }
}

TEST(LocalZone, SkippedAndRepeatedLocalTimes) {
    ZoneScope zone("Europe/Berlin");
    LocalZone berlin;
    // 02:30 on 29 March 2026 does not exist: read with the winter offset, it is 01:30 UTC
    // (03:30 summer time). 02:30 on 25 October 2026 is shown twice: the first, summer time.
    EXPECT_EQ(berlin.FromWallClock(Utc(2026, 3, 29, 2, 30)), Utc(2026, 3, 29, 1, 30));
    EXPECT_EQ(berlin.FromWallClock(Utc(2026, 10, 25, 2, 30)), Utc(2026, 10, 25, 0, 30));
    EXPECT_EQ(berlin.FromWallClock(Utc(2026, 10, 25, 3, 0)), Utc(2026, 10, 25, 2, 0));
    EXPECT_EQ(berlin.OffsetAt(Utc(2026, 10, 25, 0, 59, 59)), 7200);
    EXPECT_EQ(berlin.OffsetAt(Utc(2026, 10, 25, 1, 0, 0)), 3600);
    EXPECT_EQ(FromWallClock(0), 0);
}

TEST(WallClock, CurrentInstrumentTimeFollowsTheKindsConvention) {
    ZoneScope zone("Asia/Tokyo");
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    const int64_t wall = CurrentInstrumentTime(8);
    const int64_t calendar = CurrentInstrumentTime(2);
    EXPECT_NEAR(static_cast<double>(wall - before), 9 * 3600.0, 2.0);
    EXPECT_NEAR(static_cast<double>(calendar - before), 0.0, 2.0);
}

} // namespace
} // namespace velmora
