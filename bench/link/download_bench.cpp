// A whole kind 8 download of 9144 samples through the simulated instrument: confirmation,
// header, 1143 paced packets, save and decode. The pacing delays are recorded by the manual
// clock instead of slept, so the figure is the tool's own work.
#include "link/instrument_link.h"
#include "link/manual_link_clock.h"
#include "link/sim/simulated_device_api.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

using namespace velmora;

// Ports that answer OK and save to one path, and do nothing else.
class QuietPorts final : public MessagePort,
                         public OperatorDialogs,
                         public MeterViewPort,
                         public RecordViewPort,
                         public ProgressPort,
                         public FramePort {
public:
    explicit QuietPorts(std::string path) : path_(std::move(path)) {}
    LinkPorts ports() { return LinkPorts{*this, *this, *this, *this, *this, *this}; }

    void ShowMessage(MessageKind, const std::string&) override {}
    bool AskOkCancel(const std::string&) override { return true; }
    int ChooseDevice(const std::vector<std::string>&, int preselected) override {
        return preselected;
    }
    bool EditParameters(ParamBlock&, int) override { return false; }
    std::optional<std::string> AskSavePath(const std::string&) override { return path_; }
    bool MeterViewExists() override { return true; }
    void ShowParams(ParamList, const ParamText&, int) override {}
    void UpdataControl() override {}
    void RefreshDisp() override {}
    void InvalidateWithErase() override {}
    bool RecordViewExists() override { return true; }
    void LoadRecording(const RecordSet& set) override { rows = set.rowCount(); }
    void CenterOverFrame() override {}
    void SetLineCount(int) override {}
    void SetLine(int, std::string_view) override {}
    void BeginWait(int) override {}
    void Show() override {}
    void SetPosition(int) override {}
    void MarkFinished() override {}
    void EnableFrame(bool) override {}
    void StartTimer(int, int) override {}
    void KillTimer(int) override {}
    void PostCommand(int) override {}
    void SwitchView(int) override {}
    bool RecordViewActive() override { return true; }
    void SetStatusLamp() override {}
    void SetWaitCursor(bool) override {}
    void NoteRecordPath(const std::string&) override {}

    size_t rows = 0;

private:
    std::string path_;
};

void BM_DownloadKind8Recording(benchmark::State& st) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("velmora-bench-" + std::to_string(::getpid()) + ".VRec"))
                                 .string();
    ManualLinkClock clock;
    clock.KeepSleeps(false);
    sim::SimulatedDeviceApi api(clock);
    sim::InstrumentConfig config;
    config.keepReports = false;
    api.Attach(config);
    InstrumentState state;
    FrameState frame;
    QuietPorts ports(path);
    InstrumentLink link(api, clock, state, frame, ports.ports());
    if (!link.OnConnect()) {
        st.SkipWithError("no simulated instrument");
        return;
    }
    int64_t sleptMs = 0;
    for (auto _ : st) {
        clock.ClearSleeps();
        const bool ok = link.OnDataDownload() && link.OnRecvTestData();
        sleptMs = clock.totalSleptMs();
        if (!ok || ports.rows != 9144) {
            st.SkipWithError("download failed");
            break;
        }
    }
    st.counters["paced_ms"] = static_cast<double>(sleptMs);
    st.counters["samples"] = static_cast<double>(ports.rows);
    std::filesystem::remove(path);
}
BENCHMARK(BM_DownloadKind8Recording)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
