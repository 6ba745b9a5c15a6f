#include "model/record_file.h"

#include "model/record_set.h"
#include "recording_fixture.h"
#include "support/file_size_limit.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::PatternRecording;

class RecordFileTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    static std::vector<uint8_t> Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Put(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    testing::ScratchDir scratch_{"velmora-record-file"};
    const fs::path dir_ = scratch_.path();
};

TEST_F(RecordFileTest, EveryKindRoundTripsAndDecodesTheSame) {
    const std::pair<int, uint32_t> magics[] = {
        {1, 0x30212134}, {2, 0x30212134}, {3, 0x30212138}, {4, 0x3021213A},
        {5, 0x3021213C}, {6, 0x3021213E}, {7, 0x30212130}, {8, 0x30212132},
    };
    for (auto [kind, magic] : magics) {
        auto raw = PatternRecording(kind, 300);
        const std::string path = Path("kind" + std::to_string(kind) + ".VRec");
        ASSERT_TRUE(WriteRecordFile(kind, *raw, path)) << kind;
        const auto bytes = Bytes(path);
        ASSERT_EQ(bytes.size(), 96u + 300u * static_cast<size_t>(BytesPerSample(kind)));
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), raw->bytes.begin())) << kind;
        EXPECT_EQ(LoadLe32(bytes.data()), magic) << kind;

        auto back = MakeRecordBuffer();
        const int readKind = ReadRecordFile(*back, path);
        EXPECT_EQ(readKind, kind == 2 ? 1 : kind); // kinds 1 and 2 share the magic of kind 1
        EXPECT_EQ(back->length, bytes.size());
        RecordSet a, b;
        DecodeRecording(*raw, a, kind);
        DecodeRecording(*back, b, kind);
        ASSERT_EQ(a.rowCount(), b.rowCount());
        for (size_t i = 0; i < a.rowCount(); ++i)
            ASSERT_EQ(a.rows[i].slot, b.rows[i].slot) << kind << " row " << i;
        EXPECT_EQ(a.header, b.header);
    }
}

TEST_F(RecordFileTest, WritingCapsTheCountInMemoryToo) {
    auto raw = PatternRecording(8, 10000);
    ASSERT_TRUE(WriteRecordFile(8, *raw, Path("big.VRec")));
    EXPECT_EQ(fs::file_size(Path("big.VRec")), 64104u);
    EXPECT_EQ(raw->testRecords(), 9144);
}

TEST_F(RecordFileTest, MagicReadAsKind2) {
    auto raw = PatternRecording(2, 4);
    std::vector<uint8_t> bytes(raw->bytes.begin(), raw->bytes.begin() + 96 + 12);
    bytes[0] = 0x36;
    bytes[1] = 0x21;
    bytes[2] = 0x21;
    bytes[3] = 0x30;
    Put(Path("k2.VRec"), bytes);
    auto back = MakeRecordBuffer();
    EXPECT_EQ(ReadRecordFile(*back, Path("k2.VRec")), 2);
}

TEST_F(RecordFileTest, ReadStopsAtTheLargestFileOfTheMagic) {
    auto raw = PatternRecording(5, 14224);
    ASSERT_TRUE(WriteRecordFile(5, *raw, Path("k5.VRec")));
    auto bytes = Bytes(Path("k5.VRec"));
    ASSERT_EQ(bytes.size(), 128112u);
    bytes.resize(bytes.size() + 500, 0xEE);
    Put(Path("k5long.VRec"), bytes);
    auto back = MakeRecordBuffer();
    EXPECT_EQ(ReadRecordFile(*back, Path("k5long.VRec")), 5);
    EXPECT_EQ(back->length, 128112u);
    EXPECT_EQ(back->bytes[128112], 0); // nothing beyond the largest file
}

TEST_F(RecordFileTest, UnknownMagicMissingAndShortFiles) {
    auto back = MakeRecordBuffer();
    back->bytes[0] = 0x5A;
    back->length = 1234;
    Put(Path("foreign.VRec"), {0x00, 0x21, 0x21, 0x30, 1, 2, 3});
    EXPECT_EQ(ReadRecordFile(*back, Path("foreign.VRec")), 0);
    EXPECT_EQ(ReadRecordFile(*back, Path("missing.VRec")), 0);
    Put(Path("tiny.VRec"), {0x32, 0x21});
    EXPECT_EQ(ReadRecordFile(*back, Path("tiny.VRec")), 0);
    EXPECT_EQ(ReadRecordFile(*back, dir_.string()), 0); // a folder is no record file
    EXPECT_EQ(back->bytes[0], 0x5A);                    // left unchanged by failed reads
    EXPECT_EQ(back->length, 1234u);

    // A header cut short is refused as truncated: it holds no parameters to show.
    Put(Path("header.VRec"), {0x32, 0x21, 0x21, 0x30, 0xFF, 0xFF});
    EXPECT_EQ(ReadRecordFile(*back, Path("header.VRec")), 0);
    EXPECT_EQ(back->bytes[0], 0x5A);
    EXPECT_EQ(back->length, 1234u);
    // The header alone is a recording of no samples.
    auto raw = PatternRecording(8, 0);
    ASSERT_TRUE(WriteRecordFile(8, *raw, Path("empty.VRec")));
    EXPECT_EQ(ReadRecordFile(*back, Path("empty.VRec")), 8);
    EXPECT_EQ(back->length, 96u);
    RecordSet set;
    DecodeRecording(*back, set, 8);
    EXPECT_EQ(set.rowCount(), 0u);
}

TEST_F(RecordFileTest, TruncatedFileDecodesOnlyTheSamplesPresent) {
    auto raw = PatternRecording(8, 100);
    ASSERT_TRUE(WriteRecordFile(8, *raw, Path("cut.VRec")));
    auto bytes = Bytes(Path("cut.VRec"));
    bytes.resize(96 + 40 * 7 + 3); // 40 whole samples and part of one more
    Put(Path("cut.VRec"), bytes);
    auto back = MakeRecordBuffer();
    std::fill(back->bytes.begin(), back->bytes.end(), 0x77); // stale data must not decode
    ASSERT_EQ(ReadRecordFile(*back, Path("cut.VRec")), 8);
    RecordSet set;
    DecodeRecording(*back, set, 8);
    EXPECT_EQ(set.rowCount(), 40u);
    EXPECT_EQ(set.params().testRecords(), 40);
}

TEST_F(RecordFileTest, FailedSaveKeepsTheFileOnDisk) {
    const std::string path = Path("kept.VRec");
    auto original = PatternRecording(8, 2000);
    ASSERT_TRUE(WriteRecordFile(8, *original, path));
    const auto before = Bytes(path);

    // Writes beyond 4096 bytes fail (EFBIG) while the limit holds.
    auto replacement = PatternRecording(8, 3000);
    bool saved = true;
    {
        const testing::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.ok());
        saved = WriteRecordFile(8, *replacement, path);
    }

    EXPECT_FALSE(saved);
    EXPECT_EQ(Bytes(path), before);
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_))
        ++files;
    EXPECT_EQ(files, 1u); // no temporary file left behind
}

TEST_F(RecordFileTest, SaveIntoAMissingFolderOrOverAFolderFails) {
    auto raw = PatternRecording(8, 5);
    EXPECT_FALSE(WriteRecordFile(8, *raw, Path("no/such/folder/x.VRec")));
    fs::create_directories(Path("occupied"));
    fs::create_directories(Path("occupied/child"));
    EXPECT_FALSE(WriteRecordFile(8, *raw, Path("occupied")));
    EXPECT_TRUE(fs::is_directory(Path("occupied/child")));
    EXPECT_FALSE(WriteRecordFile(0, *raw, Path("kind0.VRec"))); // no magic for kind 0
    EXPECT_FALSE(fs::exists(Path("kind0.VRec")));
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

// Why a file is refused, so a missing file and a broken one read differently; a FIFO or a
// device is refused at once instead of waiting for a writer that never comes.
TEST_F(RecordFileTest, ARefusalSaysWhyAndNeverWaits) {
    Put(Path("foreign.VRec"), {0x99, 0x21, 0x21, 0x30, 1, 2, 3});
    Put(Path("tiny.VRec"), {0x32, 0x21});
    {
        // `head -c 40 sample.VRec > short.VRec`, and a header one byte short.
        auto whole = PatternRecording(8, 10);
        ASSERT_TRUE(WriteRecordFile(8, *whole, Path("whole.VRec")));
        auto bytes = Bytes(Path("whole.VRec"));
        Put(Path("short.VRec"), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 40));
        Put(Path("header.VRec"), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 95));
    }
    ASSERT_EQ(::mkfifo(Path("pipe.VRec").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {Path("missing.VRec"), "No such file or directory"},
        {Path("foreign.VRec"), "not a record file (unknown kind 0x30212199)"},
        {Path("tiny.VRec"), "truncated: a 4-byte kind needed, 2 bytes present"},
        {Path("short.VRec"), "truncated: a 96-byte header needed, 40 bytes present"},
        {Path("header.VRec"), "truncated: a 96-byte header needed, 95 bytes present"},
        {Path("pipe.VRec"), "not a regular file"},
        {"/dev/null", "not a regular file"},
        {dir_.string(), "a folder, not a record file"},
    };
    auto back = MakeRecordBuffer();
    back->bytes[0] = 0x5A;
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_EQ(ReadRecordFile(*back, c.path, &reason), 0) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
    }
    EXPECT_EQ(back->bytes[0], 0x5A);
    // A link to a record file reads as the file.
    auto raw = PatternRecording(8, 5);
    ASSERT_TRUE(WriteRecordFile(8, *raw, Path("real.VRec")));
    fs::create_symlink(Path("real.VRec"), Path("link.VRec"));
    std::string reason;
    EXPECT_EQ(ReadRecordFile(*back, Path("link.VRec"), &reason), 8);
    EXPECT_EQ(reason, "");
}

} // namespace
} // namespace velmora
