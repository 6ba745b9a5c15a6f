// The range rules of "Browse" and the rows a range selects.
#include "record_fixture.h"
#include "report/record_table.h"

#include <gtest/gtest.h>

namespace velmora::report {
namespace {

using testing::Local;
using testing::MakeParams;
using testing::MakeSet;
using testing::Row;

class RecordRangeTest : public ::testing::Test {
protected:
    void SetUp() override { testing::UseBerlinTime(); }
};

TEST_F(RecordRangeTest, MonthsBackRollOverTheCalendar) {
    struct Case {
        int64_t now;
        int months;
        int64_t from;
    };
    const Case cases[] = {
        {Local(2025, 3, 31, 10, 15, 5), 1, Local(2025, 3, 3, 10, 15, 5)}, // 31 February
        {Local(2024, 3, 31, 10, 15, 5), 1, Local(2024, 3, 2, 10, 15, 5)}, // leap year
        {Local(2025, 1, 15, 8, 30), 1, Local(2024, 12, 15, 8, 30)},
        {Local(2025, 3, 15, 12), 12, Local(2024, 3, 15, 12)},
        {Local(2025, 3, 15, 12), 30, Local(2022, 9, 15, 12)},
        // Summer time now, winter time then: the same local time of day.
        {Local(2025, 7, 1, 9), 6, Local(2025, 1, 1, 9)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MonthsBefore(c.now, c.months), c.from) << c.now << " " << c.months;
        const BrowseResult r = ApplyBrowse({RangeMode::Months, 1, c.months, 0, 0}, c.now);
        EXPECT_EQ(r.range, (RecordRange{c.from, c.now}));
        EXPECT_EQ(r.fromPicker, c.from);
        EXPECT_EQ(r.toPicker, c.now);
    }
}

TEST_F(RecordRangeTest, RangesAndTheirTexts) {
    const int64_t now = Local(2025, 3, 31, 10, 15, 5);
    const int64_t picker1 = Local(2026, 1, 10, 17, 45);
    const int64_t picker2 = Local(2026, 1, 12, 3, 0);
    struct Case {
        BrowseRequest request;
        RecordRange range;
        const char* text;
        int64_t fromPicker, toPicker;
    };
    const Case cases[] = {
        {{RangeMode::Days, 2, 1, picker1, picker2},
         {now - 2 * 86400, now},
         "Current date[31/03/2025],forward 2 days",
         now - 2 * 86400,
         now},
        {{RangeMode::Months, 1, 3, picker1, picker2},
         {Local(2024, 12, 31, 10, 15, 5), now},
         "Current date[31/03/2025],forward 3 months",
         Local(2024, 12, 31, 10, 15, 5),
         now},
        {{RangeMode::FromTo, 1, 1, picker1, picker1},
         {Local(2026, 1, 10), Local(2026, 1, 10, 23, 59, 59)},
         "Date from[10/01/2026] to [10/01/2026]",
         picker1,
         picker1},
        {{RangeMode::FromTo, 1, 1, picker1, picker2},
         {Local(2026, 1, 10), Local(2026, 1, 12, 23, 59, 59)},
         "Date from[10/01/2026] to [12/01/2026]",
         picker1,
         picker2},
        {{RangeMode::All, 1, 1, picker1, picker2}, {-1, -1}, "All", picker1, picker2},
    };
    for (const Case& c : cases) {
        const BrowseResult r = ApplyBrowse(c.request, now);
        EXPECT_EQ(r.range, c.range) << c.text;
        EXPECT_EQ(r.rangeText, c.text);
        EXPECT_EQ(r.fromPicker, c.fromPicker) << c.text;
        EXPECT_EQ(r.toPicker, c.toPicker) << c.text;
    }
}

// Three days of hourly records of a calendar-clock kind, starting 09/01/2026 00:00.
RecordSet ThreeDays() {
    std::vector<SampleRow> rows;
    for (int i = 0; i < 72; ++i)
        rows.push_back(Row({static_cast<float>(i % 24), 40}));
    return MakeSet(1, MakeParams(static_cast<uint32_t>(Local(2026, 1, 9)), 1, 0, {}, 2), rows);
}

TEST_F(RecordRangeTest, OneDayFromToSelectsThatWholeDay) {
    const RecordSet set = ThreeDays();
    RecordTable t;
    t.Load(set);
    EXPECT_EQ(t.shownCount(), 72);
    const int64_t day = Local(2026, 1, 10, 12);
    t.Browse({RangeMode::FromTo, 1, 1, day, day}, Local(2026, 2, 1));
    ASSERT_EQ(t.shownCount(), 24);
    EXPECT_EQ(t.CellText(0, 0), "1");
    EXPECT_EQ(t.CellText(0, 1), "10/01/26 00:00:00");
    EXPECT_EQ(t.CellText(23, 1), "10/01/26 23:00:00");
    EXPECT_EQ(t.rowCount(), 27u);
    EXPECT_EQ(t.CellText(24, 1), "Max");
    EXPECT_EQ(t.CellText(24, 2), "23");
    // "To Row" positions count within the range.
    EXPECT_EQ(t.MaximumRow(0), 23);
    EXPECT_EQ(t.SummaryText(),
              "SN: Test Name:  Total Records:72 Browse:Date from[10/01/2026] to [10/01/2026] "
              "Records:24");
    // A new load returns to the whole recording.
    t.Load(set);
    EXPECT_EQ(t.shownCount(), 72);
    EXPECT_EQ(t.rangeText(), "All");
}

TEST_F(RecordRangeTest, ARangeWithoutRecordsHasNoRowsAtAll) {
    const RecordSet set = ThreeDays();
    RecordTable t;
    t.Load(set);
    t.Browse({RangeMode::Days, 5, 1, 0, 0}, Local(2026, 3, 1));
    EXPECT_EQ(t.shownCount(), 0);
    EXPECT_EQ(t.rowCount(), 0u); // no summary rows either
    EXPECT_EQ(t.statisticsColumns(), 0u);
    EXPECT_EQ(t.MaximumRow(0), std::nullopt);
    EXPECT_EQ(t.chart().samples, 0);
    EXPECT_EQ(t.columnCount(), 5u);
    EXPECT_EQ(t.SummaryText(), "SN: Test Name:  Total Records:72 Browse:Current "
                               "date[01/03/2026],forward 5 days Records:0");
}

TEST_F(RecordRangeTest, TimesWrapAndCompareAsSigned32Bits) {
    // A calendar-clock recording whose times pass 2^31: the later rows are negative times,
    // before every lower bound.
    const RecordSet set =
        MakeSet(3, MakeParams(0x7FFFFFF0u, 10), {Row({1}), Row({2}), Row({3}), Row({4})});
    RecordTable t;
    t.Load(set);
    EXPECT_EQ(t.shownCount(), 4);
    t.Fill({0, -1});
    EXPECT_EQ(t.shownCount(), 2);
    t.Fill({-1, 0});
    EXPECT_EQ(t.shownCount(), 2);
    EXPECT_EQ(t.CellText(0, 2), "3.0");
}

} // namespace
} // namespace velmora::report
