// The export writers read back by independent readers: the Excel 97-2003 workbook through
// xlrd, the Office Open XML workbook through openpyxl, the text file against a golden file.
#include "model/value_format.h"
#include "report/biff_workbook.h"
#include "report/list_text.h"
#include "report/xls_workbook.h"
#include "report/xlsx_workbook.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"
#include "workbook_reader.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>

#include <sys/stat.h>

namespace velmora {
namespace {

using testing::Expected;
using testing::ReadBytes;
using testing::ReadWorkbook;
using testing::ScratchDir;
using testing::WriteBytes;

using Writer = bool (*)(const std::vector<ExportSheet>&, const std::string&);

ExportCell N(const std::string& text) {
    return ExportCell::FromNumberColumn(text);
}
ExportCell T(const std::string& text) {
    return ExportCell::Text(text);
}

// A record list with units in its headers, data rows and summary rows, and a parameter list
// whose test name holds a quote and a bracket.
std::vector<ExportSheet> SmallSheets() {
    ExportSheet data{"Data Record",
                     {"Record", "Time", "TEMP(\u2103)", "HUMI(%RH)", "DP(\u2109)", "AP(hPa)"},
                     {}};
    data.rows = {
        {N("1"), T("15/12/26 10:00:00"), N("25.5"), N("40.0"), N("51.3"), N("1013.25")},
        {N("2"), T("15/12/26 10:00:30"), N("-0.5"), N("0.0"), N("nan"), N("999.9")},
        {ExportCell::Empty(), T("Max"), N("25.5"), N("40"), N("51.3"), N("1013.2")},
        {ExportCell::Empty(), T("Min"), N("-0.5"), N("0"), N("-0"), N("999.9")},
        {ExportCell::Empty(), T("Avg"), N("12.5"), N("20"), N("-2.5"), N("1006.6")},
    };
    ExportSheet params{"Parameters", {"Record Parameters", "Content"}, {}};
    params.rows = {
        {T("SN"), T("A1234567")},
        {T("Test Name"), T("O'Brien's [room] 1]")},
        {T("Temp Unit"), T("\u2109")},
        {T("Note"), T("K\u00fchlraum \u6d4b\u8bd5")},
    };
    return {data, params};
}

TEST(ExportCell, NumberColumnKeepsOnlyFiniteNumbersAsNumbers) {
    struct Case {
        const char* text;
        ExportCell::Type type;
        double value;
    };
    const Case cases[] = {
        {"25", ExportCell::Type::Number, 25.0},
        {"-0.04", ExportCell::Type::Number, -0.04},
        {"1013.25", ExportCell::Type::Number, 1013.25},
        {"", ExportCell::Type::Empty, 0},
        {"nan", ExportCell::Type::Text, 0},
        {"-inf", ExportCell::Type::Text, 0},
        {"12abc", ExportCell::Type::Text, 0},
        {" 12", ExportCell::Type::Text, 0},
        {"-0", ExportCell::Type::Number, -0.0},
        {"5.", ExportCell::Type::Number, 5.0},
        {".5", ExportCell::Type::Number, 0.5},
        {"1e3", ExportCell::Type::Number, 1000.0},
        {"1234567890.123456789", ExportCell::Type::Number, 1234567890.123456789},
        {"--1", ExportCell::Type::Text, 0},
        {"1.2.3", ExportCell::Type::Text, 0},
        {"-", ExportCell::Type::Text, 0},
    };
    for (const Case& c : cases) {
        const ExportCell cell = ExportCell::FromNumberColumn(c.text);
        EXPECT_EQ(cell.type, c.type) << c.text;
        EXPECT_EQ(cell.text, c.text);
        if (c.type == ExportCell::Type::Number) {
            EXPECT_EQ(cell.number, c.value) << c.text;
            EXPECT_EQ(std::signbit(cell.number), std::signbit(c.value)) << c.text;
        }
    }
    // The list's own texts of single-precision values at one to three decimals read back as
    // from_chars reads them, to the bit.
    for (float f = -5000.0f; f < 5000.0f; f += 0.7731f) {
        for (int decimals = 0; decimals <= 3; ++decimals) {
            const std::string text = FormatFixed(decimals, f);
            double expected = 0;
            std::from_chars(text.data(), text.data() + text.size(), expected);
            const ExportCell cell = ExportCell::FromNumberColumn(text);
            ASSERT_EQ(cell.type, ExportCell::Type::Number) << text;
            ASSERT_EQ(std::memcmp(&cell.number, &expected, sizeof expected), 0) << text;
        }
    }
}

struct WorkbookFormat {
    const char* name;
    const char* extension;
    Writer write;
};
const WorkbookFormat kFormats[] = {
    {"xls", ".xls", &WriteXlsWorkbook},
    {"xlsx", ".xlsx", &WriteXlsxWorkbook},
};

void PrintTo(const WorkbookFormat& format, std::ostream* os) {
    *os << format.name;
}

class WorkbookTest : public ::testing::TestWithParam<WorkbookFormat> {};

TEST_P(WorkbookTest, ReaderSeesSheetsColumnsNumbersAndTexts) {
    ScratchDir dir;
    const std::string path = dir.File(std::string("small") + GetParam().extension);
    const auto sheets = SmallSheets();
    ASSERT_TRUE(GetParam().write(sheets, path));
    const auto doc = ReadWorkbook(path);
    ASSERT_FALSE(doc.is_null()) << "the reader refused the workbook";
    EXPECT_EQ(doc, Expected(sheets));
    // Spot checks in the reader's own terms, beside the whole comparison.
    EXPECT_EQ(doc["sheets"][0]["rows"][0][2], (nlohmann::json{{"s", "TEMP(\u2103)"}}));
    EXPECT_EQ(doc["sheets"][0]["rows"][1][0], (nlohmann::json{{"n", 1.0}}));
    EXPECT_EQ(doc["sheets"][0]["rows"][3][0], nullptr);
    EXPECT_EQ(doc["sheets"][1]["rows"][2][1], (nlohmann::json{{"s", "O'Brien's [room] 1]"}}));
    EXPECT_EQ(dir.Names(), std::set<std::string>{path.substr(path.rfind('/') + 1)});
}

TEST_P(WorkbookTest, FailedWriteKeepsTheEarlierFile) {
    ScratchDir dir;
    const std::string path = dir.File(std::string("kept") + GetParam().extension);
    WriteBytes(path, "earlier content");
    // A sheet name that no workbook may hold fails the writer after it has begun.
    auto sheets = SmallSheets();
    sheets[1].name = "Bad[Name]";
    EXPECT_FALSE(GetParam().write(sheets, path));
    EXPECT_EQ(ReadBytes(path), "earlier content");
    EXPECT_EQ(dir.Names(), std::set<std::string>{path.substr(path.rfind('/') + 1)});
}

TEST_P(WorkbookTest, ReplacingKeepsModeAndFollowsLink) {
    ScratchDir dir;
    const std::string real = dir.File(std::string("real") + GetParam().extension);
    const std::string link = dir.File(std::string("link") + GetParam().extension);
    WriteBytes(real, "old");
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    ASSERT_TRUE(GetParam().write(SmallSheets(), link));
    struct stat st {};
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadWorkbook(real), Expected(SmallSheets()));
}

INSTANTIATE_TEST_SUITE_P(Formats, WorkbookTest, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

// A recording's worth of rows, plus parameter texts longer than one record, in one-byte and
// two-byte characters and with surrogate pairs, so the shared strings continue in CONTINUE
// records at every kind of boundary.
std::vector<ExportSheet> LargeSheets() {
    ExportSheet data{"Data Record", {"Record", "Time", "Noise(dB)"}, {}};
    constexpr int kRows = 32512;
    data.rows.reserve(kRows + 3);
    for (int i = 0; i < kRows; ++i) {
        char time[32];
        std::snprintf(time, sizeof time, "%02d/12/26 %02d:%02d:%02d", 1 + i / 86400 % 28,
                      i / 3600 % 24, i / 60 % 60, i % 60);
        data.rows.push_back({N(std::to_string(i + 1)), T(time), N(std::to_string(30 + i % 90))});
    }
    data.rows.push_back({ExportCell::Empty(), T("Max"), N("119")});
    ExportSheet params{"Parameters", {"Record Parameters", "Content"}, {}};
    std::string celsius;
    for (int i = 0; i < 5000; ++i)
        celsius += "\u2103";
    std::string faces;
    for (int i = 0; i < 3001; ++i)
        faces += "\U0001F600";
    std::string mixed;
    for (int i = 0; i < 2000; ++i)
        mixed += "ab\u2109";
    params.rows = {{T("Long ASCII"), T(std::string(9000, 'x'))},
                   {T("Long two-byte"), T(celsius)},
                   {T("Pairs"), T(faces)},
                   {T("Pairs after one"), T("a" + faces)},
                   {T("Pairs after two"), T("ab" + faces)},
                   {T("Pairs after three"), T("abc" + faces)},
                   {T("Mixed"), T(mixed)},
                   {T("Short"), T("end")}};
    return {data, params};
}

TEST(XlsWorkbook, LargeSheetsContinueTheStringTableLegally) {
    const auto sheets = LargeSheets();
    const auto stream = BuildBiffWorkbook(sheets);
    ASSERT_TRUE(stream);
    // Every record within the format's limit, and the string table does continue.
    size_t continues = 0;
    for (size_t at = 0; at + 4 <= stream->size();) {
        const unsigned type = (*stream)[at] | ((*stream)[at + 1] << 8);
        const size_t length = (*stream)[at + 2] | ((*stream)[at + 3] << 8);
        ASSERT_LE(length, 8224u) << "record " << type << " at " << at;
        continues += type == 0x003C;
        at += 4 + length;
        ASSERT_LE(at, stream->size());
    }
    EXPECT_GT(continues, 70u);

    ScratchDir dir;
    const std::string path = dir.File("large.xls");
    ASSERT_TRUE(WriteXlsWorkbook(sheets, path));
    const auto doc = ReadWorkbook(path);
    ASSERT_FALSE(doc.is_null()) << "the reader refused the workbook";
    EXPECT_EQ(doc["sheets"][0]["rows"].size(), 32514u);
    EXPECT_EQ(doc, Expected(sheets));
}

// Reads the shared-string table back by the format's rules (a string continued in a CONTINUE
// record restarts with its option byte) and checks the EXTSST index against it: each bucket's
// entry holds the stream position of its first string and that string's offset in its record.
TEST(XlsWorkbook, StringIndexPointsAtEachBucketsFirstString) {
    const auto stream = BuildBiffWorkbook(LargeSheets());
    ASSERT_TRUE(stream);
    const auto& b = *stream;
    const auto u16 = [&](size_t at) -> size_t { return b[at] | (b[at + 1] << 8); };
    const auto u32 = [&](size_t at) -> size_t { return u16(at) | (u16(at + 2) << 16); };
    struct Record {
        size_t type, start, body, end;
    };
    std::vector<Record> records;
    for (size_t at = 0; at + 4 <= b.size(); at += 4 + u16(at + 2))
        records.push_back({u16(at), at, at + 4, at + 4 + u16(at + 2)});

    size_t r = 0;
    while (r < records.size() && records[r].type != 0x00FC)
        ++r;
    ASSERT_LT(r, records.size());
    const size_t unique = u32(records[r].body + 4);
    struct Start {
        size_t position, recordStart;
    };
    std::vector<Start> starts;
    size_t pos = records[r].body + 8;
    for (size_t s = 0; s < unique; ++s) {
        if (pos == records[r].end) {
            ++r;
            ASSERT_EQ(records[r].type, 0x003Cu);
            pos = records[r].body;
        }
        starts.push_back({pos, records[r].start});
        size_t remaining = u16(pos);
        size_t unit = (b[pos + 2] & 1) ? 2 : 1;
        pos += 3;
        while (remaining > 0) {
            if (pos == records[r].end) {
                ++r;
                ASSERT_EQ(records[r].type, 0x003Cu) << "string " << s;
                unit = (b[records[r].body] & 1) ? 2 : 1;
                pos = records[r].body + 1;
            }
            const size_t n = std::min(remaining, (records[r].end - pos) / unit);
            ASSERT_GT(n, 0u) << "a character split between records, string " << s;
            pos += n * unit;
            remaining -= n;
        }
    }
    EXPECT_EQ(pos, records[r].end);
    ++r;
    ASSERT_EQ(records[r].type, 0x00FFu) << "EXTSST follows the table";
    const size_t bucket = u16(records[r].body);
    const size_t entries = (records[r].end - records[r].body - 2) / 8;
    EXPECT_EQ(entries, (unique + bucket - 1) / bucket);
    EXPECT_LE(entries, 128u);
    for (size_t e = 0; e < entries; ++e) {
        const size_t at = records[r].body + 2 + 8 * e;
        const Start& first = starts[e * bucket];
        EXPECT_EQ(u32(at), first.position) << "bucket " << e;
        EXPECT_EQ(u16(at + 4), first.position - first.recordStart) << "bucket " << e;
    }
}

TEST(XlsWorkbook, RefusesWhatTheFormatCannotHold) {
    const auto fits = SmallSheets();
    auto longName = fits;
    longName[0].name = std::string(32, 'n');
    auto noName = fits;
    noName[0].name = "";
    auto tooManyRows = fits;
    tooManyRows[0].rows.resize(65536);
    auto tooManyColumns = fits;
    tooManyColumns[1].columns.resize(257, "c");
    auto longText = fits;
    longText[1].rows[0][1] = T(std::string(32768, 'x'));
    EXPECT_TRUE(BuildBiffWorkbook(fits));
    for (const auto& sheets : {longName, noName, tooManyRows, tooManyColumns, longText})
        EXPECT_FALSE(BuildBiffWorkbook(sheets));
    EXPECT_FALSE(BuildBiffWorkbook({}));
}

TEST(ExportText, MatchesTheGoldenFile) {
    ScratchDir dir;
    const std::string path = dir.File("small.txt");
    WriteBytes(path, "an earlier file is replaced, not appended to");
    const auto sheets = SmallSheets();
    ASSERT_TRUE(WriteExportText(sheets[1], sheets[0], path));
    EXPECT_EQ(ReadBytes(path), ReadBytes(VELMORA_TEST_DATA_DIR "/export_small.txt"));
    EXPECT_EQ(dir.Names(), std::set<std::string>{"small.txt"});
}

TEST(ExportText, WriteListTextAppendsAndStartsNewFilesWithTheMark) {
    ScratchDir dir;
    const std::string path = dir.File("list.txt");
    const ExportSheet list{"", {"A", "B"}, {{T("1"), T("x")}, {T("2")}}};
    ASSERT_TRUE(WriteListText(list, path, false));
    ASSERT_TRUE(WriteListText(list, path, true));
    const std::u16string expected = u"\uFEFF1,x\r\n2,\r\n\"A\",\"B\"\r\n1,x\r\n2,\r\n";
    std::string bytes;
    for (char16_t u : expected) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_FALSE(WriteListText(list, dir.File("missing/list.txt"), false));
}

TEST(ExportText, FailedWriteKeepsTheEarlierFile) {
    ScratchDir dir;
    const auto sheets = SmallSheets();
    // A folder in the target's place cannot be replaced by a file.
    std::filesystem::create_directory(dir.File("folder.txt"));
    EXPECT_FALSE(WriteExportText(sheets[1], sheets[0], dir.File("folder.txt")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder.txt")));
    EXPECT_FALSE(WriteExportText(sheets[1], sheets[0], dir.File("no/such/folder.txt")));
    EXPECT_EQ(dir.Names(), std::set<std::string>{"folder.txt"});
}

} // namespace
} // namespace velmora
