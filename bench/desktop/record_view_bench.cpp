// The Record view's share of the desktop program's start with the largest recording: a kind 6
// recording of 32512 rows handed to the view, and the view's first picture (list, chart and
// form), off-screen at the program's default size. The load itself draws nothing; the chart's
// picture is drawn once, when the view is painted. bench/end_to_end times the whole start.
#include "data_view.h"

#include "link/frame_state.h"
#include "model/instrument_state.h"
#include "model/record_buffer.h"
#include "model/record_set.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace velmora;

constexpr size_t kLargestKind6 = 32512;

// A kind 6 recording with every slot moving, one row every 10 seconds.
RecordSet LargestRecording() {
    RecordSet set;
    set.kind = 6;
    ParamBlock p;
    p.setU32(param_offset::startTime, 1765000000);
    p.setU8(param_offset::recordInterval, 10);
    p.setU16(param_offset::tempLowLimit, 300);
    p.setU16(param_offset::tempHighLimit, 900);
    p.setU16(param_offset::humiLowLimit, 200);
    p.setU16(param_offset::humiHighLimit, 800);
    p.setTestRecords(static_cast<uint16_t>(kLargestKind6));
    std::copy(p.bytes.begin(), p.bytes.end(), set.header.begin() + kHeaderParamsOffset);
    set.rows.resize(kLargestKind6);
    for (size_t i = 0; i < kLargestKind6; ++i) {
        auto& s = set.rows[i].slot;
        const float w = static_cast<float>(i % 720) / 720.0f;
        s[kSlotTemperature] = 18.0f + 6.0f * w;
        s[kSlotHumidity] = 35.0f + 20.0f * w;
        s[kSlotPressure] = 1005.0f + static_cast<float>(i % 13);
        s[kSlotNoise] = 40.0f + static_cast<float>(i % 300) / 10.0f;
    }
    return set;
}

struct ShownView {
    FrameState frame;
    InstrumentState instrument;
    std::unique_ptr<CDataView> view;

    ShownView() : view(std::make_unique<CDataView>(frame, instrument)) {
        view->resize(1000, 700);
        view->show();
        QApplication::processEvents();
        frame.recordSet = LargestRecording();
        frame.recordLoaded = true;
    }
};

// Handing the recording over: the table, the list's rows and the chart's samples.
void BM_LoadLargestRecording(benchmark::State& state) {
    ShownView shown;
    for (auto _ : state) {
        shown.view->LoadRecording(shown.frame.recordSet);
    }
}
BENCHMARK(BM_LoadLargestRecording)->Unit(benchmark::kMillisecond);

// The load and the view's first picture after it, as the program's first window shows it.
void BM_LoadAndFirstPicture(benchmark::State& state) {
    ShownView shown;
    for (auto _ : state) {
        shown.view->LoadRecording(shown.frame.recordSet);
        const QPixmap picture = shown.view->grab();
        benchmark::DoNotOptimize(picture.cacheKey());
    }
}
BENCHMARK(BM_LoadAndFirstPicture)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Off-screen unless a platform is asked for.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
