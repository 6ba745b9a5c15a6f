// The live trace at its bound, a week of readings a second (604800 entries of five channels):
// appending one reading, and reducing a window of it to the chart's columns.
#include "report/live_feed.h"
#include "report/live_trace.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace velmora;
using namespace velmora::report;

constexpr int64_t kStart = 1765800000;

LiveReading ReadingAt(int64_t second) {
    const double s = static_cast<double>(second);
    LiveReading r;
    r.time = kStart + second;
    r.temperature = 22.5 + 1.2 * std::sin(s / 900.0);
    r.humidity = 45.0 - 4.0 * std::sin(s / 900.0);
    r.dewPoint = 10.0 + std::sin(s / 700.0);
    r.pressure = 1013.0 + 2.0 * std::sin(s / 3600.0);
    r.co2 = 650.0 + 120.0 * std::sin(s / 1200.0);
    r.records = 100;
    return r;
}

// A full week, with a five-minute gap every day.
const LiveTrace& Week() {
    static const LiveTrace trace = [] {
        LiveTrace t;
        for (int64_t i = 0; i < static_cast<int64_t>(kLiveTraceCapacity); ++i) {
            if (i % 86400 == 43200)
                t.AppendGap(kStart + i);
            else if (i % 86400 > 43200 && i % 86400 < 43500)
                continue;
            t.Append(ReadingAt(i));
        }
        return t;
    }();
    return trace;
}

void BM_AppendToFullTrace(benchmark::State& state) {
    LiveTrace trace = Week();
    int64_t i = static_cast<int64_t>(kLiveTraceCapacity);
    for (auto _ : state) {
        benchmark::DoNotOptimize(trace.Append(ReadingAt(i++)));
    }
}

// The feed of a 900-pixel plot (300 columns of three samples) for each window.
void BM_ReduceWeek(benchmark::State& state) {
    const LiveTrace& trace = Week();
    const auto window = static_cast<LiveWindow>(state.range(0));
    const auto span = WindowSpan(trace, window, std::nullopt);
    LogUnits units;
    units.fahrenheit = true;
    for (auto _ : state) {
        LiveFeed feed = ReduceLiveTrace(trace, *span, 300, units);
        benchmark::DoNotOptimize(feed.values[0].data());
    }
    state.SetLabel(std::string(kLiveWindowItems[static_cast<size_t>(state.range(0))]));
}

} // namespace

BENCHMARK(BM_AppendToFullTrace)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_ReduceWeek)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
