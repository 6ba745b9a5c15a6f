// The live trace: appending readings and gaps, the memory bound, the time windows, the
// reduction to the chart's columns with its gaps and unit conversion, the CSV and the log file.
#include "report/live_feed.h"
#include "report/live_log_file.h"
#include "report/live_trace.h"

#include "support/file_bytes.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace velmora::report {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kT0 = 1765800000;

LiveReading Reading(int64_t t, double temp, double humi = 45.0) {
    LiveReading r;
    r.time = t;
    r.temperature = temp;
    r.humidity = humi;
    r.dewPoint = temp - 10.0;
    r.pressure = 1013.2;
    r.co2 = 650;
    r.records = 12;
    return r;
}

size_t Index(LiveChannel c) {
    return static_cast<size_t>(c);
}

using testing::ReadBytes;

class LiveTraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    testing::ScratchDir scratch{"velmora-live"};
    const fs::path dir = scratch.path();
};

// Each step appends a reading (gap false) or marks a gap at a time; the trace keeps the
// readings, one marker per gap, and its time order.
TEST_F(LiveTraceTest, AppendsReadingsAndGaps) {
    struct Step {
        bool gap;
        int64_t t;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<bool> gaps; // the kept entries, oldest first
        std::vector<int64_t> times;
    };
    const Case cases[] = {
        {"gap before any reading is not kept", {{true, 0}, {false, 1}}, {false}, {1}},
        {"one marker per gap",
         {{false, 0}, {true, 1}, {true, 2}, {false, 3}},
         {false, true, false},
         {0, 1, 3}},
        {"a clock set back keeps time order",
         {{false, 10}, {false, 4}, {true, 2}},
         {false, false, true},
         {10, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveTrace trace;
        for (const Step& s : c.steps) {
            if (s.gap)
                trace.AppendGap(kT0 + s.t);
            else
                trace.Append(Reading(kT0 + s.t, 20));
        }
        ASSERT_EQ(trace.size(), c.gaps.size());
        size_t readings = 0;
        for (size_t i = 0; i < trace.size(); ++i) {
            EXPECT_EQ(trace.IsGap(i), c.gaps[i]) << i;
            EXPECT_EQ(trace.TimeAt(i), kT0 + c.times[i]) << i;
            readings += c.gaps[i] ? 0 : 1;
            if (c.gaps[i]) {
                EXPECT_TRUE(std::isnan(trace.ValueAt(LiveChannel::Temperature, i)));
            }
        }
        EXPECT_EQ(trace.readingCount(), readings);
    }
}

TEST_F(LiveTraceTest, ReadingsComeBackAsAppended) {
    LiveTrace trace;
    LiveReading r = Reading(kT0, 21.5, 47.3);
    r.co2.reset(); // a quantity the instrument did not report stays absent
    r.statusCode = 0;
    trace.Append(r);
    LiveReading coded;
    coded.time = kT0 + 1;
    coded.statusCode = 3;
    coded.records = 9;
    trace.Append(coded);
    const LiveReading back = trace.ReadingAt(0);
    EXPECT_DOUBLE_EQ(*back.temperature, 21.5);
    EXPECT_NEAR(*back.humidity, 47.3, 1e-5);
    EXPECT_FALSE(back.co2.has_value());
    EXPECT_EQ(back.records, 12u);
    EXPECT_EQ(trace.ReadingAt(1), coded);
}

// The oldest entries make room once the trace is full, and the trace says so.
TEST_F(LiveTraceTest, MemoryBoundDropsTheOldest) {
    EXPECT_EQ(kLiveTraceCapacity, 604800u);
    LiveTrace trace(5);
    bool dropped = false;
    for (int i = 0; i < 5; ++i)
        dropped = trace.Append(Reading(kT0 + i, i)) || dropped;
    EXPECT_FALSE(dropped);
    EXPECT_EQ(trace.droppedCount(), 0u);
    EXPECT_TRUE(trace.AppendGap(kT0 + 5));
    EXPECT_TRUE(trace.Append(Reading(kT0 + 6, 6)));
    EXPECT_TRUE(trace.Append(Reading(kT0 + 7, 7)));
    EXPECT_EQ(trace.size(), 5u);
    EXPECT_EQ(trace.droppedCount(), 3u);
    EXPECT_EQ(trace.readingCount(), 4u);
    EXPECT_EQ(trace.FirstTime(), kT0 + 3);
    EXPECT_EQ(trace.LastTime(), kT0 + 7);
    EXPECT_FLOAT_EQ(trace.ValueAt(LiveChannel::Temperature, 0), 3.0f);
    EXPECT_TRUE(trace.IsGap(2));
    EXPECT_EQ(trace.LowerBound(kT0 + 6), 3u);
    EXPECT_EQ(trace.LowerBound(kT0 + 100), 5u);
    trace.Clear();
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(trace.droppedCount(), 0u);
}

TEST_F(LiveTraceTest, WindowSpans) {
    LiveTrace trace;
    EXPECT_FALSE(WindowSpan(trace, LiveWindow::All, std::nullopt));
    for (int i = 0; i <= 7200; i += 10)
        trace.Append(Reading(kT0 + i, 20));
    struct Case {
        LiveWindow window;
        std::optional<int64_t> end;
        LiveSpan span;
    };
    const Case cases[] = {
        {LiveWindow::Last10Min, std::nullopt, {kT0 + 7200 - 599, kT0 + 7200}},
        {LiveWindow::LastHour, kT0 + 4000, {kT0 + 4000 - 3599, kT0 + 4000}},
        {LiveWindow::Last8Hours, std::nullopt, {kT0 + 7200 - 28799, kT0 + 7200}},
        {LiveWindow::All, kT0 + 10, {kT0, kT0 + 7200}},
        // An end past the newest reading is the newest reading.
        {LiveWindow::Last10Min, kT0 + 99999, {kT0 + 7200 - 599, kT0 + 7200}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowSpan(trace, c.window, c.end), c.span) << static_cast<int>(c.window);
    EXPECT_EQ(LiveWindowAt(9), LiveWindow::All);
    EXPECT_EQ(kLiveWindowItems[1], "Last hour");
}

// A spike between thousands of readings survives the reduction, in its column, with the
// extremes in the order they happened.
TEST_F(LiveTraceTest, ReductionKeepsMinimumAndMaximum) {
    LiveTrace trace;
    for (int i = 0; i < 10000; ++i) {
        const double temp = i == 4321 ? 80.0 : (i == 4400 ? -30.0 : 20.0 + (i % 7) * 0.1);
        trace.Append(Reading(kT0 + i, temp));
    }
    const LiveFeed feed = ReduceLiveTrace(trace, {kT0, kT0 + 9999}, 100, LogUnits{});
    ASSERT_EQ(feed.times.size(), 300u);
    const std::vector<float>& t = feed.values[Index(LiveChannel::Temperature)];
    // Column 43 holds readings 4300..4399: the spike is its maximum, after the minimum.
    EXPECT_FLOAT_EQ(t[43 * 3 + 0], 20.0f);
    EXPECT_FLOAT_EQ(t[43 * 3 + 1], 80.0f);
    // Column 44 reaches -30 at its first reading, then its maximum.
    EXPECT_FLOAT_EQ(t[44 * 3 + 0], -30.0f);
    EXPECT_NEAR(t[44 * 3 + 1], 20.6f, 1e-4);
    EXPECT_EQ(feed.extent[Index(LiveChannel::Temperature)]->max, 80.0f);
    EXPECT_EQ(feed.extent[Index(LiveChannel::Temperature)]->min, -30.0f);
    for (float v : t)
        EXPECT_TRUE(std::isfinite(v)); // no gap, no line stops
    EXPECT_EQ(feed.times.front(), kT0);
    EXPECT_EQ(feed.times[150], kT0 + 5000);
}

// Where the line stops: after a gap marker, at a reading without the quantity, never across;
// and a column without readings between two joined readings carries the line between them.
TEST_F(LiveTraceTest, ReductionStopsTheLineAtGaps) {
    struct Case {
        const char* name;
        int pollSeconds;
        int gapFrom, gapTo; // seconds with no reading; a gap marker at gapFrom when marked
        bool marked;
        bool codeReading; // a reading with a condition code instead of values at gapFrom
    };
    const Case cases[] = {
        {"unplugged five minutes", 1, 300, 600, true, false},
        {"one failed poll", 1, 300, 301, true, false},
        {"a condition code", 1, 300, 301, false, true},
        {"ten-second polling without gap", 10, 300, 300, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveTrace trace;
        for (int s = 0; s < 900; s += c.pollSeconds) {
            if (s >= c.gapFrom && s < c.gapTo) {
                if (s == c.gapFrom && c.marked)
                    trace.AppendGap(kT0 + s);
                if (s == c.gapFrom && c.codeReading) {
                    LiveReading coded;
                    coded.time = kT0 + s;
                    coded.statusCode = 2;
                    trace.Append(coded);
                }
                continue;
            }
            trace.Append(Reading(kT0 + s, 20.0 + s / 100.0));
        }
        const LiveFeed feed = ReduceLiveTrace(trace, {kT0, kT0 + 899}, 300, LogUnits{});
        for (size_t ch = 0; ch < kLiveChannels; ++ch) {
            const std::vector<float>& v = feed.values[ch];
            const bool hasGap = c.gapTo > c.gapFrom;
            // Samples whose time lies before the gap and after it never meet in one run.
            int lastBefore = -1, firstAfter = -1;
            for (size_t k = 0; k < v.size(); ++k) {
                if (!std::isfinite(v[k]))
                    continue;
                if (feed.times[k] < kT0 + c.gapFrom)
                    lastBefore = static_cast<int>(k);
                else if (firstAfter < 0 && feed.times[k] >= kT0 + c.gapTo)
                    firstAfter = static_cast<int>(k);
            }
            ASSERT_GE(lastBefore, 0);
            ASSERT_GT(firstAfter, lastBefore);
            bool stopped = false;
            for (int k = lastBefore + 1; k < firstAfter; ++k)
                stopped = stopped || !std::isfinite(v[static_cast<size_t>(k)]);
            EXPECT_EQ(stopped, hasGap) << "channel " << ch;
            if (!hasGap) {
                // Columns between readings ten seconds apart follow the straight line.
                // (after the last reading, at 890 s, there is nothing to draw)
                for (size_t k = 0; k < v.size(); ++k) {
                    if (feed.times[k] <= kT0 + 890) {
                        EXPECT_TRUE(std::isfinite(v[k])) << k;
                    }
                }
                if (ch == Index(LiveChannel::Temperature)) {
                    // Column 152 (456 to 458 s) lies between the readings at 450 and 460 s.
                    EXPECT_NEAR(v[3 * 152 + 1], 20.0f + 457.5f / 100.0f, 0.001f);
                }
            }
        }
    }
}

TEST_F(LiveTraceTest, FeedIsInTheDisplayedUnits) {
    LiveTrace trace;
    trace.Append(Reading(kT0, 20.0));
    trace.Append(Reading(kT0 + 1, 25.0));
    LogUnits units;
    units.fahrenheit = true;
    units.pressure = PressureUnit(8, 1); // kPa
    const LiveFeed feed = ReduceLiveTrace(trace, {kT0, kT0 + 1}, 2, units);
    EXPECT_FLOAT_EQ(feed.values[Index(LiveChannel::Temperature)][0], 68.0f);
    EXPECT_FLOAT_EQ(feed.values[Index(LiveChannel::Temperature)][3], 77.0f);
    EXPECT_FLOAT_EQ(feed.values[Index(LiveChannel::DewPoint)][0], 50.0f);
    EXPECT_FLOAT_EQ(feed.values[Index(LiveChannel::Pressure)][0], 101.32f);
    EXPECT_FLOAT_EQ(feed.values[Index(LiveChannel::Humidity)][0], 45.0f);
    // The trace itself stays in base units.
    EXPECT_FLOAT_EQ(trace.ValueAt(LiveChannel::Temperature, 0), 20.0f);

    LiveLimits limits{-10, 30, 20, 80, 1000};
    const std::vector<AlarmLines> lines = LiveAlarmLines(limits, units);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FLOAT_EQ(lines[0].low, 14.0f);
    EXPECT_FLOAT_EQ(lines[0].high, 86.0f);
    EXPECT_EQ(lines[2].channel, 6);
    EXPECT_FALSE(lines[2].lowEnabled);
    const ChartScales scales = LiveScales(feed, limits, units);
    EXPECT_LE(scales[0].min, 14.0f);
    EXPECT_GE(scales[0].max, 86.0f);
    EXPECT_EQ(scales[0], scales[1]);
    EXPECT_LE(scales[3].min, 101.32f);
    EXPECT_GE(scales[3].max, 101.32f);
    EXPECT_GE(scales[6].max, 1000.0f);
    // A scale that reaches zero has a plain zero at its end, never a negative one.
    LiveLimits zero{0, 30, 0, 80, 1000};
    const ChartScales fromZero =
        LiveScales(ReduceLiveTrace(trace, {kT0, kT0 + 1}, 2, LogUnits{}), zero, LogUnits{});
    EXPECT_EQ(fromZero[0].min, 0.0f);
    EXPECT_FALSE(std::signbit(fromZero[0].min));

    const LiveAlarms alarms = AlarmsOf(Reading(kT0, 31.0, 50.0), limits);
    EXPECT_TRUE(alarms.temperature);
    EXPECT_FALSE(alarms.humidity);
}

TEST_F(LiveTraceTest, CsvHoldsEveryReadingAndSavesSafely) {
    LiveTrace trace;
    trace.SetSerial("SN,42");
    trace.Append(Reading(kT0, 21.5));
    trace.AppendGap(kT0 + 1);
    trace.Append(Reading(kT0 + 300, 22.5));
    LogUnits units;
    units.fahrenheit = true;
    const std::string csv = LiveTraceCsv(trace, units);
    const std::string expected = ReadingLogHeader(units) + "\n" +
                                 ReadingLogLine(trace.ReadingAt(0), "SN,42", units) + "\n" +
                                 ReadingLogLine(trace.ReadingAt(2), "SN,42", units) + "\n";
    EXPECT_EQ(csv, expected);
    EXPECT_NE(csv.find("2025-12-15T13:00:00+01:00,\"SN,42\",70.7,"), std::string::npos) << csv;

    const fs::path target = dir / "live.csv";
    std::ofstream(target) << "old";
    EXPECT_EQ(SaveLiveTrace(trace, units, target.string()), SafeFileStatus::Ok);
    EXPECT_EQ(ReadBytes(target), csv);
    EXPECT_EQ(SaveLiveTrace(trace, units, (dir / "missing" / "x.csv").string()),
              SafeFileStatus::CreateFailed);
    EXPECT_EQ(SaveLiveTrace(trace, units, dir.string()), SafeFileStatus::NotRegularFile);
}

TEST_F(LiveTraceTest, LogFileAppendsInItsOwnUnits) {
    const fs::path path = dir / "log.csv";
    LogUnits celsius;
    LogUnits fahrenheit;
    fahrenheit.fahrenheit = true;
    {
        LiveLogFile log;
        ASSERT_EQ(log.Open(path.string(), celsius), LiveLogStatus::Ok);
        ASSERT_EQ(log.Append(Reading(kT0, 20.0), "7"), LiveLogStatus::Ok);
        // Each line is in the file at once, without closing it.
        EXPECT_EQ(ReadBytes(path), ReadingLogHeader(celsius) + "\n" +
                                       ReadingLogLine(Reading(kT0, 20.0), "7", celsius) + "\n");
    }
    // A line cut short by a stop, then the log opened again with other displayed units: the
    // file keeps its own units and the next line starts on its own.
    std::ofstream(path, std::ios::app) << "2025-12-15T13:00:01+01:00,7,2";
    LiveLogFile log;
    ASSERT_EQ(log.Open(path.string(), fahrenheit), LiveLogStatus::Ok);
    EXPECT_FALSE(log.units().fahrenheit);
    ASSERT_EQ(log.Append(Reading(kT0 + 2, 21.0), "7"), LiveLogStatus::Ok);
    const std::string text = ReadBytes(path);
    EXPECT_NE(text.find(",2\n" + ReadingLogLine(Reading(kT0 + 2, 21.0), "7", celsius) + "\n"),
              std::string::npos)
        << text;

    const fs::path other = dir / "notes.txt";
    std::ofstream(other) << "shopping list\n";
    EXPECT_EQ(log.Open(other.string(), celsius), LiveLogStatus::NotALog);
    EXPECT_FALSE(log.isOpen());
    EXPECT_EQ(ReadBytes(other), "shopping list\n");
    EXPECT_EQ(log.Open(dir.string(), celsius), LiveLogStatus::NotRegularFile);
    EXPECT_EQ(log.Open((dir / "no" / "log.csv").string(), celsius), LiveLogStatus::OpenFailed);
}

} // namespace
} // namespace velmora::report
