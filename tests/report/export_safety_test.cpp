// What the export must never do: hand a reader a file it refuses or reads differently (hostile
// texts in every format, read back by independent readers), or report a cut workbook as
// written (a file-size limit during the temporary writes of libxlsxwriter).
#include "report/export_records.h"
#include "report/xlsx_workbook.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"
#include "workbook_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora {
namespace {

using testing::ReadBytes;
using testing::ReadWorkbook;
using testing::ScratchDir;
using testing::WriteBytes;

const std::string kFffd = "\xEF\xBF\xBD";

// A hostile text as it arrives (UTF-8 from the test name's conversion) and as each reader
// must see it: xlrd (.xls), openpyxl (.xlsx, which shows "_xHHHH_" escapes as written), the
// UTF-16 text file split at its commas and line ends, Python's csv module.
struct Hostile {
    std::string text;
    std::string xls;
    std::string xlsx;
    std::string txt;
    std::string csv;
};

std::vector<Hostile> HostileTexts() {
    const std::string cjk = "\xE6\xB5\x8B\xE8\xAF\x95\xE6\xB5\x8B\xE8\xAF\x95\xE6\xB5\x8B"
                            "\xE8\xAF\x95\xE6\xB5\x8B\xE8\xAF\x95\xE6\xB5\x8B\xE8\xAF\x95";
    return {
        {"A\xEF\xBF\xBE"
         "B",
         "A" + kFffd + "B", "A" + kFffd + "B", "A" + kFffd + "B", "A" + kFffd + "B"}, // U+FFFE
        {"\xEF\xBF\xBF\xEF\xBF\xBF", kFffd + kFffd, kFffd + kFffd, kFffd + kFffd,
         kFffd + kFffd}, // U+FFFF twice
        {"x\xED\xA0\x80", "x" + kFffd + kFffd + kFffd, "x" + kFffd + kFffd + kFffd,
         "x" + kFffd + kFffd + kFffd, "x" + kFffd + kFffd + kFffd}, // an encoded lone surrogate
        {"aaaaaaaaa" + kFffd, "aaaaaaaaa" + kFffd, "aaaaaaaaa" + kFffd, "aaaaaaaaa" + kFffd,
         "aaaaaaaaa" + kFffd}, // a pair split at unit 10
        {"a\x01"
         "b\x1F",
         "a\x01"
         "b\x1F",
         "a_x0001_b_x001F_", "a" + kFffd + "b" + kFffd,
         "a\x01"
         "b\x1F"},
        {"l1\r\nl2", "l1\r\nl2", "l1_x000D_\nl2", "l1" + kFffd + kFffd + "l2", "l1\r\nl2"},
        {"t\tx", "t\tx", "t\tx", "t" + kFffd + "x", "t\tx"},
        {"O'Brien \"q\" ]", "O'Brien \"q\" ]", "O'Brien \"q\" ]", "O'Brien \"q\" ]",
         "O'Brien \"q\" ]"},
        {"_x0041_", "_x0041_", "_x0041_", "_x0041_", "_x0041_"},
        {cjk, cjk, cjk, cjk, cjk}, // ten CJK units
    };
}

// The record list with a hostile text in the "Time" column of each row, and the parameter
// list with one as each row's content.
ExportLists HostileLists() {
    ExportSheet records{kRecordSheetName, {"Record", "Time", "Noise(dB)"}, {}};
    ExportSheet params{kParameterSheetName, {"Record Parameters", "Content"}, {}};
    int n = 0;
    for (const Hostile& h : HostileTexts()) {
        ++n;
        records.rows.push_back({ExportCell::FromNumberColumn(std::to_string(n)),
                                ExportCell::Text(h.text), ExportCell::FromNumberColumn("40")});
        params.rows.push_back({ExportCell::Text("Test Name"), ExportCell::Text(h.text)});
    }
    return MakeLists(records, params);
}

nlohmann::json S(const std::string& text) {
    return {{"s", text}};
}

TEST(ExportSafety, HostileTextsReadBackInEveryFormat) {
    ScratchDir dir;
    const ExportLists lists = HostileLists();
    const auto cases = HostileTexts();
    struct Format {
        ExportFormat format;
        const char* name;
        std::string Hostile::*expected;
    };
    const Format formats[] = {
        {ExportFormat::Workbook, "out.xls", &Hostile::xls},
        {ExportFormat::XmlWorkbook, "out.xlsx", &Hostile::xlsx},
        {ExportFormat::Text, "out.txt", &Hostile::txt},
        {ExportFormat::Csv, "out.csv", &Hostile::csv},
    };
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        const std::string path = dir.File(f.name);
        ASSERT_TRUE(ExportToPath(path, lists, f.format));
        const auto doc = ReadWorkbook(path);
        ASSERT_FALSE(doc.is_null()) << "the reader refused the file";
        // The record list: a sheet of its own, or after the parameter rows of the text file,
        // or the whole CSV file.
        const auto& sheets = doc["sheets"];
        std::vector<nlohmann::json> recordRows;
        std::vector<nlohmann::json> paramRows;
        if (f.format == ExportFormat::Workbook || f.format == ExportFormat::XmlWorkbook) {
            ASSERT_EQ(sheets.size(), 2u);
            recordRows.assign(sheets[0]["rows"].begin() + 1, sheets[0]["rows"].end());
            paramRows.assign(sheets[1]["rows"].begin() + 1, sheets[1]["rows"].end());
        } else if (f.format == ExportFormat::Text) {
            const auto& rows = sheets[0]["rows"];
            ASSERT_EQ(rows.size(), 2 * cases.size() + 1);
            paramRows.assign(rows.begin(), rows.begin() + static_cast<long>(cases.size()));
            recordRows.assign(rows.begin() + static_cast<long>(cases.size()) + 1, rows.end());
        } else {
            recordRows.assign(sheets[0]["rows"].begin() + 1, sheets[0]["rows"].end());
        }
        ASSERT_EQ(recordRows.size(), cases.size());
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(i);
            const std::string& expected = cases[i].*f.expected;
            ASSERT_GE(recordRows[i].size(), 2u);
            EXPECT_EQ(recordRows[i][1], S(expected));
            if (!paramRows.empty()) {
                ASSERT_GE(paramRows[i].size(), 2u);
                EXPECT_EQ(paramRows[i][1], S(expected));
            }
        }
    }
}

// A long record list whose sheet is far larger than the compressed workbook.
ExportLists LongLists() {
    ExportSheet records{kRecordSheetName, {"Record", "Time", "Noise(dB)"}, {}};
    for (int i = 0; i < 20000; ++i) {
        records.rows.push_back({ExportCell::FromNumberColumn(std::to_string(i + 1)),
                                ExportCell::Text("15/12/26 10:00:00"),
                                ExportCell::FromNumberColumn(std::to_string(30 + i % 50))});
    }
    ExportSheet params{kParameterSheetName, {"Record Parameters", "Content"}, {}};
    params.rows.push_back({ExportCell::Text("Test Name"), ExportCell::Text("long")});
    return MakeLists(records, params);
}

// The workbook's temporary parts outgrow a file-size limit that the compressed workbook fits
// under: the export fails, the earlier file stays, nothing is left beside it. Run in a child
// so the limit stays there.
TEST(ExportSafety, AWorkbookCutByAFileSizeLimitIsAFailure) {
    ScratchDir dir;
    const ExportLists lists = LongLists();
    const std::string probe = dir.File("probe.xlsx");
    ASSERT_TRUE(ExportXmlWorkbook(probe, lists));
    const size_t workbookSize = ReadBytes(probe).size();
    std::filesystem::remove(probe);
    const rlim_t limit = workbookSize + 8192;
    ASSERT_GT(20000u * 40u, limit) << "the sheet must outgrow the limit";

    const std::string path = dir.File("kept.xlsx");
    WriteBytes(path, "earlier content");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit low{};
        ::getrlimit(RLIMIT_FSIZE, &low);
        low.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &low);
        // A temporary folder that cannot take anything: the workbook keeps its parts beside
        // its target instead.
        ::setenv("TMPDIR", "/nonexistent-velmora", 1);
        ::_exit(ExportXmlWorkbook(path, lists) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the cut workbook was reported as written";
    EXPECT_TRUE(ReadBytes(path) == "earlier content") << "the earlier file was replaced";
    EXPECT_EQ(dir.Names(), std::set<std::string>{"kept.xlsx"});

    // Without the limit, and with the unusable temporary folder, the same export succeeds.
    const pid_t second = ::fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
        ::setenv("TMPDIR", "/nonexistent-velmora", 1);
        ::_exit(ExportXmlWorkbook(path, lists) ? 0 : 1);
    }
    ASSERT_EQ(::waitpid(second, &status, 0), second);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const auto doc = ReadWorkbook(path);
    ASSERT_FALSE(doc.is_null());
    EXPECT_EQ(doc["sheets"][0]["rows"].size(), 20001u);
}

// libxlsxwriter's own complaint (here about a sheet name no workbook may hold) goes to the
// system log, not to the operator's terminal beside the export's own message.
TEST(ExportSafety, TheLibrarysOwnMessagesStayOffTheTerminal) {
    ScratchDir dir;
    ExportLists lists = LongLists();
    lists.sheets[1].name = "Bad[Name]";
    const std::string errPath = dir.File("stderr.txt");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::FILE* err = std::freopen(errPath.c_str(), "w", stderr);
        if (err == nullptr)
            ::_exit(3);
        const bool written = ExportXmlWorkbook(dir.File("bad.xlsx"), lists);
        std::fflush(stderr);
        ::_exit(written ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(errPath), "");
    EXPECT_EQ(dir.Names(), std::set<std::string>{"stderr.txt"});
}

} // namespace
} // namespace velmora
