// Columns, headers and cell texts of the record table by kind and unit.
#include "record_fixture.h"
#include "report/record_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::report {
namespace {

using testing::Local;
using testing::MakeParams;
using testing::MakeSet;
using testing::Row;

std::vector<std::string> Headers(const RecordTable& t) {
    std::vector<std::string> out;
    for (size_t c = 0; c < t.columnCount(); ++c)
        out.push_back(t.HeaderText(c));
    return out;
}

std::vector<std::string> RowTexts(const RecordTable& t, size_t row) {
    std::vector<std::string> out;
    for (size_t c = 0; c < t.columnCount(); ++c)
        out.push_back(t.CellText(row, c));
    return out;
}

class RecordColumns : public ::testing::Test {
protected:
    void SetUp() override { testing::UseBerlinTime(); }
};

TEST_F(RecordColumns, HeadersByKindAndUnits) {
    struct Case {
        int kind;
        uint8_t unitFlags;
        std::vector<std::string> headers;
    };
    const std::vector<Case> cases{
        {1, 0x00, {"Record", "Time", "TEMP(℃)", "HUMI(%RH)", "DP(℃)"}},
        {3, 0x01, {"Record", "Time", "TEMP(℉)"}},
        {4, 0x30, {"Record", "Time", "TEMP(℃)", "HUMI(%RH)", "DP(℃)", "AP(mbar)"}},
        {4, 0x20, {"Record", "Time", "TEMP(℃)", "HUMI(%RH)", "DP(℃)", "AP(psi)"}},
        {5,
         0x00,
         {"Record", "Time", "TEMP(℃)", "HUMI(%RH)", "DP(℃)", "AP(kPa)", "DiffP", "Noise(dB)",
          "CO2(PPM)"}},
        {6, 0x00, {"Record", "Time", "Noise(dB)"}},
        {7, 0x01, {"Record", "Time", "TEMP(℉)", "HUMI(%RH)", "DP(℉)", "CO2(PPM)"}},
        {8,
         0x21,
         {"Record", "Time", "TEMP(℉)", "HUMI(%RH)", "DP(℉)", "AP(inHg)", "CO2(PPM)",
          "Altitude(m)"}},
    };
    for (const Case& c : cases) {
        const RecordSet set =
            MakeSet(c.kind, MakeParams(1000000, 10, c.unitFlags), {Row({20, 50, 1013})});
        RecordTable t;
        t.Load(set);
        EXPECT_EQ(Headers(t), c.headers) << "kind " << c.kind;
    }
}

TEST_F(RecordColumns, HeadersKeepTheLastUnitsWhenAFillHasNoRecords) {
    const RecordSet fahrenheit = MakeSet(8, MakeParams(1000000, 10, 0x11), {Row({20, 50, 1013})});
    const RecordSet empty = MakeSet(8, MakeParams(1000000, 10, 0x00), {});
    RecordTable t;
    t.Load(fahrenheit);
    t.Load(empty);
    EXPECT_EQ(t.HeaderText(2), "TEMP(℉)");
    EXPECT_EQ(t.HeaderText(5), "AP(kPa)");
    EXPECT_EQ(t.rowCount(), 0u);
    EXPECT_EQ(t.SummaryText(), "SN: Test Name:  Total Records:0 Browse:All Records:0");
}

TEST_F(RecordColumns, CellTextsOfEachKind) {
    struct Case {
        const char* what;
        int kind;
        uint8_t unitFlags;
        SampleRow row;
        std::vector<std::string> cells; // after "Record" and "Time"
    };
    const std::vector<Case> cases{
        {"kind 8 Celsius hPa",
         8,
         0x00,
         Row({20, 50, 1013, 0, 0, 0, 412}),
         {"20.0", "50.0", "9.3", "1013", "412", "2.1"}},
        // The dew point comes from the Celsius temperature, then converts.
        {"kind 8 Fahrenheit kPa",
         8,
         0x11,
         Row({20, 50, 1013, 0, 0, 0, 412}),
         {"68.0", "50.0", "48.7", "101.3", "412", "2.1"}},
        {"kind 8 inHg, 900 hPa",
         8,
         0x20,
         Row({-5.5f, 35, 900, 0, 0, 0, 5000}),
         {"-5.5", "35.0", "-18.5", "26.58", "5000", "988.6"}},
        // Kind 5: differential pressure converted like the pressure, slot 4 and slot 5.
        {"kind 5 psi",
         5,
         0x10,
         Row({20, 50, 1013, 1.25f, 12.3f, 0.1234f}),
         {"20.0", "50.0", "9.3", "14.69", "0.02", "12.3", "0.123"}},
        {"kind 6 noise", 6, 0x00, Row({0, 0, 0, 0, 65.4f}), {"65.4"}},
        {"kind 7 CO2 with %g",
         7,
         0x00,
         Row({25, 60, 0, 0, 0, 0, 65535}),
         {"25.0", "60.0", "16.7", "65535"}},
        {"kind 4 pressure index 3 is mbar",
         4,
         0x30,
         Row({20, 50, 1013.4f}),
         {"20.0", "50.0", "9.3", "1013"}},
        {"kind 3 Fahrenheit", 3, 0x01, Row({-40}), {"-40.0"}},
    };
    for (const Case& c : cases) {
        const RecordSet set = MakeSet(c.kind, MakeParams(1743415200, 10, c.unitFlags), {c.row});
        RecordTable t;
        t.Load(set);
        ASSERT_EQ(t.shownCount(), 1) << c.what;
        std::vector<std::string> cells = RowTexts(t, 0);
        EXPECT_EQ(cells[0], "1") << c.what;
        cells.erase(cells.begin(), cells.begin() + 2);
        EXPECT_EQ(cells, c.cells) << c.what;
    }
}

TEST_F(RecordColumns, RowTimesFollowTheKindsClock) {
    // Kinds 1 to 5 keep calendar seconds, 6 to 8 the local wall clock counted as if it were
    // UTC; both show the same local time here. Minutes as interval unit.
    const uint32_t wall = 1743422400; // 31/03/2025 12:00:00 as wall-clock seconds
    const auto calendar = static_cast<uint32_t>(Local(2025, 3, 31, 12));
    for (auto [kind, start] : {std::pair{3, calendar}, std::pair{8, wall}, std::pair{6, wall}}) {
        const RecordSet set = MakeSet(kind, MakeParams(start, 90, 0, {}, 1),
                                      {Row({20, 50, 1000}), Row({21, 50, 1000})});
        RecordTable t;
        t.Load(set);
        EXPECT_EQ(t.CellText(0, 1), "31/03/25 12:00:00") << kind;
        EXPECT_EQ(t.CellText(1, 1), "31/03/25 13:30:00") << kind;
        EXPECT_EQ(t.RowTime(1), Local(2025, 3, 31, 13, 30)) << kind;
    }
}

TEST_F(RecordColumns, CellNumbersForTheWorkbook) {
    const RecordSet set =
        MakeSet(8, MakeParams(1743422400, 10),
                {Row({20, 0, 1013, 0, 0, 0, 400}), Row({22, 50, 1013, 0, 0, 0, 500})});
    RecordTable t;
    t.Load(set);
    EXPECT_EQ(t.CellNumber(1, 0), 2.0);
    EXPECT_EQ(t.CellNumber(1, 1), std::nullopt); // the time is text
    EXPECT_FLOAT_EQ(*t.CellNumber(1, 2), 22.0f);
    EXPECT_EQ(t.CellNumber(0, 4), std::nullopt);  // dew point at 0 %RH is not a number
    EXPECT_FLOAT_EQ(*t.CellNumber(2, 6), 500.0f); // "Max" of CO2
    EXPECT_EQ(t.CellNumber(2, 0), std::nullopt);
    EXPECT_EQ(t.CellText(99, 0), "");
    EXPECT_EQ(t.CellText(0, 99), "");
}

} // namespace
} // namespace velmora::report
