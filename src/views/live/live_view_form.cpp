// The Live view's controls: the window choice, Follow, saving and logging above; the channel
// switches and the alarm legend; the readout; the chart with its time bar; the note below.
#include "live_view.h"

#include "controls/trend/trend_wave.h"
#include "report/chart_feed.h"
#include "widgets/qt_convert.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <string_view>

namespace velmora::live {

namespace {
constexpr int kChartControlId = 712;
} // namespace

void CLiveView::BuildForm() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(3);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Window:"), this));
    window_ = new QComboBox(this);
    for (std::string_view item : report::kLiveWindowItems)
        window_->addItem(ToQString(item));
    window_->setCurrentIndex(static_cast<int>(report::LiveWindow::LastHour));
    top->addWidget(window_);
    follow_ = new QCheckBox(QStringLiteral("Follow"), this);
    follow_->setChecked(true);
    top->addWidget(follow_);
    saveLog_ = new QPushButton(QStringLiteral("Save Log..."), this);
    top->addWidget(saveLog_);
    top->addSpacing(12);
    logBox_ = new QCheckBox(QStringLiteral("Log to file"), this);
    top->addWidget(logBox_);
    logEdit_ = new QLineEdit(this);
    logEdit_->setReadOnly(true);
    logEdit_->setPlaceholderText(QStringLiteral("no file chosen"));
    top->addWidget(logEdit_, 1);
    browse_ = new QPushButton(QStringLiteral("..."), this);
    browse_->setFixedWidth(28);
    top->addWidget(browse_);
    outer->addLayout(top);

    auto* legend = new QHBoxLayout;
    for (size_t k = 0; k < kLiveSwitchCount; ++k) {
        const report::ChannelStyle& style = LiveChannelStyle(k);
        auto* box = new QCheckBox(ToQString(style.name), this);
        box->setChecked(true);
        box->setStyleSheet(QStringLiteral("QCheckBox { color: %1; font-weight: bold; }")
                               .arg(ToQColor(style.colour).name()));
        connect(box, &QCheckBox::clicked, this, [this, k](bool on) { OnSwitchClicked(k, on); });
        switches_[k] = box;
        legend->addWidget(box);
    }
    legend->addSpacing(12);
    alarmLegend_ = new QLabel(this);
    QString alarms;
    for (const report::LegendRow& row : report::LegendRowsOf(8)) {
        if (row.text.empty())
            continue;
        alarms += QStringLiteral("<span style=\"color:%1\">%2 %3</span>&nbsp;&nbsp;")
                      .arg(ToQColor(row.colour).name(),
                           row.penStyle == report::kPenDash ? QStringLiteral("- - -")
                                                            : QStringLiteral("-··-"),
                           ToQString(row.text));
    }
    alarmLegend_->setText(alarms);
    legend->addWidget(alarmLegend_);
    legend->addStretch(1);
    outer->addLayout(legend);

    readout_ = new QLabel(this);
    readout_->setTextFormat(Qt::RichText);
    outer->addWidget(readout_);

    chart_ = new trend::CTrendWave(this, kChartControlId);
    chart_->setMinimumSize(200, 120);
    outer->addWidget(chart_, 1);
    timeBar_ = new QScrollBar(Qt::Horizontal, this);
    outer->addWidget(timeBar_);
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    outer->addWidget(note_);

    chartTimer_ = new QTimer(this);
    chartTimer_->setSingleShot(true);
    connect(chartTimer_, &QTimer::timeout, this, &CLiveView::RefreshChart);
    connect(window_, &QComboBox::activated, this, &CLiveView::OnWindowChosen);
    connect(follow_, &QCheckBox::clicked, this, &CLiveView::OnFollowClicked);
    connect(timeBar_, &QScrollBar::valueChanged, this, &CLiveView::OnTimeBarMoved);
    connect(saveLog_, &QPushButton::clicked, this, [this] { SaveLog(); });
    connect(logBox_, &QCheckBox::clicked, this, &CLiveView::OnLogClicked);
    connect(browse_, &QPushButton::clicked, this, &CLiveView::OnBrowseLog);
    connect(chart_, &trend::CTrendWave::ZoomedByMouse, this, &CLiveView::OnChartZoomed);
}

} // namespace velmora::live
