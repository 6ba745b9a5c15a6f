// `velmora-cli export`: a record file, a range, the messages and exit statuses; as a function
// and once as the tool run by a person.
#include "cli/export_run.h"
#include "cli/rows_run.h"
#include "model/recording_fixture.h"
#include "report/record_table.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/run_cli.h"
#include "support/scratch_dir.h"
#include "workbook_reader.h"

#include "model/record_file.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace velmora {
namespace {

using testing::ReadBytes;
using testing::ScratchDir;

std::string LocalText(int64_t t) {
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm local{};
    localtime_r(&tt, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
}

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
        lastDay.days = 1;
        lastDay.now = LocalText(whole.Times()[5]);
    }
    int Run(const std::string& file, const std::string& path, const cli::RangeOptions& range,
            const cli::ExportOptions& options = {}) {
        out.str("");
        err.str("");
        return cli::RunExportCommand(file, path, range, options, out, err);
    }
    // The list in the workbook holds the last three rows of the recording.
    void ExpectLastDay(const std::string& path) {
        const auto doc = testing::ReadWorkbook(path);
        ASSERT_FALSE(doc.is_null());
        const auto& rows = doc["sheets"][0]["rows"];
        EXPECT_EQ(rows[0],
                  (nlohmann::json{{{"s", "Record"}}, {{"s", "Time"}}, {{"s", "Noise(dB)"}}}));
        ASSERT_EQ(rows.size(), 1u + 3u + 3u);
        for (size_t r = 0; r < 3; ++r) {
            EXPECT_EQ(rows[r + 1][0], (nlohmann::json{{"n", r + 1.0}}));
            EXPECT_EQ(rows[r + 1][1], (nlohmann::json{{"s", whole.CellText(r + 3, 1)}}));
        }
        EXPECT_EQ(rows[4][1], (nlohmann::json{{"s", "Max"}}));
    }

    ScratchDir dir;
    std::string recordFile;
    RecordSet set;
    report::RecordTable whole;
    cli::RangeOptions lastDay;
    std::ostringstream out, err;
};

TEST_F(ExportCommandTest, ExportsTheRangeAndSaysSo) {
    const std::string path = dir.File("last day.xls");
    EXPECT_EQ(Run(recordFile, " " + path + " ", lastDay), 0) << err.str();
    EXPECT_EQ(out.str(), "File:" + path + "\nSuccessfully Exported.\n");
    EXPECT_EQ(err.str(), "");
    ExpectLastDay(path);

    // Without a range: the whole recording, here as text.
    const std::string text = dir.File("all.txt");
    EXPECT_EQ(Run(recordFile, text, {}), 0);
    EXPECT_EQ(ReadBytes(text).substr(0, 2), "\xFF\xFE");
}

TEST_F(ExportCommandTest, FailuresGoToTheErrorStream) {
    struct Case {
        std::string file;
        std::string out;
        cli::RangeOptions range;
        int status;
        std::string error; // start of the error text
    };
    std::filesystem::create_directory(dir.File("taken.xls"));
    cli::RangeOptions twoRanges;
    twoRanges.days = 1;
    twoRanges.months = 1;
    const Case cases[] = {
        {dir.File("missing.VRec"),
         dir.File("x.xls"),
         {},
         1,
         "File:" + dir.File("missing.VRec") + "\nCan not be opened!"},
        {recordFile,
         dir.File("taken.xls"),
         {},
         1,
         "File:" + dir.File("taken.xls") + "\nExport Failed!"},
        {recordFile, dir.File("report"), {}, 2, "velmora-cli export: "},
        {recordFile, dir.File(".xls"), {}, 2, "velmora-cli export: "},
        {recordFile, dir.File("x.xls"), twoRanges, 2, ""},
    };
    cli::ExportOptions replace;
    replace.yes = true;
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.file, c.out, c.range, replace), c.status) << c.out;
        EXPECT_EQ(out.str(), "");
        EXPECT_FALSE(err.str().empty());
        EXPECT_EQ(err.str().substr(0, c.error.size()), c.error);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.xls")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("report")));
}

// `export` says why it failed on the line after "Export Failed!": a missing folder, a FIFO or a
// device as the target, a folder, a name longer than the folder allows, a full disk.
TEST_F(ExportCommandTest, AFailedExportSaysWhy) {
    ASSERT_EQ(::mkfifo(dir.File("pipe.xls").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.File("taken.xls"));
    struct Case {
        std::string out;
        std::optional<ExportFormat> format;
        std::string reason;
    };
    const Case cases[] = {
        {dir.File("missing/x.xls"), {}, "the folder " + dir.File("missing") + " does not exist"},
        {dir.File("pipe.xls"), {}, "a FIFO, not a regular file"},
        {"/dev/full", ExportFormat::Workbook, "a device, not a regular file"},
        {dir.File("taken.xls"), {}, "a folder, not a regular file"},
        {dir.File(std::string(252, 'n') + ".xls"),
         {},
         "the name is longer than its folder allows (255 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        cli::ExportOptions options;
        options.yes = true;
        options.format = c.format;
        EXPECT_EQ(Run(recordFile, c.out, {}, options), 1);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(),
                  "File:" + c.out + "\nExport Failed!\nvelmora-cli export: " + c.reason + "\n");
    }

    // A full disk (a file-size limit here) says what the system said.
    int status = 0;
    {
        const testing::FileSizeLimit limit(64);
        ASSERT_TRUE(limit.ok());
        status = Run(recordFile, dir.File("full.txt"), {});
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.str(), "File:" + dir.File("full.txt") +
                             "\nExport Failed!\nvelmora-cli export: File too large\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("full.txt")));
}

// The record file is never the output, through any link; an existing output is replaced only
// with --yes or the operator's consent on a terminal, and a refusal comes before any work.
TEST_F(ExportCommandTest, NeverWritesOverItsInputOrAnUnconfirmedFile) {
    const std::string original = ReadBytes(recordFile);
    std::filesystem::create_symlink(recordFile, dir.File("link.VRec"));
    cli::ExportOptions yes;
    yes.yes = true;
    for (const std::string& target : {recordFile, dir.File("link.VRec")}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(Run(recordFile, target, {}, yes), 1);
        EXPECT_NE(err.str().find("is the record file"), std::string::npos) << err.str();
        EXPECT_EQ(ReadBytes(recordFile), original);
    }

    const std::string path = dir.File("earlier.txt");
    testing::WriteBytes(path, "earlier");
    struct Case {
        bool yes;
        const char* answer; // null: no terminal to ask on
        int status;
        bool replaced;
        const char* error;
    };
    const Case cases[] = {
        {false, nullptr, 1, false, "exists; give --yes to replace it"},
        {false, "n\n", 1, false, "was kept"},
        {false, "", 1, false, "was kept"},
        {false, "y\n", 0, true, "already exists. Replace it? [y/N] "},
        {true, nullptr, 0, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer == nullptr ? "no terminal" : c.answer);
        testing::WriteBytes(path, "earlier");
        std::istringstream terminal(c.answer == nullptr ? "" : c.answer);
        cli::ExportOptions options;
        options.yes = c.yes;
        options.terminal = c.answer == nullptr ? nullptr : &terminal;
        // The refusal comes before the record file is read: a missing one is not noticed.
        const std::string input = c.replaced ? recordFile : dir.File("missing.VRec");
        EXPECT_EQ(Run(input, path, {}, options), c.status) << err.str();
        EXPECT_EQ(ReadBytes(path) == "earlier", !c.replaced);
        EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
    }
}

// --format chooses the file's kind whatever the name; csv is the list as `rows --csv`.
TEST_F(ExportCommandTest, FormatOptionChoosesTheKind) {
    cli::ExportOptions csv;
    csv.format = ExportFormat::Csv;
    const std::string path = dir.File("list.txt");
    ASSERT_EQ(Run(recordFile, path, {}, csv), 0) << err.str();
    EXPECT_EQ(ReadBytes(path), cli::RowsCsv(whole));
    cli::ExportOptions xlsx;
    xlsx.format = ExportFormat::XmlWorkbook;
    ASSERT_EQ(Run(recordFile, dir.File("book"), {}, xlsx), 0) << err.str();
    EXPECT_EQ(ReadBytes(dir.File("book")).substr(0, 2), "PK");
}

TEST_F(ExportCommandTest, ToolTakesTheRangeOptionsOfRows) {
    const std::string path = dir.File("tool.xls");
    const testing::CliRun run = testing::RunCli("export '" + recordFile + "' '" + path +
                                                "' --days 1 --now '" + *lastDay.now + "'");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "File:" + path + "\nSuccessfully Exported.\n");
    ExpectLastDay(path);
}

} // namespace
} // namespace velmora
