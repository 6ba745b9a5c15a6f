// The CSV log: the shared format, the header only in a new or empty file, appending across
// runs, and a clear message when the file cannot be opened.
#include "monitor/reading_log_file.h"

#include "model/reading_log.h"
#include "support/file_size_limit.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::monitor {
namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using testing::FileSizeLimit;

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
    const testing::ScratchDir dir("velmora-monitor-log");
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    const std::string path = dir.File("monitor-log.csv");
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
    const testing::ScratchDir dir("velmora-monitor-log");
    ReadingLogFile log;
    std::string error;
    EXPECT_FALSE(log.Open("/nonexistent-folder/log.csv", error));
    EXPECT_EQ(error, "cannot open the log /nonexistent-folder/log.csv: No such file or directory");
    EXPECT_FALSE(log.isOpen());
    EXPECT_FALSE(log.Open(dir.path().string(), error)); // a folder
    EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
}

// A full disk: the line that did not fit is cut back out, the log keeps only whole lines, the
// failure says that readings are lost, and the next line after room comes back starts clean.
TEST(ReadingLogFile, AShortWriteIsCutBackAndSaysReadingsAreLost) {
    const testing::ScratchDir dir("velmora-monitor-log");
    const std::string path = dir.File("monitor-full.csv");
    const auto line = [](const InstrumentSnapshot& s) {
        return ReadingLogLine(*s.last, s.id.serial, LogUnits{}) + "\n";
    };
    const std::string header = ReadingLogHeader(LogUnits{}) + "\n";
    std::string error;
    ReadingLogFile log;
    ASSERT_TRUE(log.Open(path, error)) << error;
    ASSERT_TRUE(log.Write(Snapshot(1765781000, true), error));
    const std::string whole = header + line(Snapshot(1765781000, true));
    ASSERT_EQ(Contents(path), whole);
    {
        FileSizeLimit limit(whole.size() + 10); // 10 bytes of the next line fit
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(log.Write(Snapshot(1765781010, true), error));
        EXPECT_EQ(error, "cannot write the log " + path +
                             ": File too large; readings are lost until it can be written again");
        EXPECT_EQ(Contents(path), whole);
        EXPECT_FALSE(log.Write(Snapshot(1765781020, true), error));
        EXPECT_EQ(Contents(path), whole);
    }
    ASSERT_TRUE(log.Write(Snapshot(1765781030, true), error)) << error;
    EXPECT_EQ(Contents(path), whole + line(Snapshot(1765781030, true)));
}

// A log rotated (renamed away), removed or replaced under the monitor is opened again at its
// path before the next line, and the monitor says so; it never writes on into a file nobody
// sees.
TEST(ReadingLogFile, ALogRotatedRemovedOrReplacedIsOpenedAgain) {
    const testing::ScratchDir dir("velmora-monitor-log");
    const std::string path = dir.File("monitor-rotated.csv");
    const std::string rotated = path + ".1";
    const auto line = [](const InstrumentSnapshot& s) {
        return ReadingLogLine(*s.last, s.id.serial, LogUnits{}) + "\n";
    };
    const std::string header = ReadingLogHeader(LogUnits{}) + "\n";
    std::string error;
    ReadingLogFile log;
    ASSERT_TRUE(log.Open(path, error)) << error;
    ASSERT_TRUE(log.Write(Snapshot(1765781000, true), error));
    EXPECT_EQ(log.TakeNotice(), "");

    std::filesystem::rename(path, rotated);
    ASSERT_TRUE(log.Write(Snapshot(1765781010, true), error)) << error;
    EXPECT_EQ(log.TakeNotice(), "the log " + path + " was removed or replaced; it is opened again");
    EXPECT_EQ(log.TakeNotice(), "");
    EXPECT_EQ(Contents(rotated), header + line(Snapshot(1765781000, true)));
    EXPECT_EQ(Contents(path), header + line(Snapshot(1765781010, true)));

    std::filesystem::remove(path);
    ASSERT_TRUE(log.Write(Snapshot(1765781020, true), error)) << error;
    EXPECT_NE(log.TakeNotice(), "");
    EXPECT_EQ(Contents(path), header + line(Snapshot(1765781020, true)));

    // Replaced by another log: the lines go on at its end.
    std::filesystem::rename(rotated, path);
    ASSERT_TRUE(log.Write(Snapshot(1765781030, true), error)) << error;
    EXPECT_NE(log.TakeNotice(), "");
    EXPECT_EQ(Contents(path),
              header + line(Snapshot(1765781000, true)) + line(Snapshot(1765781030, true)));

    // A path that cannot be opened again fails each write, and works once it is mended.
    const std::string folder = dir.File("monitor-rotated-folder");
    std::filesystem::create_directories(folder);
    ReadingLogFile inFolder;
    ASSERT_TRUE(inFolder.Open(folder + "/log.csv", error));
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(inFolder.Write(Snapshot(1765781040, true), error));
    EXPECT_EQ(error, "cannot open the log " + folder +
                         "/log.csv: No such file or directory; readings are lost until it can be "
                         "opened again");
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(inFolder.Write(Snapshot(1765781050, true), error)) << error;
    EXPECT_EQ(Contents(folder + "/log.csv"), header + line(Snapshot(1765781050, true)));
    std::filesystem::remove_all(folder);
}

// A FIFO would hold the monitor before it starts: it is refused at once, with the reason.
TEST(ReadingLogFile, AFifoIsRefused) {
    const testing::ScratchDir dir("velmora-monitor-log");
    const std::string fifo = dir.File("monitor-log.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ReadingLogFile log;
    std::string error;
    EXPECT_FALSE(log.Open(fifo, error));
    EXPECT_EQ(error, "cannot open the log " + fifo + ": a FIFO or socket, not a file");
    std::filesystem::remove(fifo);
    // A device is written as it is.
    EXPECT_TRUE(log.Open("/dev/null", error)) << error;
}

} // namespace
} // namespace velmora::monitor
