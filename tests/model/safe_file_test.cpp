#include "model/safe_file.h"

#include "model/record_file.h"
#include "recording_fixture.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::PatternRecording;

class SafeFileTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    static std::string Text(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Put(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static unsigned Mode(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    }
    // Everything in the folder, so a temporary file left behind shows up.
    std::vector<std::string> Entries(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static SafeFileStatus Save(const std::string& path, const std::string& text) {
        SafeFileWriter writer;
        const SafeFileStatus begun = writer.Begin(path);
        if (begun != SafeFileStatus::Ok)
            return begun;
        writer.Write(text.data(), text.size());
        return writer.Commit();
    }

    testing::ScratchDir scratch_{"velmora-safe-file"};
    const fs::path dir_ = scratch_.path();
};

TEST_F(SafeFileTest, ALinkStaysAndItsTargetIsReplaced) {
    fs::create_directories(dir_ / "real");
    Put(Path("real/data.VRec"), "old");
    fs::create_symlink("real/data.VRec", dir_ / "link.VRec");    // relative link
    fs::create_symlink(dir_ / "link.VRec", dir_ / "chain.VRec"); // a link to that link

    ASSERT_EQ(Save(Path("chain.VRec"), "new"), SafeFileStatus::Ok);
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.VRec"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "chain.VRec"));
    EXPECT_EQ(Text(Path("real/data.VRec")), "new");
    EXPECT_EQ(Entries(dir_ / "real"), std::vector<std::string>{"data.VRec"});

    // A dangling link saves into the folder of its target and still stays a link.
    fs::create_symlink("real/fresh.VRec", dir_ / "dangling.VRec");
    ASSERT_EQ(Save(Path("dangling.VRec"), "made"), SafeFileStatus::Ok);
    EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.VRec"));
    EXPECT_EQ(Text(Path("real/fresh.VRec")), "made");
}

TEST_F(SafeFileTest, AnExistingFileKeepsItsModeAndANewOneFollowsTheUmask) {
    for (const unsigned mode : {0600u, 0640u, 0664u}) {
        // Not "m" + std::to_string(...): GCC 12 at -O3 warns falsely (-Wrestrict, bug 105329).
        std::string name = "m";
        name += std::to_string(mode);
        const std::string path = Path(name);
        Put(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_EQ(Save(path, "new"), SafeFileStatus::Ok);
        EXPECT_EQ(Mode(path), mode);
        EXPECT_EQ(Text(path), "new");
    }
    const mode_t old = ::umask(027);
    const SafeFileStatus made = Save(Path("new"), "x");
    ::umask(old);
    ASSERT_EQ(made, SafeFileStatus::Ok);
    EXPECT_EQ(Mode(Path("new")), 0640u);
}

TEST_F(SafeFileTest, RefusedTargetsAreLeftAloneAndNothingIsCreated) {
    Put(Path("readonly"), "keep");
    ASSERT_EQ(::chmod(Path("readonly").c_str(), 0444), 0);
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
    fs::create_directories(dir_ / "folder");
    fs::create_symlink("fifo", dir_ / "to-fifo");
    fs::create_symlink("loop-b", dir_ / "loop-a");
    fs::create_symlink("loop-a", dir_ / "loop-b");
    const std::vector<std::string> before = Entries(dir_);

    const struct {
        std::string path;
        SafeFileStatus expected;
    } cases[] = {
        {Path("readonly"), SafeFileStatus::NotWritable},
        {Path("fifo"), SafeFileStatus::NotRegularFile}, // refused without opening: no blocking
        {Path("to-fifo"), SafeFileStatus::NotRegularFile},
        {Path("folder"), SafeFileStatus::NotRegularFile},
        {"/dev/null", SafeFileStatus::NotRegularFile},
        {Path("loop-a"), SafeFileStatus::BadPath},
        {Path("no/such/folder/x"), SafeFileStatus::CreateFailed},
        {Path("folder/"), SafeFileStatus::BadPath},
        {"", SafeFileStatus::BadPath},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckSaveTarget(c.path), c.expected) << c.path;
        SafeFileWriter writer;
        EXPECT_EQ(writer.Begin(c.path), c.expected) << c.path;
        EXPECT_TRUE(writer.tempPath().empty()) << c.path;
    }
    EXPECT_EQ(Entries(dir_), before);
    EXPECT_EQ(Text(Path("readonly")), "keep");
    EXPECT_EQ(CheckSaveTarget(Path("fresh")), SafeFileStatus::Ok);
}

TEST_F(SafeFileTest, ALongestLegalNameSavesAndALongerOneIsRefused) {
    // 250 characters, and names of the longest length with a character of several bytes at
    // the place where the temporary name is cut.
    const std::string names[] = {std::string(250, 'a'), std::string(255, 'b'),
                                 std::string(247, 'c') + "\xC3\xA9" + std::string(6, 'd')};
    for (const auto& name : names) {
        ASSERT_EQ(Save(Path(name), "content"), SafeFileStatus::Ok) << name.size();
        EXPECT_EQ(Text(Path(name)), "content");
        ASSERT_EQ(Save(Path(name), "again"), SafeFileStatus::Ok) << name.size();
        EXPECT_EQ(Text(Path(name)), "again");
    }
    EXPECT_EQ(Entries(dir_).size(), std::size(names)); // no temporary file left
    EXPECT_EQ(Save(Path(std::string(256, 'e')), "x"), SafeFileStatus::BadPath);
}

TEST_F(SafeFileTest, AbandonAndDestructionRemoveTheTemporaryFile) {
    Put(Path("t"), "old");
    {
        SafeFileWriter writer;
        ASSERT_EQ(writer.Begin(Path("t")), SafeFileStatus::Ok);
        EXPECT_TRUE(fs::exists(writer.tempPath()));
        writer.Write("new", 3);
    }
    {
        SafeFileWriter writer;
        ASSERT_EQ(writer.Begin(Path("t")), SafeFileStatus::Ok);
        writer.Abandon();
        EXPECT_NE(writer.Commit(), SafeFileStatus::Ok);
    }
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"t"});
    EXPECT_EQ(Text(Path("t")), "old");
}

TEST_F(SafeFileTest, ATargetThatTurnsIntoAFifoDuringTheWriteIsNotReplaced) {
    SafeFileWriter writer;
    ASSERT_EQ(writer.Begin(Path("later")), SafeFileStatus::Ok);
    writer.Write("x", 1);
    ASSERT_EQ(::mkfifo(Path("later").c_str(), 0644), 0);
    EXPECT_EQ(writer.Commit(), SafeFileStatus::NotRegularFile);
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"later"});
    EXPECT_TRUE(fs::is_fifo(dir_ / "later"));
}

// A file-size limit makes the save fail like any failed write: the process is not killed, the
// old file stays and no temporary file is left. Run in a child so the limit and the signal
// disposition stay there.
TEST_F(SafeFileTest, AFileSizeLimitIsAnOrdinaryFailedSave) {
    const std::string path = Path("kept.VRec");
    auto original = PatternRecording(8, 200);
    ASSERT_TRUE(WriteRecordFile(8, *original, path));
    const std::string before = Text(path);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit low{};
        ::getrlimit(RLIMIT_FSIZE, &low);
        low.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &low);
        auto replacement = PatternRecording(8, 3000);
        ::_exit(WriteRecordFile(8, *replacement, path) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported success";
    EXPECT_EQ(Text(path), before);
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"kept.VRec"});
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

// SIGINT, SIGTERM or SIGHUP (a closed terminal or ssh session) during a save ends the process
// as the signal would, and takes the
// temporary file with it; the earlier file stays. Hard links and symbolic links to one file are
// the same file, which no command writes over.
class SafeFileSignalTest : public SafeFileTest {};

TEST_F(SafeFileSignalTest, AnInterruptedSaveLeavesNoTemporaryFile) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const std::string path = Path("kept.xlsx");
        Put(path, "earlier");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SafeFileWriter writer;
            if (writer.Begin(path) != SafeFileStatus::Ok)
                ::_exit(3);
            writer.Write("half", 4);
            ::raise(signal);
            ::_exit(4); // not reached: the signal ends the process
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(Text(path), "earlier");
        EXPECT_EQ(Entries(dir_), std::vector<std::string>{"kept.xlsx"});
    }
}

TEST_F(SafeFileSignalTest, SameFileThroughLinks) {
    Put(Path("a.VRec"), "x");
    Put(Path("b.VRec"), "x");
    fs::create_symlink(Path("a.VRec"), Path("soft.VRec"));
    fs::create_hard_link(Path("a.VRec"), Path("hard.VRec"));
    EXPECT_TRUE(IsSameFile(Path("a.VRec"), Path("a.VRec")));
    EXPECT_TRUE(IsSameFile(Path("a.VRec"), Path("soft.VRec")));
    EXPECT_TRUE(IsSameFile(Path("hard.VRec"), Path("soft.VRec")));
    EXPECT_TRUE(IsSameFile(Path("a.VRec"), dir_.string() + "/./a.VRec"));
    EXPECT_FALSE(IsSameFile(Path("a.VRec"), Path("b.VRec")));
    EXPECT_FALSE(IsSameFile(Path("a.VRec"), Path("missing.VRec")));
    EXPECT_FALSE(IsSameFile(Path("missing.VRec"), Path("missing.VRec")));
}

} // namespace
} // namespace velmora
