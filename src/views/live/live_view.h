#pragma once
// The Live view: the readings that the Meter view's polling fetches, as a trend over time.
// It listens to the same refresh messages the link sends the Meter view (a reading after every
// successful status query, the enable update after every automatic query), so it never talks
// to the instrument itself. It keeps the trace of the connected instrument by the rules of
// report::LiveSession (which readings join it, when a new one starts, when it needs saving),
// shows a time window of it on a CTrendWave with the Record view's channel colours, switches
// and alarm lines, follows the newest reading unless the operator scrolled back, saves the
// trace as CSV and can log every reading to a file as it comes.
#include "link/frame_state.h"
#include "link/hid_link.h"
#include "link/link_clock.h"
#include "link/operator_ports.h"
#include "model/instrument_state.h"
#include "report/chart_feed.h"
#include "report/live_feed.h"
#include "report/live_log_file.h"
#include "report/live_session.h"
#include "report/live_trace.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTimer;

namespace velmora::trend {
class CTrendWave;
}

namespace velmora::live {

// What the view remembers between runs (its settings section).
struct LiveViewSettings {
    int window = static_cast<int>(report::LiveWindow::LastHour);
    // Bit k: switch k (temperature, humidity, dew point, pressure, CO2) is ticked.
    int switches = 0x1F;
    std::string logPath;
    bool logToFile = false;
};

// How the view asks the operator. Left empty, message boxes and the file dialog are used.
struct LiveViewDialogs {
    std::function<bool(const std::string& question)> askOkCancel;
    // "Save Log...": a file to write (replacing it is confirmed).
    std::function<std::optional<std::string>(const std::string& initialPath)> askSavePath;
    std::function<void(const std::string& text)> reportError;
    // "Log to file": a file to append to; askSavePath when left empty.
    std::function<std::optional<std::string>(const std::string& initialPath)> askLogPath;
};

// The switches in legend order, one per trace channel.
constexpr size_t kLiveSwitchCount = report::kLiveChannels;
// The chart style (name, colour) of trace channel k.
const report::ChannelStyle& LiveChannelStyle(size_t liveChannel);

class CLiveView : public QWidget, public ReadingListener {
    Q_OBJECT
public:
    CLiveView(InstrumentState& state, const HidLink& link, LinkClock& clock,
              LiveViewDialogs dialogs = {}, QWidget* parent = nullptr);
    ~CLiveView() override;

    // The link's messages, as the Meter view gets them.
    void UpdataControl() override;
    void RefreshDisp() override;

protected:
    // A hidden view keeps its trace but draws only once it is shown.
    void showEvent(QShowEvent* event) override;

public:
    // Before the operator's Connect: an unsaved trace of an earlier connection is offered for
    // saving, since the new connection starts a new trace.
    void BeforeConnect();

    LiveViewSettings Settings() const;
    void ApplySettings(const LiveViewSettings& settings);

    // "Save Log...": asks for a path and writes the trace there; false when cancelled or failed.
    bool SaveLog();
    // Redraws the chart from the trace now (otherwise it happens when the event loop is idle);
    // nothing while the operator's zoom or pan holds the chart.
    void RefreshChart();

    const report::LiveTrace& trace() const { return session_.trace(); }
    const LogUnits& units() const { return units_; }
    bool following() const;
    // The operator zoomed or panned the chart with the mouse: it stays so, while readings
    // still come in, until "Follow" is ticked, a window chosen or the time bar moved.
    bool zoomed() const { return zoomed_; }
    bool unsaved() const { return session_.unsaved(); }
    // The controls, for tests.
    trend::CTrendWave* chart() const { return chart_; }
    QComboBox* windowBox() const { return window_; }
    QCheckBox* followBox() const { return follow_; }
    QCheckBox* logBox() const { return logBox_; }
    QCheckBox* switchBox(size_t k) const { return k < switches_.size() ? switches_[k] : nullptr; }
    QScrollBar* timeBar() const { return timeBar_; }
    QLabel* noteLabel() const { return note_; }
    QLabel* readoutLabel() const { return readout_; }
    const report::LiveFeed& lastFeed() const { return feed_; }

private:
    void BuildForm();
    void ConfigureChart();
    void AppendReading(const LiveReading& reading);
    // A new trace started: the view follows it from the start.
    void RestartPresentation();
    void OfferToSave(const report::LiveTrace& old, const LogUnits& units);
    // The path the save dialog proposes: the log's path, or one beside it while logging there.
    std::string SaveProposal() const;
    // Saves a trace as CSV; refuses the running log's file and reports failures.
    bool SaveTraceTo(const report::LiveTrace& trace, const LogUnits& units,
                     const std::string& path);
    void ScheduleChart();
    void UpdateTimeBar();
    void UpdateReadout();
    void OnWindowChosen(int index);
    void OnFollowClicked(bool checked);
    void OnChartZoomed();
    void OnTimeBarMoved(int value);
    void OnSwitchClicked(size_t k, bool checked);
    void OnLogClicked(bool checked);
    void OnBrowseLog();
    bool OpenLog();
    // Starts logging to the chosen path; on success the note says so.
    report::LiveLogStatus StartLog();
    void ApplySwitches();
    void Report(const std::string& error);
    bool AskOkCancel(const std::string& question);
    std::optional<std::string> AskSavePath(const std::string& initial);
    std::optional<std::string> AskLogPath(const std::string& initial);

    InstrumentState& state_;
    const HidLink& link_;
    LinkClock& clock_;
    LiveViewDialogs dialogs_;

    // The trace and the rules of which readings join it.
    report::LiveSession session_;
    LogUnits units_;
    report::LiveLimits limits_;
    report::LiveFeed feed_;
    report::LiveLogFile log_;
    std::string logPath_;
    // The right edge while the operator looks back; none while following.
    std::optional<int64_t> end_;
    bool updatingBar_ = false;
    bool chartStale_ = false;
    bool zoomed_ = false;

    trend::CTrendWave* chart_ = nullptr;
    QComboBox* window_ = nullptr;
    QCheckBox* follow_ = nullptr;
    QPushButton* saveLog_ = nullptr;
    QCheckBox* logBox_ = nullptr;
    QLineEdit* logEdit_ = nullptr;
    QPushButton* browse_ = nullptr;
    std::array<QCheckBox*, kLiveSwitchCount> switches_{};
    QLabel* alarmLegend_ = nullptr;
    QLabel* readout_ = nullptr;
    QLabel* note_ = nullptr;
    QScrollBar* timeBar_ = nullptr;
    QTimer* chartTimer_ = nullptr;
};

} // namespace velmora::live
