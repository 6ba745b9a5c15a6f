// The Record view's export on the record table: the path rules, the messages, what lands in
// the file for a range, and the workbook read back by an independent reader.
#include "model/recording_fixture.h"
#include "report/export_records.h"
#include "support/file_bytes.h"
#include "support/recording_messages.h"
#include "support/scratch_dir.h"
#include "workbook_reader.h"

#include "model/param_text.h"
#include "model/record_set.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>

namespace velmora {
namespace {

using testing::ReadBytes;
using testing::ReadWorkbook;
using testing::ScratchDir;
using testing::WriteBytes;

// A kind 8 recording of six rows in Fahrenheit with pressure in hPa, and a test name with a
// quote and a bracket.
RecordSet Kind8Recording() {
    auto raw = testing::PatternRecording(8, 6);
    ParamBlock p = raw->params();
    p.setU8(param_offset::unitFlags, 0x01); // Fahrenheit, pressure index 0 (hPa)
    const std::u16string name = u"O'Hara]";
    for (size_t i = 0; i < kTestNameLength; ++i)
        p.setU16(param_offset::testName + 2 * i, i < name.size() ? name[i] : 0);
    raw->setParams(p);
    const double celsius[] = {20.0, 21.5, 19.0, 25.0, 22.0, 18.5};
    for (size_t i = 0; i < 6; ++i)
        testing::PutKind8(*raw, i, celsius[i], 40.0 + i, static_cast<uint16_t>(400 + 10 * i),
                          static_cast<uint16_t>(10130 + i));
    RecordSet set;
    DecodeRecording(*raw, set, 8);
    return set;
}

class ScriptedDialog : public ExportPathPort {
public:
    std::optional<std::string> answer;
    std::vector<std::string> proposed;
    std::optional<ExportFormat> format;
    std::optional<std::string> ChooseExportPath(const std::string& p) override {
        proposed.push_back(p);
        return answer;
    }
    std::optional<ExportFormat> ChosenFormat() const override { return format; }
};

class ExportRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        recording = Kind8Recording();
        table.Load(recording);
        request = {true, &table, &recording, dir.File("REC"), "/data/recs/Cold room.2026.VRec"};
    }
    ExportOutcome Export(const std::string& chosen) {
        dialog.answer = chosen;
        return ExportRecords(request, exportPath, dialog, ui);
    }

    ScratchDir dir;
    RecordSet recording;
    report::RecordTable table;
    ExportRequest request;
    std::string exportPath;
    ScriptedDialog dialog;
    testing::RecordingMessages ui;
};

// The first bytes of each format: compound document, zip package, UTF-16 byte order mark.
const std::string kOle2Magic = "\xD0\xCF\x11\xE0";
const std::string kZipMagic = "PK\x03\x04";
const std::string kTextMagic = "\xFF\xFE";

TEST_F(ExportRecordsTest, FormatFollowsTheName) {
    struct Case {
        const char* name;
        ExportOutcome outcome;
        std::string magic; // empty: no file written
    };
    const Case cases[] = {
        {"a.XLS", ExportOutcome::Exported, kOle2Magic},
        {"b.xls", ExportOutcome::Exported, kOle2Magic},
        {"c.txt", ExportOutcome::Exported, kTextMagic},
        {"d.csv", ExportOutcome::Exported, kTextMagic},
        {"e.xlsx", ExportOutcome::Exported, kZipMagic},
        {"f.XlSx", ExportOutcome::Exported, kZipMagic},
        {"g.b.xls", ExportOutcome::Exported, kOle2Magic},
        {"report", ExportOutcome::NoFormat, ""},
        {".xls", ExportOutcome::NoFormat, ""},
    };
    for (const Case& c : cases) {
        ui.messages.clear();
        const std::string path = dir.File(c.name);
        EXPECT_EQ(Export(path), c.outcome) << c.name;
        if (c.magic.empty()) {
            EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
            EXPECT_TRUE(ui.messages.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(ReadBytes(path).substr(0, c.magic.size()), c.magic) << c.name;
        ASSERT_EQ(ui.messages.size(), 1u) << c.name;
        EXPECT_EQ(ui.messages[0].first, MessageKind::Information);
        EXPECT_EQ(ui.messages[0].second, "File:" + path + "\nSuccessfully Exported.");
    }
    // A folder with a "." does not lend one to a name without it.
    std::filesystem::create_directory(dir.File("d.ir"));
    EXPECT_EQ(Export(dir.File("d.ir/report")), ExportOutcome::NoFormat);
    EXPECT_EQ(Export(dir.File("d.ir/.xls")), ExportOutcome::NoFormat);
}

TEST_F(ExportRecordsTest, ProposesTrimsAndRemembersThePath) {
    dialog.answer.reset();
    EXPECT_EQ(ExportRecords(request, exportPath, dialog, ui), ExportOutcome::Cancelled);
    ASSERT_EQ(dialog.proposed.size(), 1u);
    EXPECT_EQ(dialog.proposed[0], dir.File("REC") + "/Cold room.2026.xls");
    EXPECT_TRUE(ui.messages.empty());

    const std::string path = dir.File("trimmed.txt");
    EXPECT_EQ(Export("  " + path + " \t"), ExportOutcome::Exported);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(exportPath, path);
    Export(path);
    EXPECT_EQ(dialog.proposed.back(), path) << "a second export proposes the previous path";

    ExportRequest notLoaded = request;
    notLoaded.recordingLoaded = false;
    const size_t asked = dialog.proposed.size();
    EXPECT_EQ(ExportRecords(notLoaded, exportPath, dialog, ui), ExportOutcome::Disabled);
    EXPECT_EQ(dialog.proposed.size(), asked);
}

TEST_F(ExportRecordsTest, FailureWarnsAndKeepsTheEarlierFile) {
    for (const char* name : {"kept.xls", "kept.xlsx", "kept.txt"}) {
        ui.messages.clear();
        // A folder where the file would go cannot be replaced; a file beside it stays.
        const std::string path = dir.File(std::string("sub-") + name);
        std::filesystem::create_directory(path);
        EXPECT_EQ(Export(path), ExportOutcome::Failed) << name;
        EXPECT_TRUE(std::filesystem::is_directory(path));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].first, MessageKind::Warning);
        EXPECT_EQ(ui.messages[0].second, "File:" + path + "\nExport Failed!");
    }
    // A recording of a kind without columns cannot make a table.
    RecordSet none = recording;
    none.kind = 0;
    report::RecordTable empty;
    empty.Load(none);
    const std::string earlier = dir.File("earlier.xls");
    WriteBytes(earlier, "earlier");
    EXPECT_FALSE(ExportToPath(earlier, ViewLists(empty, none)));
    EXPECT_EQ(ReadBytes(earlier), "earlier");
}

// The record file being shown is never written over, whatever the name says and through a
// link; the dialog's format choice beats the name's rule.
TEST_F(ExportRecordsTest, NeverOverTheRecordFileAndTheDialogsFormatWins) {
    request.recordPath = dir.File("shown.VRec");
    WriteBytes(request.recordPath, "recording");
    ASSERT_EQ(symlink(request.recordPath.c_str(), dir.File("link.txt").c_str()), 0);
    for (const std::string& chosen : {request.recordPath, dir.File("link.txt")}) {
        ui.messages.clear();
        EXPECT_EQ(Export(chosen), ExportOutcome::Failed) << chosen;
        EXPECT_EQ(ReadBytes(request.recordPath), "recording");
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].second, "File:" + chosen + "\nExport Failed!");
    }
    dialog.format = ExportFormat::Csv;
    EXPECT_EQ(Export(dir.File("list.xls")), ExportOutcome::Exported);
    EXPECT_EQ(ReadBytes(dir.File("list.xls")).substr(0, 7), "Record,");
}

TEST_F(ExportRecordsTest, WorkbookHoldsTheRangeItsSummaryAndTheParameters) {
    // Rows 2..4 of six (1-based), as "Browse" with a range leaves the table.
    const auto times = table.Times();
    table.Fill({times[1], times[3]});
    ASSERT_EQ(table.shownCount(), 3);
    const std::string path = dir.File("range.xls");
    ASSERT_TRUE(ExportToPath(path, ViewLists(table, recording)));
    const auto doc = ReadWorkbook(path);
    ASSERT_FALSE(doc.is_null());
    ASSERT_EQ(doc["sheets"].size(), 2u);
    const auto& data = doc["sheets"][0];
    EXPECT_EQ(data["name"], "Data Record");
    const nlohmann::json head = {
        {{"s", "Record"}},     {{"s", "Time"}},    {{"s", "TEMP(\u2109)"}}, {{"s", "HUMI(%RH)"}},
        {{"s", "DP(\u2109)"}}, {{"s", "AP(hPa)"}}, {{"s", "CO2(PPM)"}},     {{"s", "Altitude(m)"}}};
    EXPECT_EQ(data["rows"][0], head);
    ASSERT_EQ(data["rows"].size(), 1u + 3u + 3u);
    for (size_t r = 0; r < 6; ++r) {
        const auto& row = data["rows"][r + 1];
        for (size_t c = 0; c < 8; ++c) {
            const std::string text = table.CellText(r, c);
            if (c == 1) {
                EXPECT_EQ(row[c], (nlohmann::json{{"s", text}})) << r;
            } else if (text.empty()) {
                EXPECT_TRUE(row[c].is_null()) << r << "," << c;
            } else {
                EXPECT_EQ(row[c], (nlohmann::json{{"n", std::stod(text)}})) << r << "," << c;
            }
        }
    }
    // Numbered within the range; Fahrenheit values of 21.5, 19 and 25 degrees Celsius.
    EXPECT_EQ(data["rows"][1][0], (nlohmann::json{{"n", 1.0}}));
    EXPECT_EQ(data["rows"][1][2], (nlohmann::json{{"n", 70.7}}));
    EXPECT_EQ(data["rows"][4][1], (nlohmann::json{{"s", "Max"}}));
    EXPECT_EQ(data["rows"][4][2], (nlohmann::json{{"n", 77.0}}));
    EXPECT_EQ(data["rows"][5][1], (nlohmann::json{{"s", "Min"}}));
    EXPECT_EQ(data["rows"][5][2], (nlohmann::json{{"n", 66.2}}));
    EXPECT_EQ(data["rows"][6][1], (nlohmann::json{{"s", "Avg"}}));

    const auto& params = doc["sheets"][1];
    EXPECT_EQ(params["name"], "Parameters");
    EXPECT_EQ(params["rows"][0],
              (nlohmann::json{{{"s", "Record Parameters"}}, {{"s", "Content"}}}));
    bool foundName = false;
    for (const auto& row : params["rows"])
        foundName |= row.size() == 2 && row[1] == nlohmann::json{{"s", "O'Hara]"}};
    EXPECT_TRUE(foundName) << params.dump();
}

TEST_F(ExportRecordsTest, TextFileHoldsTheRangeAfterTheParameters) {
    const auto times = table.Times();
    table.Fill({times[4], -1});
    const std::string path = dir.File("range.txt");
    ASSERT_TRUE(ExportToPath(path, ViewLists(table, recording)));
    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(bytes.substr(0, 2), kTextMagic);
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                      (static_cast<uint8_t>(bytes[i + 1]) << 8));
    std::vector<std::u16string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find(u"\r\n", at);
        ASSERT_NE(end, std::u16string::npos) << "every line ends in CR LF";
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    const size_t params = ParamRowsForKind(8).size();
    ASSERT_EQ(lines.size(), params + 1 + 2 + 3);
    EXPECT_EQ(lines[params],
              u"\"Record\",\"Time\",\"TEMP(\u2109)\",\"HUMI(%RH)\",\"DP(\u2109)\",\"AP(hPa)\","
              u"\"CO2(PPM)\",\"Altitude(m)\"");
    EXPECT_EQ(lines[params + 1].substr(0, 2), u"1,");
    EXPECT_EQ(lines[params + 2].substr(0, 2), u"2,");
    EXPECT_EQ(lines[params + 3].substr(0, 5), u",Max,");
    EXPECT_EQ(lines[params + 4].substr(0, 5), u",Min,");
    EXPECT_EQ(lines[params + 5].substr(0, 5), u",Avg,");
}

} // namespace
} // namespace velmora
