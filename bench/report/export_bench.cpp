// Exporting the Record view of the largest kind 6 recording (32512 rows): the sheets taken
// from the record table, then the Excel 97-2003 workbook, the text file and the Office Open
// XML workbook written to disk; and the workbook's stream alone.
#include "model/recording_fixture.h"
#include "report/biff_workbook.h"
#include "report/export_records.h"
#include "report/record_table.h"

#include "model/record_set.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

using namespace velmora;

constexpr size_t kRows = 32512;

struct LoadedTable {
    RecordSet set;
    report::RecordTable table;
    LoadedTable() {
        auto raw = testing::PatternRecording(6, kRows);
        DecodeRecording(*raw, set, 6);
        table.Load(set);
    }
};

LoadedTable& Loaded() {
    static LoadedTable loaded;
    return loaded;
}

// The temporary folder on disk, or with `inMemory` a memory file system where one exists
// (/dev/shm), to tell the work of the export from the disk's flush.
std::string BenchPath(const char* name, bool inMemory = false) {
    const std::filesystem::path folder = inMemory && std::filesystem::is_directory("/dev/shm")
                                             ? std::filesystem::path("/dev/shm")
                                             : std::filesystem::temp_directory_path();
    return (folder / ("velmora-bench-" + std::to_string(::getpid()) + "-" + name)).string();
}

using Exporter = bool (*)(const std::string&, const ExportLists&);

void RunExport(benchmark::State& state, Exporter exporter, const char* name,
               bool inMemory = false) {
    LoadedTable& loaded = Loaded();
    const std::string path = BenchPath(name, inMemory);
    for (auto _ : state) {
        if (!exporter(path, ViewLists(loaded.table, loaded.set)))
            state.SkipWithError("export failed");
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

void BM_ExportWorkbook(benchmark::State& state) {
    RunExport(state, &ExportWorkbook, "export.xls");
}
void BM_ExportWorkbookToMemoryFileSystem(benchmark::State& state) {
    RunExport(state, &ExportWorkbook, "export.xls", true);
}
void BM_ExportText(benchmark::State& state) {
    RunExport(state, &ExportText, "export.txt");
}
void BM_ExportXmlWorkbook(benchmark::State& state) {
    RunExport(state, &ExportXmlWorkbook, "export.xlsx");
}

void BM_SheetsFromTable(benchmark::State& state) {
    LoadedTable& loaded = Loaded();
    for (auto _ : state)
        benchmark::DoNotOptimize(RecordListSheet(loaded.table));
}

void BM_WorkbookStream(benchmark::State& state) {
    LoadedTable& loaded = Loaded();
    const ExportLists lists = ViewLists(loaded.table, loaded.set);
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildBiffWorkbook(lists.sheets));
}

BENCHMARK(BM_ExportWorkbook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportWorkbookToMemoryFileSystem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportXmlWorkbook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetsFromTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkbookStream)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
