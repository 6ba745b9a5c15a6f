// The Live view at its bound: a week of readings a second in its trace (604800 readings of five
// channels). One step of the view as the polling drives it: the reading appended, the window
// reduced to the chart's columns, the chart fed and rendered off-screen.
#include "controls/trend/trend_wave.h"
#include "link/manual_link_clock.h"
#include "link/sim/simulated_device_api.h"
#include "model/byte_order.h"
#include "report/live_feed.h"
#include "views/live/live_view.h"

#include <QApplication>
#include <QComboBox>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace velmora;

struct Rig {
    ManualLinkClock clock{0, 1765800000};
    sim::SimulatedDeviceApi bus{clock};
    InstrumentState state;
    HidLink link{bus, clock};
    std::unique_ptr<sim::SimulatedInstrument> meter;
    std::unique_ptr<live::CLiveView> view;

    Rig() {
        state.DeviceKind = 8;
        state.statusValid = true;
        state.statusLoaded = true;
        link.connected = true;
        meter = std::make_unique<sim::SimulatedInstrument>(clock, sim::InstrumentConfig{});
        view = std::make_unique<live::CLiveView>(state, link, clock);
        view->resize(1000, 560);
        view->show();
        view->UpdataControl(); // the instrument is known: readings go into the trace
        for (size_t i = 0; i < report::kLiveTraceCapacity; ++i)
            Poll();
    }
    // One second of polling: the status the instrument reports, handed to the view as the link
    // would.
    void Poll() {
        clock.Advance(1000);
        state.currentStatus = meter->StatusNow();
        view->RefreshDisp();
    }
};

Rig& TheRig() {
    static Rig rig;
    return rig;
}

void BM_LiveStep(benchmark::State& state) {
    Rig& rig = TheRig();
    rig.view->windowBox()->setCurrentIndex(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        rig.Poll();
        rig.view->RefreshChart();
    }
    state.SetLabel(std::string(report::kLiveWindowItems[static_cast<size_t>(state.range(0))]) +
                   ", " + std::to_string(rig.view->trace().size()) + " readings, " +
                   std::to_string(rig.view->chart()->State().sampleCount) + " chart samples");
}

} // namespace

BENCHMARK(BM_LiveStep)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TZ", "Europe/Berlin", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
