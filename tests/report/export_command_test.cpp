// `velmora-cli export` as a function: a record file, a range, the messages and exit statuses.
#include "cli/export_command.h"
#include "model/recording_fixture.h"
#include "report/record_table.h"
#include "scratch_dir.h"
#include "workbook_reader.h"

#include "model/record_file.h"

#include <gtest/gtest.h>

#include <sstream>

namespace velmora {
namespace {

using testing::ReadBytes;
using testing::ScratchDir;

class ExportCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Kind 6, six rows twelve hours apart.
        auto raw = testing::PatternRecording(6, 6);
        ParamBlock p = raw->params();
        p.setU8(param_offset::recordInterval, 12);
        p.setU8(param_offset::intervalUnit, 2);
        raw->setParams(p);
        recordFile = dir.File("noise.VRec");
        ASSERT_TRUE(WriteRecordFile(6, *raw, recordFile));
        DecodeRecording(*raw, set, 6);
        whole.Load(set);
    }
    int Run(cli::ExportCommandArgs args) {
        out.str("");
        err.str("");
        return cli::RunExportCommand(args, out, err);
    }

    ScratchDir dir;
    std::string recordFile;
    RecordSet set;
    report::RecordTable whole;
    std::ostringstream out, err;
};

TEST_F(ExportCommandTest, ExportsTheRangeAndSaysSo) {
    const std::string path = dir.File("last day.xls");
    report::BrowseRequest lastDay;
    lastDay.mode = report::RangeMode::Days;
    lastDay.days = 1;
    const int64_t now = whole.Times()[5];
    EXPECT_EQ(Run({recordFile, " " + path + " ", lastDay, now}), 0) << err.str();
    EXPECT_EQ(out.str(), "File:" + path + "\nSuccessfully Exported.\n");
    EXPECT_EQ(err.str(), "");
    const auto doc = testing::ReadWorkbook(path);
    ASSERT_FALSE(doc.is_null());
    const auto& rows = doc["sheets"][0]["rows"];
    EXPECT_EQ(rows[0], (nlohmann::json{{{"s", "Record"}}, {{"s", "Time"}}, {{"s", "Noise(dB)"}}}));
    // The last 24 hours hold rows 4 to 6 of the recording, numbered 1 to 3, then the summary.
    ASSERT_EQ(rows.size(), 1u + 3u + 3u);
    for (size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(rows[r + 1][0], (nlohmann::json{{"n", r + 1.0}}));
        EXPECT_EQ(rows[r + 1][1], (nlohmann::json{{"s", whole.CellText(r + 3, 1)}}));
    }
    EXPECT_EQ(rows[4][1], (nlohmann::json{{"s", "Max"}}));

    // Without a range: the whole recording, here as text.
    const std::string text = dir.File("all.txt");
    EXPECT_EQ(Run({recordFile, text, std::nullopt, 0}), 0);
    EXPECT_EQ(ReadBytes(text).substr(0, 2), "\xFF\xFE");
}

TEST_F(ExportCommandTest, FailuresGoToTheErrorStream) {
    struct Case {
        std::string file;
        std::string out;
        int status;
        std::string error; // start of the error text
    };
    std::filesystem::create_directory(dir.File("taken.xls"));
    const Case cases[] = {
        {dir.File("missing.VRec"), dir.File("x.xls"), 1,
         "File:" + dir.File("missing.VRec") + "\nCan not be opened!"},
        {recordFile, dir.File("taken.xls"), 1,
         "File:" + dir.File("taken.xls") + "\nExport Failed!"},
        {recordFile, dir.File("report"), 2, "velmora-cli export: "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run({c.file, c.out, std::nullopt, 0}), c.status) << c.out;
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str().substr(0, c.error.size()), c.error);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.xls")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("report")));
}

} // namespace
} // namespace velmora
