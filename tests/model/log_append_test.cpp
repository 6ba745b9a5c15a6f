// Appending lines to a log: a write that fails or stops short is cut back out of the file, so
// no half line stays for the next one to be glued to; a path that no longer names the open
// file is noticed.
#include "model/log_append.h"

#include "support/file_size_limit.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace velmora {
namespace {

namespace fs = std::filesystem;

std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

using testing::FileSizeLimit;

class LogAppendTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    static int OpenForAppend(const std::string& path) {
        return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    }

    testing::ScratchDir scratch_{"velmora-log-append"};
    const fs::path dir_ = scratch_.path();
};

TEST_F(LogAppendTest, AShortWriteIsCutBackAndTheNextLineStartsClean) {
    const std::string path = Path("log.csv");
    LogAppender log;
    log.Adopt(OpenForAppend(path), path);
    ASSERT_TRUE(log.isOpen());
    const std::string line(40, 'a');
    ASSERT_EQ(log.Append(line + "\n"), LogAppendResult::Written);
    ASSERT_EQ(log.Append(line + "\n"), LogAppendResult::Written);
    {
        // 20 bytes of the next line fit: the write stops short, then fails.
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.ok());
        EXPECT_EQ(log.Append(std::string(40, 'b') + "\n"), LogAppendResult::Failed);
        EXPECT_EQ(log.lastError(), EFBIG);
        EXPECT_EQ(Text(path), line + "\n" + line + "\n");
    }
    ASSERT_EQ(log.Append("c\n"), LogAppendResult::Written);
    EXPECT_EQ(Text(path), line + "\n" + line + "\nc\n");
}

TEST_F(LogAppendTest, AFullDeviceFailsWithItsReason) {
    LogAppender log;
    log.Adopt(::open("/dev/full", O_WRONLY | O_APPEND | O_CLOEXEC), "/dev/full");
    ASSERT_TRUE(log.isOpen());
    EXPECT_EQ(log.Append("line\n"), LogAppendResult::Failed);
    EXPECT_EQ(log.lastError(), ENOSPC);
    EXPECT_EQ(log.lastErrorText(), "No space left on device");
}

TEST_F(LogAppendTest, APathThatNoLongerNamesTheOpenFileIsNoticed) {
    const std::string path = Path("log.csv");
    LogAppender log;
    log.Adopt(OpenForAppend(path), path);
    EXPECT_TRUE(log.StillAtPath());
    fs::create_symlink(path, Path("link.csv"));
    fs::create_hard_link(path, Path("hard.csv"));
    EXPECT_TRUE(log.IsFileAt(Path("link.csv")));
    EXPECT_TRUE(log.IsFileAt(Path("hard.csv")));
    std::ofstream(Path("other.csv")) << "x\n";
    EXPECT_FALSE(log.IsFileAt(Path("other.csv")));
    EXPECT_FALSE(log.IsFileAt(Path("missing.csv")));

    fs::rename(path, Path("log.csv.1")); // rotated away
    EXPECT_FALSE(log.StillAtPath());
    fs::rename(Path("log.csv.1"), path);
    EXPECT_TRUE(log.StillAtPath());
    fs::rename(Path("other.csv"), path); // replaced
    EXPECT_FALSE(log.StillAtPath());
    fs::remove(path); // removed
    EXPECT_FALSE(log.StillAtPath());
    log.Close();
    EXPECT_FALSE(log.IsFileAt(Path("hard.csv")));
}

} // namespace
} // namespace velmora
