// Loading a recording into the Record view's table: rows, statistics and chart feed in one
// fill, and the per-row work of the list model (the cells of the rows on screen, and for
// comparison every cell of every row).
#include "model/device_kind.h"
#include "model/record_set.h"
#include "report/chart_feed.h"
#include "report/record_table.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

namespace {

using namespace velmora;

// A plausible decoded recording of the kind: the largest kind 6 count, a day of kind 8.
RecordSet MakeRecording(int kind, size_t rows) {
    RecordSet set;
    set.kind = kind;
    ParamBlock p;
    p.setU32(param_offset::startTime, 1765000000); // wall clock for kinds 6 to 8
    p.setU8(param_offset::recordInterval, 10);
    p.setU8(param_offset::unitFlags, 0x00);
    p.setU16(param_offset::tempLowLimit, 300);
    p.setU16(param_offset::tempHighLimit, 900);
    p.setU16(param_offset::humiLowLimit, 200);
    p.setU16(param_offset::humiHighLimit, 800);
    p.setU16(param_offset::co2Limit, 1500);
    p.setTestRecords(static_cast<uint16_t>(rows));
    std::copy(p.bytes.begin(), p.bytes.end(), set.header.begin() + kHeaderParamsOffset);
    set.rows.resize(rows);
    for (size_t i = 0; i < rows; ++i) {
        auto& s = set.rows[i].slot;
        const float w = static_cast<float>(i % 720) / 720.0f;
        s[kSlotTemperature] = 18.0f + 6.0f * w;
        s[kSlotHumidity] = 35.0f + 20.0f * w;
        s[kSlotPressure] = 1005.0f + static_cast<float>(i % 13);
        s[kSlotNoise] = 40.0f + static_cast<float>(i % 300) / 10.0f;
        s[kSlotCo2] = 420.0f + static_cast<float>(i % 900);
    }
    return set;
}

void UseZone() {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
}

// LoadRecording's table part: columns, every row's time and values, statistics, chart feed,
// and the y grid handed to the chart.
void BM_LoadRecording(benchmark::State& state) {
    UseZone();
    const int kind = static_cast<int>(state.range(0));
    const RecordSet set = MakeRecording(kind, static_cast<size_t>(state.range(1)));
    report::RecordTable table;
    for (auto _ : state) {
        table.Load(set);
        const report::YGrid grid =
            report::ApplyYGrid(table.chart().scales, 10, report::ChannelListOf(kind));
        benchmark::DoNotOptimize(grid);
        benchmark::DoNotOptimize(table.chart().samples);
    }
    state.counters["rows"] = static_cast<double>(table.rowCount());
}

// What the list model does when the list first shows: the row count, the headers and the
// cells of one screen of rows (40), the last data rows and the summary rows.
void BM_LoadAndFirstScreen(benchmark::State& state) {
    UseZone();
    const int kind = static_cast<int>(state.range(0));
    const RecordSet set = MakeRecording(kind, static_cast<size_t>(state.range(1)));
    report::RecordTable table;
    for (auto _ : state) {
        table.Load(set);
        size_t chars = 0;
        for (size_t c = 0; c < table.columnCount(); ++c)
            chars += table.HeaderText(c).size();
        const size_t rows = table.rowCount();
        for (size_t r = rows > 40 ? rows - 40 : 0; r < rows; ++r)
            for (size_t c = 0; c < table.columnCount(); ++c)
                chars += table.CellText(r, c).size();
        benchmark::DoNotOptimize(chars);
    }
}

// Every cell text of every row, as an export or a model that copied all texts would.
void BM_AllCellTexts(benchmark::State& state) {
    UseZone();
    const int kind = static_cast<int>(state.range(0));
    const RecordSet set = MakeRecording(kind, static_cast<size_t>(state.range(1)));
    report::RecordTable table;
    table.Load(set);
    for (auto _ : state) {
        size_t chars = 0;
        for (size_t r = 0; r < table.rowCount(); ++r)
            for (size_t c = 0; c < table.columnCount(); ++c)
                chars += table.CellText(r, c).size();
        benchmark::DoNotOptimize(chars);
    }
}

BENCHMARK(BM_LoadRecording)->Args({6, 32512})->Args({8, 9144})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndFirstScreen)->Args({6, 32512})->Args({8, 9144})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllCellTexts)->Args({6, 32512})->Args({8, 9144})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
