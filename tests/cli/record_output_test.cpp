// The record file written to a path or to the standard output, and the checks that refuse an
// output before anything is transferred.
#include "record_output.h"

#include "model/record_file.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::cli {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<RecordBuffer> Kind8Recording(uint16_t count) {
    auto raw = MakeRecordBuffer();
    ParamBlock params;
    params.setTestRecords(count);
    raw->setParams(params);
    for (size_t i = 0; i < count * 7u; ++i)
        raw->bytes[kRecordHeaderSize + i] = static_cast<uint8_t>(i * 13 + 5);
    return raw;
}

class RecordOutputTest : public ::testing::Test {
protected:
    testing::ScratchDir scratch{"velmora-out"};
    const fs::path dir = scratch.path();
};

TEST_F(RecordOutputTest, UnsafeOutputsAreRefusedBeforeTheDownload) {
    const std::string fifo = (dir / "pipe.VRec").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string readOnly = (dir / "kept.VRec").string();
    { std::ofstream(readOnly) << "kept"; }
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    fs::create_symlink("pipe.VRec", dir / "to-pipe.VRec");

    const struct {
        std::string output;
        bool refused;
    } cases[] = {
        {fifo, true},
        {(dir / "to-pipe.VRec").string(), true},
        {readOnly, true},
        {"/dev/null", true},
        {dir.string(), true},
        {(dir / "missing" / "x.VRec").string(), true},
        {(dir / "new.VRec").string(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordOutputProblem(c.output).has_value(), c.refused) << c.output;
    EXPECT_FALSE(fs::exists(dir / "new.VRec")); // the check creates nothing
}

// "-" puts the record file on the standard output, here a pipe read by the parent.
TEST_F(RecordOutputTest, DashWritesTheRecordFileToTheStandardOutput) {
    auto expected = Kind8Recording(10000);
    const size_t size = PrepareRecordFile(8, *expected);
    ASSERT_EQ(size, 96u + 9144u * 7u);

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], STDOUT_FILENO);
        auto raw = Kind8Recording(10000);
        const bool refused = RecordOutputProblem("-").has_value();
        ::_exit(!refused && WriteRecordOutput(8, *raw, "-") ? 0 : 1);
    }
    ::close(fds[1]);
    std::vector<uint8_t> got;
    uint8_t buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        got.insert(got.end(), buffer, buffer + n);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(got.size(), size);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), expected->bytes.begin()));
}

// A pipe without a reader makes the write fail; the process is not killed by it.
TEST_F(RecordOutputTest, APipeWithoutAReaderIsAFailedWrite) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]); // no reader from the start, so even a write that fits the pipe fails
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        auto raw = Kind8Recording(9000);
        ::_exit(WriteRecordOutput(8, *raw, "-") ? 0 : 3);
    }
    ::close(fds[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST_F(RecordOutputTest, AFileOutputIsTheRecordFile) {
    auto raw = Kind8Recording(50);
    const std::string path = (dir / "out.VRec").string();
    ASSERT_TRUE(WriteRecordOutput(8, *raw, path));
    auto back = MakeRecordBuffer();
    EXPECT_EQ(ReadRecordFile(*back, path), 8);
    EXPECT_EQ(back->testRecords(), 50);
}

} // namespace
} // namespace velmora::cli
