// The Live view in the main frame on the simulated instrument, on a clock that only moves when
// told to: an hour of polling every second with a five-minute unplug, a unit change, following
// and looking back, Save Log, and a new connection.
#include "app/frame_commands.h"
#include "app/main_frame.h"
#include "app/view_title.h"

#include "link/command_ids.h"
#include "link/manual_link_clock.h"
#include "link/report_ids.h"
#include "link/sim/simulated_device_api.h"
#include "model/param_text.h"
#include "report/live_trace.h"
#include "support/file_bytes.h"
#include "support/recording_messages.h"
#include "support/scripted_frame_dialogs.h"
#include "trend_wave.h"
#include "views/live/live_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <unistd.h>

namespace velmora::app {
namespace {

namespace id = command_id;
using report::LiveChannel;

constexpr int64_t kSecondMs = 1000;
constexpr int64_t kMinuteMs = 60 * kSecondMs;

using ScriptedDialogs = testing::ScriptedFrameDialogs;
using testing::RecordingMessages;

// The Meter view's place: it hears the same messages and notes every reading the link brought,
// independently of the Live view.
class MeterWitness final : public QWidget, public MeterViewPort {
public:
    MeterWitness(InstrumentState& state, LinkClock& clock) : state_(state), clock_(clock) {}
    bool MeterViewExists() override { return true; }
    void ShowParams(ParamList, const ParamText&, int) override {}
    void UpdataControl() override {}
    void RefreshDisp() override {
        readings.push_back(LiveReadingFromStatus(state_.currentStatus, state_.DeviceKind,
                                                 clock_.NowCalendarSeconds()));
    }
    void InvalidateWithErase() override {}
    std::vector<LiveReading> readings;

private:
    InstrumentState& state_;
    LinkClock& clock_;
};

class Views final : public ViewFactory {
public:
    explicit Views(live::LiveViewDialogs dialogs) : dialogs_(std::move(dialogs)) {}
    HostedMeterView MakeMeterView(const ViewContext& c, const ViewHooks&) override {
        meter = new MeterWitness(c.state, c.clock);
        return {meter, meter};
    }
    HostedRecordView MakeRecordView(const ViewContext&, const ViewHooks&) override { return {}; }
    HostedLiveView MakeLiveView(const ViewContext& c, const ViewHooks&) override {
        view = new live::CLiveView(c.state, c.link, c.clock, dialogs_);
        return {view, view, [this] { view->BeforeConnect(); }, {}, {}};
    }
    MeterWitness* meter = nullptr;
    live::CLiveView* view = nullptr;

private:
    live::LiveViewDialogs dialogs_;
};

using testing::ReadBytes;

class LiveViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim::InstrumentConfig config;
        config.keepReports = false;
        config.storedRecords = 10;
        bus.Attach(config);
        bus.TakeEvents(); // attached before the frame exists: its arrival is not an event
        settings.EnAutoReadParam = 1;
        settings.ReadParamInterval = 1;
        frame = std::make_unique<CMainFrame>(FrameSetup{bus,
                                                        clock,
                                                        settings,
                                                        recent,
                                                        dir.path().toStdString(),
                                                        dir.path().toStdString() + "/REC",
                                                        &ui,
                                                        &dialogs,
                                                        &views,
                                                        {},
                                                        nullptr});
        frame->resize(1000, 700);
        frame->show();
        frame->OpenMeterView();
    }

    // The frame's poll timer for `ms` milliseconds, with the device events delivered.
    void Run(int64_t ms) {
        const int64_t end = clock.NowMs() + ms;
        while (clock.NowMs() < end) {
            clock.Advance(kPollTimerPeriodMs);
            for (const DeviceEvent& e : bus.TakeEvents())
                frame->OnDeviceEvent(e);
            frame->link().OnFrameTimer(kPollTimerId);
        }
    }

    std::string ExpectedCsv(const std::vector<LiveReading>& readings, const LogUnits& units) {
        const std::string serial = SerialNumberText(bus.instrument(0).currentParams);
        std::string csv = ReadingLogHeader(units) + "\n";
        for (const LiveReading& r : readings)
            csv += ReadingLogLine(r, serial, units) + "\n";
        return csv;
    }

    QTemporaryDir dir;
    ManualLinkClock clock{1'000'000};
    sim::SimulatedDeviceApi bus{clock};
    AppSettings settings;
    RecentFileList recent;
    RecordingMessages ui;
    ScriptedDialogs dialogs;
    std::vector<std::string> questions;
    bool answer = false;
    std::optional<std::string> savePath;
    std::vector<std::string> proposals;
    std::vector<std::string> errors;
    Views views{live::LiveViewDialogs{[this](const std::string& q) {
                                          questions.push_back(q);
                                          return answer;
                                      },
                                      [this](const std::string& initial) {
                                          proposals.push_back(initial);
                                          return savePath;
                                      },
                                      [this](const std::string& e) { errors.push_back(e); },
                                      {}}};
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(LiveViewTest, AnHourWithAnUnplugAUnitChangeAndSaveLog) {
    // At start the Live view exists with its tab hidden (it was not open at the last exit).
    ASSERT_NE(views.view, nullptr);
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(frame->mdiArea()->currentSubWindow(), frame->childFrame(kMeterViewIndex));
    frame->ExecuteCommand(id::kConnect);
    frame->ExecuteCommand(id::kShowLiveView);
    live::CLiveView* view = views.view;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(frame->mdiArea()->currentSubWindow(), frame->childFrame(kLiveViewIndex));
    EXPECT_EQ(frame->childFrame(kLiveViewIndex)->windowTitle(), QStringLiteral("Live"));
    ASSERT_NE(frame->action(id::kShowLiveView), nullptr);
    EXPECT_EQ(frame->action(id::kShowLiveView)->text(), QStringLiteral("&Live Trend"));
    // The view exists from the start (its tab hidden): every reading since Connect is there.
    const size_t before = 0;

    Run(20 * kMinuteMs);
    const int64_t unpluggedAt = clock.NowCalendarSeconds();
    bus.Unplug(0);
    Run(5 * kMinuteMs);
    bus.Plug(0);
    Run(15 * kMinuteMs);
    // Set Parameters changed the units to ℉ and kPa.
    bus.instrument(0).currentParams.setU8(param_offset::unitFlags, 0x11);
    Run(20 * kMinuteMs);

    const report::LiveTrace& trace = view->trace();
    const std::vector<LiveReading> seen(views.meter->readings.begin() +
                                            static_cast<std::ptrdiff_t>(before),
                                        views.meter->readings.end());
    // Every reading the polling brought, none invented: about 55 minutes of one a second.
    EXPECT_EQ(trace.readingCount(), seen.size());
    EXPECT_GT(seen.size(), 3250u);
    EXPECT_LT(seen.size(), 3320u);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Connected to the device: OK",
                                                    "Connected to the device: OK"}));

    // One gap, where the instrument was away; the re-plug continued the same trace.
    size_t gaps = 0, gapAt = 0;
    for (size_t i = 0; i < trace.size(); ++i)
        if (trace.IsGap(i)) {
            ++gaps;
            gapAt = i;
        }
    ASSERT_EQ(gaps, 1u);
    EXPECT_NEAR(static_cast<double>(trace.TimeAt(gapAt - 1)), static_cast<double>(unpluggedAt), 1);
    EXPECT_GE(trace.TimeAt(gapAt + 1) - trace.TimeAt(gapAt - 1), 5 * 60);
    EXPECT_EQ(trace.serial(), SerialNumberText(bus.instrument(0).currentParams));

    // The displayed units follow the instrument; the trace keeps base units.
    EXPECT_TRUE(view->units().fahrenheit);
    EXPECT_EQ(view->units().pressure.name, "kPa");
    EXPECT_NEAR(trace.ValueAt(LiveChannel::Temperature, trace.size() - 1), 22.5, 2.0);
    EXPECT_NEAR(trace.ValueAt(LiveChannel::Pressure, trace.size() - 1), 1013, 5);

    // "All": one line, stopped at the gap, in the displayed units.
    view->windowBox()->setCurrentIndex(static_cast<int>(report::LiveWindow::All));
    view->RefreshChart();
    const report::LiveFeed& feed = view->lastFeed();
    const std::vector<float>& temp = feed.values[static_cast<size_t>(LiveChannel::Temperature)];
    size_t stops = 0;
    for (size_t k = 1; k < temp.size(); ++k)
        if (std::isfinite(temp[k - 1]) && !std::isfinite(temp[k]))
            ++stops;
    EXPECT_EQ(stops, 1u);
    EXPECT_GT(feed.extent[0]->min, 60.0f);          // ℉
    EXPECT_NEAR(feed.extent[3]->max, 101.3f, 0.5f); // kPa
    const trend::CTrendWave& chart = *view->chart();
    EXPECT_EQ(chart.State().sampleCount, static_cast<int>(feed.times.size()));
    EXPECT_LE(chart.State().sampleCount, 65536);
    EXPECT_TRUE(chart.State().breakAtGaps);

    // Following, then looking back: the window stays put until "Follow" is ticked again.
    view->windowBox()->setCurrentIndex(static_cast<int>(report::LiveWindow::Last10Min));
    view->RefreshChart();
    EXPECT_EQ(view->lastFeed().span.to, *trace.LastTime());
    QScrollBar* bar = view->timeBar();
    ASSERT_TRUE(bar->isEnabled());
    EXPECT_EQ(bar->value(), bar->maximum());
    bar->setValue(bar->maximum() - 1800);
    EXPECT_FALSE(view->following());
    const report::LiveSpan back = view->lastFeed().span;
    EXPECT_EQ(back.to, *trace.LastTime() - 1800);
    Run(10 * kSecondMs);
    view->RefreshChart();
    EXPECT_EQ(view->lastFeed().span, back);
    view->followBox()->click();
    EXPECT_EQ(view->lastFeed().span.to, *trace.LastTime());

    // Save Log writes exactly the readings the polling brought, in the displayed units.
    const std::vector<LiveReading> all(views.meter->readings.begin() +
                                           static_cast<std::ptrdiff_t>(before),
                                       views.meter->readings.end());
    savePath = dir.filePath("live.csv").toStdString();
    ASSERT_TRUE(view->SaveLog());
    EXPECT_FALSE(view->unsaved());
    EXPECT_EQ(ReadBytes(*savePath), ExpectedCsv(all, view->units()));
    EXPECT_TRUE(errors.empty());

    // The picture, for a person to look at.
    QApplication::processEvents();
    view->grab().save(QStringLiteral(VELMORA_TEST_OUTPUT_DIR "/live_view_hour.png"));
}

TEST_F(LiveViewTest, NewConnectionAsksAboutAnUnsavedTraceAndStartsAnew) {
    frame->ExecuteCommand(id::kShowLiveView);
    live::CLiveView* view = views.view;
    ASSERT_NE(view, nullptr);
    frame->ExecuteCommand(id::kConnect);
    Run(2 * kMinuteMs);
    const size_t first = view->trace().readingCount();
    EXPECT_GT(first, 100u);
    EXPECT_TRUE(view->unsaved());

    frame->ExecuteCommand(id::kDisconnect);
    Run(10 * kSecondMs); // nothing comes while disconnected
    EXPECT_EQ(view->trace().readingCount(), first);
    EXPECT_TRUE(questions.empty());

    answer = true;
    savePath = dir.filePath("first.csv").toStdString();
    frame->ExecuteCommand(id::kConnect);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(ReadBytes(*savePath).size() > 100, true);
    Run(30 * kSecondMs);
    // A new trace: only the readings of the new connection.
    EXPECT_LE(view->trace().readingCount(), 32u);
    EXPECT_GE(view->trace().readingCount(), 29u);
    EXPECT_EQ(questions.size(), 1u);

    // Closing the Live tab hides it; "&Live Trend" brings the same view back.
    frame->childFrame(kLiveViewIndex)->close();
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), 1);
    frame->ExecuteCommand(id::kShowLiveView);
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(views.view, view);
    frame->StoreSettings();
    EXPECT_EQ(settings.live.open, 1);
}

// Without automatic refresh the operator's Refresh brings the readings; one that failed stops
// the line.
TEST_F(LiveViewTest, RefreshByHandAndAFailedQuery) {
    frame->frameState().EnAutoReadParam = false;
    frame->ExecuteCommand(id::kShowLiveView);
    live::CLiveView* view = views.view;
    frame->ExecuteCommand(id::kConnect);
    for (int i = 0; i < 3; ++i) {
        clock.Advance(kSecondMs);
        frame->ExecuteCommand(id::kRefreshQuery);
    }
    bus.instrument(0).FailTransfers(report_id::kStatus, 1);
    clock.Advance(kSecondMs);
    frame->ExecuteCommand(id::kRefreshQuery);
    EXPECT_FALSE(frame->state().statusValid);
    clock.Advance(kSecondMs);
    frame->ExecuteCommand(id::kRefreshQuery);
    const report::LiveTrace& trace = view->trace();
    ASSERT_EQ(trace.size(), 6u); // Connect's reading, three, the gap, one
    EXPECT_EQ(trace.readingCount(), 5u);
    EXPECT_TRUE(trace.IsGap(4));
}

TEST_F(LiveViewTest, LogToFileAppendsEveryReading) {
    frame->ExecuteCommand(id::kShowLiveView);
    live::CLiveView* view = views.view;
    savePath = dir.filePath("running.csv").toStdString();
    view->logBox()->click();
    ASSERT_TRUE(view->logBox()->isChecked());
    const size_t before = views.meter->readings.size();
    frame->ExecuteCommand(id::kConnect);
    Run(30 * kSecondMs);
    const std::vector<LiveReading> seen(views.meter->readings.begin() +
                                            static_cast<std::ptrdiff_t>(before),
                                        views.meter->readings.end());
    // The file took the units shown when it was opened (before any reading: °C and hPa).
    EXPECT_EQ(ReadBytes(*savePath), ExpectedCsv(seen, LogUnits{}));
    // Logged from the start: a new connection has nothing unsaved to ask about.
    frame->ExecuteCommand(id::kDisconnect);
    frame->ExecuteCommand(id::kConnect);
    EXPECT_TRUE(questions.empty());
    const live::LiveViewSettings s = view->Settings();
    EXPECT_TRUE(s.logToFile);
    EXPECT_EQ(s.logPath, *savePath);

    // A file that is not a log is refused and the box unticked.
    view->logBox()->click();
    EXPECT_FALSE(view->logBox()->isChecked());
    const std::string notes = dir.filePath("notes.txt").toStdString();
    std::ofstream(notes, std::ios::binary) << "keep me\n";
    live::LiveViewSettings other = s;
    other.logPath = notes;
    other.logToFile = false;
    view->ApplySettings(other);
    view->logBox()->click();
    EXPECT_FALSE(view->logBox()->isChecked());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("not a live log"), std::string::npos);
    EXPECT_EQ(ReadBytes(notes), "keep me\n");
}

// Lets the view's delayed redraw (a timer of real time) happen.
void Settle() {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 150)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The mouse wheel over the middle of the chart's plot: zooms the time axis there.
void WheelOnPlot(trend::CTrendWave& chart, int notches) {
    const trend::TrendState& s = chart.State();
    const QPointF local((s.plotRect.left + s.plotRect.right) / 2, s.plotRect.top + 20);
    QWheelEvent event(local, chart.mapToGlobal(local), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&chart, &event);
}

// A zoomed Live chart stays as the operator left it while readings come in, with Follow on or
// off, until Follow is ticked (or a window chosen, or the time bar moved).
TEST_F(LiveViewTest, ZoomOnTheChartIsKeptAcrossNewReadings) {
    frame->ExecuteCommand(id::kShowLiveView);
    live::CLiveView* view = views.view;
    frame->ExecuteCommand(id::kConnect);
    view->windowBox()->setCurrentIndex(static_cast<int>(report::LiveWindow::Last10Min));
    Run(15 * kMinuteMs);
    view->followBox()->click(); // following, redrawn
    Settle();
    trend::CTrendWave& chart = *view->chart();
    for (const bool follow : {true, false}) {
        SCOPED_TRACE(follow ? "following" : "looking back");
        if (!follow) {
            QScrollBar* bar = view->timeBar();
            ASSERT_TRUE(bar->isEnabled());
            bar->setValue(bar->maximum() - 120);
            ASSERT_FALSE(view->following());
        }
        const int fullSpan = chart.State().span;
        WheelOnPlot(chart, 2);
        EXPECT_FALSE(view->following());
        const trend::TrendState zoomedState = chart.State();
        ASSERT_LT(zoomedState.span, fullSpan);
        const report::LiveSpan shown = view->lastFeed().span;
        const size_t readings = view->trace().readingCount();

        for (int i = 0; i < 5; ++i) {
            Run(2 * kSecondMs);
            Settle();
        }
        view->RefreshChart();
        EXPECT_GT(view->trace().readingCount(), readings); // readings still arrive
        EXPECT_EQ(chart.State().span, zoomedState.span);
        EXPECT_EQ(chart.State().scrollPosition, zoomedState.scrollPosition);
        EXPECT_EQ(chart.State().sampleCount, zoomedState.sampleCount);
        EXPECT_EQ(view->lastFeed().span, shown);

        // Follow restores the whole window, at the newest reading.
        view->followBox()->click();
        Settle();
        EXPECT_TRUE(view->following());
        EXPECT_EQ(view->lastFeed().span.to, *view->trace().LastTime());
        EXPECT_EQ(chart.State().span, chart.State().sampleCount - 1);
    }
}

// "Save Log..." onto the file being logged to would replace the running log (and the program
// would write on into the deleted file): it is refused with the reason, and the dialog proposes
// another file. A log removed under the view is started again at its path, and the tab says so.
TEST_F(LiveViewTest, SaveLogOntoTheRunningLogIsRefusedAndARemovedLogIsOpenedAgain) {
    frame->ExecuteCommand(id::kShowLiveView);
    live::CLiveView* view = views.view;
    const std::string logPath = dir.filePath("livelog.csv").toStdString();
    savePath = logPath;
    view->logBox()->click();
    ASSERT_TRUE(view->logBox()->isChecked());
    frame->ExecuteCommand(id::kConnect);
    Run(30 * kSecondMs);
    const std::string logged = ReadBytes(logPath);
    ASSERT_GT(logged.size(), 30u * 50u);

    proposals.clear();
    EXPECT_FALSE(view->SaveLog());
    ASSERT_EQ(proposals.size(), 1u);
    EXPECT_EQ(proposals[0], dir.filePath("livelog-trace.csv").toStdString());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Cannot save the live log to " + logPath +
                             ": it is the file that \"Log to file\" is writing every reading "
                             "to; saving there would replace the running log. Choose another "
                             "file.");
    EXPECT_EQ(ReadBytes(logPath), logged);
    EXPECT_TRUE(view->unsaved());
    // Through a link to it, too.
    const std::string link = dir.filePath("link.csv").toStdString();
    ASSERT_EQ(::symlink(logPath.c_str(), link.c_str()), 0);
    savePath = link;
    EXPECT_FALSE(view->SaveLog());
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(ReadBytes(logPath), logged);
    Run(5 * kSecondMs);
    EXPECT_GT(ReadBytes(logPath).size(), logged.size());

    // Removed under the view: the next reading starts the log again at its path.
    ASSERT_EQ(::unlink(logPath.c_str()), 0);
    Run(3 * kSecondMs);
    EXPECT_TRUE(view->logBox()->isChecked());
    const std::string fresh = ReadBytes(logPath);
    EXPECT_EQ(fresh.substr(0, fresh.find('\n')), ReadingLogHeader(LogUnits{}));
    EXPECT_GE(std::count(fresh.begin(), fresh.end(), '\n'), 3);
    EXPECT_NE(view->noteLabel()->text().indexOf(QStringLiteral("removed or replaced")), -1)
        << view->noteLabel()->text().toStdString();
    EXPECT_EQ(errors.size(), 2u);

    // Elsewhere the trace is saved.
    savePath = dir.filePath("saved.csv").toStdString();
    EXPECT_TRUE(view->SaveLog());
    EXPECT_FALSE(view->unsaved());
}

} // namespace
} // namespace velmora::app
