// One full render of eight visible channels with 65536 samples each into a 1600 x 900 image,
// and one cursor update (crosshair XOR and legend) on the same chart. Goals on the project's
// machine: a full render under 20 ms and a cursor update under 1 ms.
#include "controls/trend/trend_wave.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using velmora::trend::CTrendWave;
using velmora::trend::kMaxSamples;

std::unique_ptr<CTrendWave> MakeLargestChart(int penWidth, bool stacked) {
    auto w = std::make_unique<CTrendWave>();
    w->resize(1600, 900);
    w->EnableRefresh(false);
    const int types[8] = {3, 3, 3, 3, 3, 3, 3, 3};
    w->SetStorage(8, kMaxSamples, types);
    for (int c = 0; c < 8; ++c) {
        w->SelectChannel(c);
        w->SetChannelPen(penWidth, 0);
        w->SetChannelRange(c, -120.0f, 120.0f);
        for (int i = 0; i < kMaxSamples; ++i) {
            const double t = i / 900.0;
            w->SetSampleValue(
                i, static_cast<float>(100 * std::sin(t * (1 + c * 0.3)) + 8 * std::sin(i * 0.37)));
        }
    }
    for (int i = 0; i < kMaxSamples; ++i) {
        w->SetSampleX(i, i);
    }
    w->SetXRange(0, kMaxSamples - 1);
    w->SetXSpan(kMaxSamples); // every sample visible
    w->SetXTickStep(kMaxSamples / 10.0f);
    w->SetStacked(stacked);
    w->SetMarkerRadius(0);
    w->EnableRefresh(true);
    return w;
}

void FullRender(benchmark::State& state, int penWidth, bool stacked) {
    auto w = MakeLargestChart(penWidth, stacked);
    if (w->State().visibleCount != kMaxSamples) {
        state.SkipWithError("not every sample is visible");
        return;
    }
    for (auto _ : state) {
        w->Render();
        benchmark::DoNotOptimize(w->Image().constBits());
    }
}

void BM_FullRender(benchmark::State& state) {
    FullRender(state, 1, false);
}
void BM_FullRenderPenWidth2(benchmark::State& state) {
    FullRender(state, 2, false);
}
void BM_FullRenderStacked(benchmark::State& state) {
    FullRender(state, 1, true);
}

void SendMove(QWidget* w, int x, int y) {
    QMouseEvent e(QEvent::MouseMove, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                  Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// One cursor update per iteration: the mouse alternates between two columns far apart, so each
// move removes the old crosshair, draws the new one and redraws the legend.
void BM_CursorUpdate(benchmark::State& state) {
    auto w = MakeLargestChart(1, true);
    const auto& s = w->State();
    const int y = s.plotRect.top + s.plotHeight / 3;
    const int xs[2] = {s.plotRect.left + 37, s.plotRect.right - 41};
    int k = 0;
    for (auto _ : state) {
        SendMove(w.get(), xs[k], y);
        k ^= 1;
    }
    if (s.cursor.x < 0) {
        state.SkipWithError("no crosshair was drawn");
    }
}

// The pure hit test under a column at the right end of the largest window.
void BM_SampleUnderColumn(benchmark::State& state) {
    auto w = MakeLargestChart(1, false);
    const auto& s = w->State();
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.SampleUnderColumn(s.plotRect.right - 2));
    }
}

} // namespace

BENCHMARK(BM_FullRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRenderPenWidth2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRenderStacked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SampleUnderColumn)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
