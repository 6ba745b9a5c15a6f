// The CSV log: the shared format, the header only in a new or empty file, appending across
// runs, and a clear message when the file cannot be opened.
#include "monitor/reading_log_file.h"

#include "model/reading_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace velmora::monitor {
namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

InstrumentSnapshot Snapshot(int64_t time, bool up) {
    InstrumentSnapshot s;
    s.id = {"ZQ40012345", "p1", ""};
    s.up = up;
    LiveReading r;
    r.time = time;
    r.temperature = 22.5;
    r.co2 = 650;
    r.records = 9144;
    s.last = r;
    return s;
}

TEST(ReadingLogFile, AppendsLinesInTheSharedFormatWithOneHeader) {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    const std::string path = ::testing::TempDir() + "monitor-log.csv";
    std::filesystem::remove(path);
    const std::string header = ReadingLogHeader(LogUnits{}) + "\n";
    const auto line = [](const InstrumentSnapshot& s) {
        return ReadingLogLine(*s.last, s.id.serial, LogUnits{}) + "\n";
    };
    std::string error;
    {
        ReadingLogFile log;
        ASSERT_TRUE(log.Open(path, error)) << error;
        EXPECT_EQ(Contents(path), header); // on the disk before the first reading
        ASSERT_TRUE(log.Write(Snapshot(1765781000, true), error));
        // A snapshot whose poll failed holds no new reading: no line.
        ASSERT_TRUE(log.Write(Snapshot(1765781000, false), error));
        EXPECT_EQ(Contents(path), header + line(Snapshot(1765781000, true)));
    }
    {
        ReadingLogFile log; // a second run appends, without a second header
        ASSERT_TRUE(log.Open(path, error)) << error;
        ASSERT_TRUE(log.Write(Snapshot(1765781010, true), error));
    }
    EXPECT_EQ(Contents(path),
              header + line(Snapshot(1765781000, true)) + line(Snapshot(1765781010, true)));
    EXPECT_EQ(line(Snapshot(1765781000, true)).substr(0, 37),
              "2025-12-15T07:43:20+01:00,ZQ40012345,");

    // An empty existing file gets its header too.
    { std::ofstream(path, std::ios::trunc); }
    {
        ReadingLogFile log;
        ASSERT_TRUE(log.Open(path, error));
    }
    EXPECT_EQ(Contents(path), header);
}

TEST(ReadingLogFile, AFileThatCannotBeOpenedIsRefusedWithTheReason) {
    ReadingLogFile log;
    std::string error;
    EXPECT_FALSE(log.Open("/nonexistent-folder/log.csv", error));
    EXPECT_EQ(error, "cannot open the log /nonexistent-folder/log.csv: No such file or directory");
    EXPECT_FALSE(log.isOpen());
    EXPECT_FALSE(log.Open(::testing::TempDir(), error)); // a folder
    EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
}

} // namespace
} // namespace velmora::monitor
