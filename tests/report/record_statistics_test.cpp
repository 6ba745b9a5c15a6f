// Max/Min/Avg of the value columns, the summary rows and "To Row".
#include "record_fixture.h"
#include "report/record_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace velmora::report {
namespace {

using testing::MakeParams;
using testing::MakeSet;
using testing::Row;

class RecordStatistics : public ::testing::Test {
protected:
    void SetUp() override { testing::UseBerlinTime(); }
};

TEST(SummaryText, ShortenedOneDecimal) {
    const std::pair<float, const char*> cases[] = {
        {25.0f, "25"},  {25.5f, "25.5"}, {100.0f, "100"},
        {-0.04f, "-0"}, {-2.5f, "-2.5"}, {-2.0f, "-2"},
        {0.0f, "0"},    {9.96f, "10"},   {std::numeric_limits<float>::quiet_NaN(), "nan"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatSummary(value), text) << value;
}

// Kind 3: one temperature column.
RecordSet Temperatures(const std::vector<float>& values, uint8_t unitFlags = 0) {
    std::vector<SampleRow> rows;
    for (float v : values)
        rows.push_back(Row({v}));
    return MakeSet(3, MakeParams(1000000, 10, unitFlags), rows);
}

TEST_F(RecordStatistics, SummaryRowsAndTheirRows) {
    struct Case {
        std::vector<float> values;
        uint8_t unitFlags;
        const char *max, *min, *avg;
        int maxRow, minRow;
    };
    const std::vector<Case> cases{
        // Ties go to the earlier row.
        {{5, 9, 9, 1, 1}, 0, "9", "1", "5", 1, 3},
        // All equal: both rows are 0.
        {{7.5f, 7.5f, 7.5f}, 0, "7.5", "7.5", "7.5", 0, 0},
        // A single row is its own Max, Min and Avg.
        {{-12.3f}, 0, "-12.3", "-12.3", "-12.3", 0, 0},
        // Negative averages keep their sign.
        {{-1, -4}, 0, "-1", "-4", "-2.5", 0, 1},
        {{-1, -3}, 0, "-1", "-3", "-2", 0, 1},
        // Values as printed in the display unit, before rounding: 20.04 C is 68.072 F.
        {{20.04f, 20.04f, 0}, 1, "68.1", "32", "56", 0, 2},
    };
    for (const Case& c : cases) {
        const RecordSet set = Temperatures(c.values, c.unitFlags);
        RecordTable t;
        t.Load(set);
        const size_t n = c.values.size();
        ASSERT_EQ(t.rowCount(), n + 3);
        EXPECT_EQ(t.rowKind(n), RowKind::Max);
        EXPECT_EQ(t.CellText(n, 0), "");
        EXPECT_EQ(t.CellText(n, 1), "Max");
        EXPECT_EQ(t.CellText(n + 1, 1), "Min");
        EXPECT_EQ(t.CellText(n + 2, 1), "Avg");
        EXPECT_EQ(t.CellText(n, 2), c.max) << c.values[0];
        EXPECT_EQ(t.CellText(n + 1, 2), c.min) << c.values[0];
        EXPECT_EQ(t.CellText(n + 2, 2), c.avg) << c.values[0];
        EXPECT_EQ(t.MaximumRow(0), c.maxRow) << c.values[0];
        EXPECT_EQ(t.MinimumRow(0), c.minRow) << c.values[0];
        EXPECT_EQ(t.MaximumRow(1), std::nullopt); // kind 3 has one value column
    }
}

TEST_F(RecordStatistics, StatisticsSeeEveryColumnOfKind8) {
    const RecordSet set =
        MakeSet(8, MakeParams(1000000, 10, 0x10),
                {Row({20, 40, 1000, 0, 0, 0, 800}), Row({24, 30, 1010, 0, 0, 0, 400}),
                 Row({22, 60, 990, 0, 0, 0, 600})});
    RecordTable t;
    t.Load(set);
    ASSERT_EQ(t.statisticsColumns(), 6u);
    const std::vector<int> maxRows{1, 2, 2, 1, 0, 2};
    const std::vector<int> minRows{0, 1, 1, 2, 1, 1};
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(t.MaximumRow(k), maxRows[k]) << k;
        EXPECT_EQ(t.MinimumRow(k), minRows[k]) << k;
    }
    // kPa: 100.0, 101.0, 99.0 -> average 100.
    EXPECT_EQ(t.CellText(3, 5), "101");
    EXPECT_EQ(t.CellText(5, 5), "100");
    EXPECT_EQ(t.CellText(5, 6), "600");
}

// The dew point at 0 %RH is not a number: its cell prints as printf prints it, and it enters
// no statistic.
TEST_F(RecordStatistics, NonFiniteValuesEnterNoStatistic) {
    const RecordSet set = MakeSet(7, MakeParams(1000000, 10),
                                  {Row({20, 0, 0, 0, 0, 0, 500}), Row({20, 50, 0, 0, 0, 0, 400}),
                                   Row({10, 0, 0, 0, 0, 0, 450}), Row({10, 50, 0, 0, 0, 0, 420})});
    RecordTable t;
    t.Load(set);
    EXPECT_NE(t.CellText(0, 4).find("nan"), std::string::npos);
    EXPECT_EQ(t.CellText(4, 4), "9.3"); // Max: 20 C at 50 %RH
    EXPECT_EQ(t.CellText(5, 4), "0.1"); // Min: 10 C at 50 %RH
    EXPECT_EQ(t.CellText(6, 4), "4.7"); // over the two finite values
    EXPECT_EQ(t.MaximumRow(2), 1);
    EXPECT_EQ(t.MinimumRow(2), 3);
    EXPECT_EQ(t.Stats(2).finiteCount, 2);
    EXPECT_EQ(t.CellText(6, 3), "25"); // humidity's average still over all four

    const RecordSet dry = MakeSet(7, MakeParams(1000000, 10),
                                  {Row({20, 0, 0, 0, 0, 0, 500}), Row({21, 0, 0, 0, 0, 0, 400})});
    t.Load(dry);
    for (size_t row = 2; row < 5; ++row)
        EXPECT_EQ(t.CellText(row, 4), "nan") << row;
    EXPECT_EQ(t.MaximumRow(2), std::nullopt);
    EXPECT_EQ(t.CellText(2, 2), "21");
}

} // namespace
} // namespace velmora::report
