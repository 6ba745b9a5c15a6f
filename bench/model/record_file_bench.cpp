// Reading and decoding the largest record file of each kind, as opening a recording does.
#include "model/device_kind.h"
#include "model/record_file.h"
#include "model/record_set.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

using namespace velmora;

std::string LargestFile(int kind) {
    const auto format = FormatOfKind(kind);
    const std::string path =
        (std::filesystem::temp_directory_path() /
         ("velmora-bench-" + std::to_string(::getpid()) + "-kind" + std::to_string(kind) + ".VRec"))
            .string();
    auto raw = MakeRecordBuffer();
    ParamBlock p;
    p.setU32(param_offset::startTime, 1700000000);
    p.setU8(param_offset::recordInterval, 10);
    p.setTestRecords(static_cast<uint16_t>(format->maxCount));
    raw->setParams(p);
    const size_t bytes = format->maxCount * static_cast<size_t>(BytesPerSample(kind));
    for (size_t i = 0; i < bytes; ++i)
        raw->bytes[kRecordHeaderSize + i] = static_cast<uint8_t>(i * 31 + 7);
    raw->length = kRecordHeaderSize + bytes;
    WriteRecordFile(kind, *raw, path);
    return path;
}

void BM_ReadAndDecodeLargestFile(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const std::string path = LargestFile(kind);
    auto raw = MakeRecordBuffer();
    RecordSet set;
    for (auto _ : state) {
        const int fileKind = ReadRecordFile(*raw, path);
        DecodeRecording(*raw, set, fileKind);
        benchmark::DoNotOptimize(set.rows.data());
    }
    state.counters["rows"] = static_cast<double>(set.rowCount());
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadAndDecodeLargestFile)->DenseRange(1, 8)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
