#include "live_view.h"

#include "controls/trend/trend_wave.h"
#include "model/operator_messages.h"
#include "model/param_text.h"
#include "model/value_format.h"
#include "report/chart_feed.h"
#include "views/chart/instrument_chart.h"
#include "widgets/qt_convert.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace velmora::live {

namespace {

using report::LiveChannel;

constexpr int kChartChannels = static_cast<int>(report::kChartChannels);
// Where the instrument was away or a poll failed the curves stop; CO2 takes the second axis.
constexpr chart::ChartLook kLiveLook{
    .breakAtGaps = true,
    .secondAxisChannel = 6,
    .unitAtStart = {true, true, true, true, true, true, true, true},
    .doubleClickNotify = false,
    .blackBandsAtStart = true,
};
// Chart channels that no live reading fills.
constexpr int kUnfedChannels[] = {4, 5, 7};
// The chart is redrawn at most this often while readings come in.
constexpr int kChartDelayMs = 50;
// The x axis shows about this many time labels.
constexpr float kXTicks = 6.0f;
constexpr int kYDivisions = 5;

constexpr const char* kAskSaveBeforeNew =
    "The live trace has not been saved.\nSave it before a new trace starts?";

QString UnitOf(LiveChannel channel, const LogUnits& units) {
    switch (channel) {
    case LiveChannel::Temperature:
    case LiveChannel::DewPoint:
        return ToQString(TemperatureUnitText(units.fahrenheit));
    case LiveChannel::Pressure:
        return ToQString(units.pressure.name);
    case LiveChannel::Humidity:
        return QStringLiteral("%RH");
    case LiveChannel::Co2:
        return QStringLiteral("PPM");
    }
    return {};
}

int DecimalsOf(LiveChannel channel, const LogUnits& units) {
    if (channel == LiveChannel::Co2)
        return 0;
    if (channel == LiveChannel::Pressure)
        return std::max(1, PressureDecimals(units.pressure.code));
    return 1;
}

float TickStep(const report::YScale& s) {
    const float step = (s.max - s.min) / static_cast<float>(kYDivisions);
    return step > 0.0f ? step : 1.0f;
}

} // namespace

const report::ChannelStyle& LiveChannelStyle(size_t liveChannel) {
    return report::ChartChannelStyles()[static_cast<size_t>(
        report::kLiveChartChannel[liveChannel])];
}

CLiveView::CLiveView(InstrumentState& state, const HidLink& link, LinkClock& clock,
                     LiveViewDialogs dialogs, QWidget* parent)
    : QWidget(parent), state_(state), link_(link), clock_(clock), dialogs_(std::move(dialogs)) {
    setWindowTitle(QStringLiteral("Live"));
    BuildForm();
    ConfigureChart();
    RefreshChart();
    UpdateReadout();
}

CLiveView::~CLiveView() = default;

void CLiveView::ConfigureChart() {
    chart_->EnableRefresh(false);
    chart::ApplyChartLook(*chart_, kLiveLook);
    chart_->EnableRefresh(true);
}

// ---- The link's messages ------------------------------------------------------------------

void CLiveView::RefreshDisp() {
    // Every successful status query, automatic or the operator's: one reading.
    const LiveReading reading =
        LiveReadingFromStatus(state_.currentStatus, state_.DeviceKind, clock_.NowCalendarSeconds());
    const LogUnits units = report::LiveUnitsFromStatus(state_.currentStatus, state_.DeviceKind);
    const report::LiveLimits limits = report::LiveLimitsFromStatus(state_.currentStatus);
    if (units.fahrenheit != units_.fahrenheit || units.pressure.code != units_.pressure.code ||
        !(limits == limits_)) {
        // The trace stays in base units; only its presentation changes.
        units_ = units;
        limits_ = limits;
        ScheduleChart();
    }
    // The link updates the last query's result after this message: a failed query before this
    // one that no enable update reported (the operator's Refresh) still stops the line.
    if (session_.TakeReading(reading, state_.statusValid))
        AppendReading(reading);
}

void CLiveView::UpdataControl() {
    if (!link_.connected) {
        // Disconnected: the next connection starts a new trace.
        session_.Disconnected();
        UpdateReadout();
        return;
    }
    if (!state_.statusValid) {
        // The poll failed or the instrument is away: the line stops here, and what comes next
        // is taken only once the instrument is known again.
        session_.PollFailed(clock_.NowCalendarSeconds());
        ScheduleChart();
        UpdateReadout();
        return;
    }
    if (session_.confirmed())
        return;
    // The parameters of the connected instrument have been read by now: its serial number
    // decides whether the trace goes on (a re-plug) or a new one starts.
    std::optional<report::LiveSession::Confirmation> confirmation =
        session_.Confirm(SerialNumberText(state_.currentParams));
    if (!confirmation)
        return;
    if (confirmation->toOffer) {
        // Asked after the exchange that brought the new instrument has finished.
        auto old = std::make_shared<report::LiveTrace>(std::move(*confirmation->toOffer));
        const LogUnits units = units_;
        QTimer::singleShot(0, this, [this, old, units] { OfferToSave(*old, units); });
    }
    if (confirmation->newTrace)
        RestartPresentation();
    for (const LiveReading& r : confirmation->pending)
        AppendReading(r);
}

void CLiveView::AppendReading(const LiveReading& reading) {
    if (session_.Append(reading, log_.isOpen())) {
        note_->setText(QStringLiteral("The oldest readings were dropped: the trace keeps the "
                                      "last %1 readings (7 days at one a second).")
                           .arg(session_.trace().capacity()));
    }
    if (log_.isOpen()) {
        const report::LiveLogStatus status = log_.Append(reading, session_.trace().serial());
        if (status == report::LiveLogStatus::Reopened) {
            note_->setText(QString::fromStdString("Logging every reading to " + logPath_ + " (" +
                                                  report::LiveLogStatusText(status) + ")"));
        } else if (status != report::LiveLogStatus::Ok) {
            std::string text = "Logging to " + logPath_ + " stopped: ";
            if (status == report::LiveLogStatus::WriteFailed ||
                status == report::LiveLogStatus::Damaged)
                text += log_.lastErrorText() + "; ";
            else
                text += "the file was removed or replaced, and what is at its path now: ";
            text += std::string(report::LiveLogStatusText(status)) + ".";
            log_.Close();
            logBox_->setChecked(false);
            session_.LogStopped();
            note_->setText(QString::fromStdString(text));
            // Not inside the link's exchange: after it.
            QTimer::singleShot(0, this, [this, text] { Report(text); });
        }
    }
    UpdateReadout();
    ScheduleChart();
}

void CLiveView::RestartPresentation() {
    zoomed_ = false;
    end_.reset();
    follow_->setChecked(true);
    note_->clear();
    ScheduleChart();
}

void CLiveView::BeforeConnect() {
    if (session_.NeedsSaving())
        OfferToSave(session_.trace(), units_);
    session_.BeforeConnect();
}

void CLiveView::OfferToSave(const report::LiveTrace& old, const LogUnits& units) {
    if (!AskOkCancel(kAskSaveBeforeNew))
        return;
    const auto path = AskSavePath(SaveProposal());
    if (!path)
        return;
    SaveTraceTo(old, units, *path);
}

bool CLiveView::SaveLog() {
    const auto path = AskSavePath(SaveProposal());
    if (!path)
        return false;
    if (!SaveTraceTo(session_.trace(), units_, *path))
        return false;
    session_.Saved();
    return true;
}

std::string CLiveView::SaveProposal() const {
    // Never the running log: a save there would replace it.
    if (!log_.isOpen() || logPath_.empty())
        return logPath_;
    const size_t slash = logPath_.rfind('/');
    const size_t dot = logPath_.rfind('.');
    const std::string stem =
        dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)
            ? logPath_.substr(0, dot)
            : logPath_;
    return stem + "-trace.csv";
}

bool CLiveView::SaveTraceTo(const report::LiveTrace& trace, const LogUnits& units,
                            const std::string& path) {
    if (log_.isOpen() && (log_.IsFileAt(path) || path == logPath_)) {
        Report("Cannot save the live log to " + path +
               ": it is the file that \"Log to file\" is writing every reading to; saving there "
               "would replace the running log. Choose another file.");
        return false;
    }
    const SafeFileStatus status = report::SaveLiveTrace(trace, units, path);
    if (status != SafeFileStatus::Ok) {
        Report("Cannot save the live log to " + path + ": " + SafeFileStatusText(status) + ".");
        return false;
    }
    return true;
}

// ---- Presentation ---------------------------------------------------------------------------

bool CLiveView::following() const {
    return follow_->isChecked();
}

void CLiveView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (chartStale_)
        RefreshChart();
}

void CLiveView::ScheduleChart() {
    // A zoomed or panned chart is left alone until the operator restores it.
    if (zoomed_)
        return;
    if (!isVisible()) {
        chartStale_ = true;
        return;
    }
    if (!chartTimer_->isActive())
        chartTimer_->start(kChartDelayMs);
}

void CLiveView::RefreshChart() {
    chartTimer_->stop();
    chartStale_ = false;
    if (zoomed_)
        return;
    trend::CTrendWave& chart = *chart_;
    const auto window = report::LiveWindowAt(window_->currentIndex());
    const auto span =
        report::WindowSpan(session_.trace(), window, following() ? std::nullopt : end_);
    UpdateTimeBar();
    chart.EnableRefresh(false);
    for (size_t k = 0; k < report::kLiveChannels; ++k) {
        const auto channel = static_cast<LiveChannel>(k);
        chart.SetChannelName(report::kLiveChartChannel[k], std::nullopt, UnitOf(channel, units_));
        chart.SetReadoutDecimals(report::kLiveChartChannel[k], DecimalsOf(channel, units_));
    }
    if (!span) {
        chart.SetStorage(kChartChannels, 0, chart::kFloatChannels);
        feed_ = {};
        chart.EnableRefresh(true);
        return;
    }
    const int plotWidth =
        chart.State().plotWidth > 0 ? chart.State().plotWidth : std::max(chart.width() - 120, 60);
    feed_ = report::ReduceLiveTrace(session_.trace(), *span,
                                    plotWidth / report::kLiveSamplesPerColumn, units_);
    const int n = static_cast<int>(feed_.times.size());
    chart.SetStorage(kChartChannels, n, chart::kFloatChannels);
    chart.SetXRange(0.0f, static_cast<float>(n - 1));
    chart.SetXSpan(n - 1);
    chart.SetXTickStep(static_cast<float>(n - 1) / kXTicks);
    const auto samples = static_cast<size_t>(n);
    for (size_t k = 0; k < report::kLiveChannels; ++k) {
        const std::span<const float> values = feed_.values[k];
        chart::FeedChannel(chart, report::kLiveChartChannel[k],
                           values.first(std::min(samples, values.size())));
    }
    const std::vector<float> noValues(samples, NAN);
    for (int c : kUnfedChannels)
        chart::FeedChannel(chart, c, noValues);
    chart.SetSampleXs(0, feed_.times);

    chart::ApplyAlarmLines(chart, report::LiveAlarmLines(limits_, units_));
    const report::ChartScales scales = report::LiveScales(feed_, limits_, units_);
    for (int c = 0; c < kChartChannels; ++c) {
        const report::YScale& s = scales[static_cast<size_t>(c)];
        chart::ApplyScale(chart, c, s, TickStep(s));
    }
    ApplySwitches();
    chart.EnableRefresh(true);
}

void CLiveView::ApplySwitches() {
    std::array<bool, report::kChartChannels> shown{};
    for (size_t k = 0; k < kLiveSwitchCount; ++k)
        shown[static_cast<size_t>(report::kLiveChartChannel[k])] = switches_[k]->isChecked();
    for (int c = 0; c < kChartChannels; ++c)
        chart_->ShowChannel(c, shown[static_cast<size_t>(c)]);
}

void CLiveView::UpdateTimeBar() {
    updatingBar_ = true;
    const auto first = session_.trace().FirstTime();
    const auto last = session_.trace().LastTime();
    const int64_t length = report::LiveWindowSeconds(report::LiveWindowAt(window_->currentIndex()));
    if (!first || !last || length <= 0 || *last - *first < length) {
        timeBar_->setRange(0, 0);
        timeBar_->setEnabled(false);
    } else {
        const int maximum = static_cast<int>(*last - *first);
        timeBar_->setEnabled(true);
        timeBar_->setRange(static_cast<int>(length - 1), maximum);
        timeBar_->setPageStep(static_cast<int>(length));
        timeBar_->setSingleStep(static_cast<int>(std::max<int64_t>(length / 20, 1)));
        const int64_t end = following() || !end_ ? *last : *end_;
        timeBar_->setValue(
            static_cast<int>(std::clamp<int64_t>(end - *first, length - 1, maximum)));
    }
    updatingBar_ = false;
}

void CLiveView::UpdateReadout() {
    if (session_.trace().empty()) {
        readout_->setText(QStringLiteral("No reading yet: connect the instrument; the readings "
                                         "of its automatic refresh appear here."));
        return;
    }
    size_t last = session_.trace().size() - 1;
    while (last > 0 && session_.trace().IsGap(last))
        --last;
    const LiveReading r = session_.trace().ReadingAt(last);
    const report::LiveAlarms alarms = report::AlarmsOf(r, limits_);
    QString text = QString::fromStdString(FormatIsoLocalTime(r.time)) + QStringLiteral(": ");
    const std::optional<double>* values[] = {&r.temperature, &r.humidity, &r.dewPoint, &r.pressure,
                                             &r.co2};
    const bool alarm[] = {alarms.temperature, alarms.humidity, false, false, alarms.co2};
    for (size_t k = 0; k < report::kLiveChannels; ++k) {
        if (!*values[k])
            continue;
        const auto channel = static_cast<LiveChannel>(k);
        const float shown =
            report::ToDisplayUnits(channel, static_cast<float>(**values[k]), units_);
        const QString value =
            QString::fromStdString(FormatFixed(DecimalsOf(channel, units_), shown));
        const QString colour =
            alarm[k] ? QStringLiteral("#FF0000") : ToQColor(LiveChannelStyle(k).colour).name();
        text +=
            QStringLiteral("<span style=\"color:%1\"><b>%2</b> %3 %4%5</span>&nbsp;&nbsp; ")
                .arg(colour, ToQString(LiveChannelStyle(k).name), value, UnitOf(channel, units_),
                     alarm[k] ? QStringLiteral(" (alarm)") : QString());
    }
    if (r.statusCode != 0)
        text += QStringLiteral("status code %1").arg(r.statusCode);
    if (!link_.connected || !state_.statusValid)
        text += QStringLiteral("<i>(not answering)</i>");
    readout_->setText(text);
}

// ---- The operator's controls ----------------------------------------------------------------

void CLiveView::OnWindowChosen(int) {
    zoomed_ = false;
    RefreshChart();
}

void CLiveView::OnFollowClicked(bool checked) {
    if (checked)
        end_.reset();
    zoomed_ = false;
    RefreshChart();
}

void CLiveView::OnChartZoomed() {
    if (session_.trace().empty())
        return;
    // The chart stays as the operator left it while readings come in: a zoom while following
    // stops following where the view ends now.
    if (following()) {
        end_ = feed_.times.empty() ? session_.trace().LastTime()
                                   : std::optional<int64_t>(feed_.span.to);
        follow_->setChecked(false);
    }
    zoomed_ = true;
    chartTimer_->stop();
}

void CLiveView::OnTimeBarMoved(int value) {
    if (updatingBar_)
        return;
    const auto first = session_.trace().FirstTime();
    if (!first)
        return;
    // Looking back: the window stays where the operator put it until "Follow" is ticked.
    end_ = *first + value;
    follow_->setChecked(false);
    zoomed_ = false;
    RefreshChart();
}

void CLiveView::OnSwitchClicked(size_t k, bool checked) {
    // The last visible channel cannot be switched off.
    const bool any = std::any_of(switches_.begin(), switches_.end(),
                                 [](const QCheckBox* box) { return box->isChecked(); });
    if (!checked && !any)
        switches_[k]->setChecked(true);
    chart_->EnableRefresh(false);
    ApplySwitches();
    chart_->EnableRefresh(true);
}

void CLiveView::OnBrowseLog() {
    const auto path = AskLogPath(logPath_);
    if (!path)
        return;
    logPath_ = *path;
    logEdit_->setText(QString::fromStdString(logPath_));
    if (logBox_->isChecked() && !OpenLog())
        logBox_->setChecked(false);
}

void CLiveView::OnLogClicked(bool checked) {
    if (!checked) {
        log_.Close();
        session_.LogStopped();
        note_->setText(QStringLiteral("Logging stopped."));
        return;
    }
    if (logPath_.empty()) {
        const auto path = AskLogPath(logPath_);
        if (!path) {
            logBox_->setChecked(false);
            return;
        }
        logPath_ = *path;
        logEdit_->setText(QString::fromStdString(logPath_));
    }
    if (!OpenLog())
        logBox_->setChecked(false);
}

report::LiveLogStatus CLiveView::StartLog() {
    const report::LiveLogStatus status = log_.Open(logPath_, units_);
    if (status == report::LiveLogStatus::Ok) {
        session_.LogStarted();
        note_->setText(
            QStringLiteral("Logging every reading to %1").arg(QString::fromStdString(logPath_)));
    }
    return status;
}

bool CLiveView::OpenLog() {
    const report::LiveLogStatus status = StartLog();
    if (status != report::LiveLogStatus::Ok) {
        Report("Cannot log to " + logPath_ + ": " + report::LiveLogStatusText(status) + ".");
        return false;
    }
    return true;
}

LiveViewSettings CLiveView::Settings() const {
    LiveViewSettings s;
    s.window = window_->currentIndex();
    s.switches = 0;
    for (size_t k = 0; k < kLiveSwitchCount; ++k)
        if (switches_[k]->isChecked())
            s.switches |= 1 << k;
    s.logPath = logPath_;
    s.logToFile = logBox_->isChecked();
    return s;
}

void CLiveView::ApplySettings(const LiveViewSettings& s) {
    window_->setCurrentIndex(static_cast<int>(report::LiveWindowAt(s.window)));
    const int mask = (s.switches & 0x1F) != 0 ? s.switches : 0x1F;
    for (size_t k = 0; k < kLiveSwitchCount; ++k)
        switches_[k]->setChecked((mask & (1 << k)) != 0);
    logPath_ = s.logPath;
    logEdit_->setText(QString::fromStdString(logPath_));
    zoomed_ = false;
    log_.Close();
    logBox_->setChecked(false);
    if (s.logToFile && !logPath_.empty()) {
        const report::LiveLogStatus status = StartLog();
        if (status == report::LiveLogStatus::Ok) {
            logBox_->setChecked(true);
        } else {
            note_->setText(QString::fromStdString("Not logging to " + logPath_ + ": " +
                                                  report::LiveLogStatusText(status) + "."));
        }
    }
    RefreshChart();
}

// ---- Questions --------------------------------------------------------------------------------

void CLiveView::Report(const std::string& error) {
    if (dialogs_.reportError) {
        dialogs_.reportError(error);
        return;
    }
    QMessageBox::warning(this, QString::fromUtf8(kApplicationTitle), QString::fromStdString(error));
}

bool CLiveView::AskOkCancel(const std::string& question) {
    if (dialogs_.askOkCancel)
        return dialogs_.askOkCancel(question);
    return QMessageBox::question(this, QString::fromUtf8(kApplicationTitle),
                                 QString::fromStdString(question),
                                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

namespace {

// The file dialog of a live log, starting at `initial` or at "live.csv" in the home folder.
std::optional<std::string> AskCsvPath(QWidget* parent, const QString& title,
                                      const std::string& initial, QFileDialog::Options options) {
    const QString start = initial.empty() ? QDir::homePath() + QStringLiteral("/live.csv")
                                          : QString::fromStdString(initial);
    const QString path = QFileDialog::getSaveFileName(
        parent, title, start, QStringLiteral("CSV files (*.csv);;All files (*)"), nullptr, options);
    if (path.isEmpty())
        return std::nullopt;
    return ToNativePath(path);
}

} // namespace

std::optional<std::string> CLiveView::AskSavePath(const std::string& initial) {
    if (dialogs_.askSavePath)
        return dialogs_.askSavePath(initial);
    return AskCsvPath(this, QStringLiteral("Save Live Log"), initial, {});
}

std::optional<std::string> CLiveView::AskLogPath(const std::string& initial) {
    if (dialogs_.askLogPath)
        return dialogs_.askLogPath(initial);
    if (dialogs_.askSavePath)
        return dialogs_.askSavePath(initial);
    // The log is appended to, never replaced: no question about replacing it.
    return AskCsvPath(this, QStringLiteral("Log to File"), initial,
                      QFileDialog::DontConfirmOverwrite);
}

} // namespace velmora::live
