// The live log on POSIX file systems: a short write (a full disk, a file-size limit) is cut
// back out of the file, and a log removed or replaced under the program is opened again.
#include "report/live_log_file.h"

#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace velmora::report {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kT0 = 1765800000;

LiveReading Reading(int64_t t, double temp) {
    LiveReading r;
    r.time = t;
    r.temperature = temp;
    r.humidity = 45.0;
    r.dewPoint = temp - 10.0;
    r.pressure = 1013.2;
    r.co2 = 650;
    r.records = 12;
    return r;
}

using testing::ReadBytes;

class LiveLogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    testing::ScratchDir scratch{"velmora-live-log"};
    const fs::path dir = scratch.path();
};

// A full disk (a file-size limit here): the line that did not fit is taken back out, so the log
// holds whole lines only, and the status says so.
TEST_F(LiveLogFileTest, LogFileCutsAShortWriteBack) {
    const fs::path path = dir / "full.csv";
    LogUnits celsius;
    LiveLogFile log;
    ASSERT_EQ(log.Open(path.string(), celsius), LiveLogStatus::Ok);
    ASSERT_EQ(log.Append(Reading(kT0, 20.0), "7"), LiveLogStatus::Ok);
    const std::string whole = ReadBytes(path);
    LiveLogStatus full = LiveLogStatus::Ok;
    {
        const testing::FileSizeLimit limit(whole.size() + 10); // 10 bytes of the next line fit
        ASSERT_TRUE(limit.ok());
        full = log.Append(Reading(kT0 + 1, 20.5), "7");
    }
    EXPECT_EQ(full, LiveLogStatus::WriteFailed);
    EXPECT_EQ(log.lastErrorText(), "File too large");
    EXPECT_EQ(ReadBytes(path), whole);
    ASSERT_EQ(log.Append(Reading(kT0 + 2, 21.0), "7"), LiveLogStatus::Ok);
    EXPECT_EQ(ReadBytes(path), whole + ReadingLogLine(Reading(kT0 + 2, 21.0), "7", celsius) + "\n");
}

// A log removed or replaced under the program is opened again at its path before the next
// line; one replaced by a file that is no log stops the logging. IsFileAt tells a save that
// would replace the running log.
TEST_F(LiveLogFileTest, LogFileRemovedOrReplacedIsOpenedAgain) {
    const fs::path path = dir / "log.csv";
    LogUnits celsius;
    LogUnits fahrenheit;
    fahrenheit.fahrenheit = true;
    const auto line = [](int64_t t, const LogUnits& units) {
        return ReadingLogLine(Reading(t, 20.0), "7", units) + "\n";
    };
    LiveLogFile log;
    ASSERT_EQ(log.Open(path.string(), fahrenheit), LiveLogStatus::Ok);
    EXPECT_TRUE(log.IsFileAt(path.string()));
    fs::create_symlink(path, dir / "link.csv");
    EXPECT_TRUE(log.IsFileAt((dir / "link.csv").string()));
    EXPECT_FALSE(log.IsFileAt((dir / "other.csv").string()));
    ASSERT_EQ(log.Append(Reading(kT0, 20.0), "7"), LiveLogStatus::Ok);

    fs::remove(path);
    EXPECT_EQ(log.Append(Reading(kT0 + 1, 20.0), "7"), LiveLogStatus::Reopened);
    EXPECT_EQ(ReadBytes(path), ReadingLogHeader(fahrenheit) + "\n" + line(kT0 + 1, fahrenheit));
    EXPECT_TRUE(log.IsFileAt(path.string()));
    EXPECT_EQ(log.Append(Reading(kT0 + 2, 20.0), "7"), LiveLogStatus::Ok);

    // Replaced by another log: its units are kept.
    const fs::path other = dir / "other.csv";
    std::ofstream(other) << ReadingLogHeader(celsius) << "\n";
    fs::rename(other, path);
    EXPECT_EQ(log.Append(Reading(kT0 + 3, 20.0), "7"), LiveLogStatus::Reopened);
    EXPECT_EQ(ReadBytes(path), ReadingLogHeader(celsius) + "\n" + line(kT0 + 3, celsius));

    // Replaced by a file that is no log: left alone, and the log stops.
    std::ofstream(other) << "shopping list\n";
    fs::rename(other, path);
    EXPECT_EQ(log.Append(Reading(kT0 + 4, 20.0), "7"), LiveLogStatus::NotALog);
    EXPECT_FALSE(log.isOpen());
    EXPECT_EQ(ReadBytes(path), "shopping list\n");
}

} // namespace
} // namespace velmora::report
