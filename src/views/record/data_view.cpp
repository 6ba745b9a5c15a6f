#include "data_view.h"

#include "chart_setup.h"
#include "controls/trend/trend_wave.h"
#include "export_action.h"
#include "legend_panel.h"
#include "pane_layout.h"
#include "record_list_model.h"
#include "widgets/message_box_port.h"

#include "model/operator_messages.h"
#include "model/param_text.h"
#include "widgets/param_list.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDateTime>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>

namespace velmora {

namespace {

CDataView* g_recordView = nullptr;
std::function<void(const QString&)> g_warningSink;

// "A %1 window already exists and cannot be created again!"
const char* const kSecondViewFormat = "已有一个%1窗,不能再建!";
constexpr int64_t kSecondsPerDay = 86400;
// Below the form's lowest control; the list's half of a side-by-side split.
constexpr int kFormBottomGap = 4;
constexpr int kMinPaneWidthForList = 120;

record::PaneRect ToPane(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
QRect ToQRect(const record::PaneRect& r) {
    return {r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top)};
}

void SetDateTime(QDateEdit* picker, int64_t seconds) {
    picker->setDateTime(QDateTime::fromSecsSinceEpoch(seconds));
}

} // namespace

CDataView::CDataView(FrameState& frame, InstrumentState& state, QWidget* parent)
    : QWidget(parent), frame_(frame), state_(state) {
    now_ = [] { return QDateTime::currentSecsSinceEpoch(); };
    setObjectName(QStringLiteral("RecordView"));
    setMinimumSize(kRecordScrollWidth, kRecordScrollHeight);
    BuildForm();
}

QScrollArea* HostInScrollArea(CDataView* view) {
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(view);
    return area;
}

CDataView::~CDataView() {
    // The view lives as long as the program; a reference to it must not outlive it.
    if (g_recordView == this) {
        g_recordView = nullptr;
    }
}

void CDataView::SetWarningSink(std::function<void(const QString&)> sink) {
    g_warningSink = std::move(sink);
}

CDataView* CDataView::Instance() {
    return g_recordView;
}

QWidget* CDataView::Control(int id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

bool CDataView::RecordViewExists() {
    EnsureInitialised();
    return !refused_;
}

// ---- First display ------------------------------------------------------------------------

bool CDataView::EnsureInitialised() {
    if (initialised_ || refused_) {
        return !refused_;
    }
    if (g_recordView != nullptr && g_recordView != this) {
        refused_ = true;
        const QString text = QString::fromUtf8(kSecondViewFormat).arg(QStringLiteral("Record"));
        if (g_warningSink) {
            g_warningSink(text);
        } else {
            MessageBoxPort(parentWidget()).ShowMessage(MessageKind::Warning, text.toStdString());
        }
        hide();
        deleteLater();
        return false;
    }
    g_recordView = this;
    initialised_ = true;

    SetupListColumns();
    const int64_t now = now_();
    SetDateTime(toPicker_, now);
    SetDateTime(fromPicker_, now - kSecondsPerDay);
    allRadio_->setChecked(true);
    (trendPos_ == 0 ? horizontal_ : vertical_)->setChecked(true);
    ShowChannelSwitches();

    record::ConfigureRecordChart(*chart_);

    for (std::string_view s : report::kXZoomItems) {
        xZoom_->addItem(QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())));
    }
    for (std::string_view s : report::kYZoomItems) {
        yZoom_->addItem(QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())));
    }
    xZoom_->setCurrentIndex(report::kXZoomRestore);
    yZoom_->setCurrentIndex(report::kYZoomRestore);

    UpdateRangeEnabling();
    UpdateFillEnabling();
    LayoutPanes();
    return true;
}

void CDataView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    EnsureInitialised();
}

bool CDataView::event(QEvent* event) {
    // A child's smallest size changed (the chart's readout row grows with its channels).
    if (event->type() == QEvent::LayoutRequest && initialised_) {
        UpdateMinimumSize();
    }
    return QWidget::event(event);
}

void CDataView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (initialised_) {
        LayoutPanes();
    }
}

// ---- Loading and filling ------------------------------------------------------------------

void CDataView::LoadRecording(const RecordSet& set) {
    if (!EnsureInitialised()) {
        return;
    }
    const int previousKind = table_.kind();
    model_->BeginTableChange();
    table_.Load(set);
    model_->EndTableChange();
    const int kind = table_.kind();
    channelCount_ = static_cast<int>(report::ChannelListOf(kind).size());
    switches_.KeepOneTicked(static_cast<size_t>(channelCount_));
    exportPath_.clear();
    ApplyChannelSwitches();

    ParamText texts;
    const ParamBlock params = set.params();
    FormatParams(&params, kind, texts);
    FillParamList(paramList_, kind, &texts);

    allRadio_->setChecked(true);
    UpdateRangeEnabling();
    PresentFill();
    UpdateSummary();
    if (kind != previousKind) {
        LayoutPanes();
    }
    legend_->SetKind(kind, true);
    ShowChannelSwitches();
}

void CDataView::Browse() {
    if (!EnsureInitialised()) {
        return;
    }
    report::BrowseRequest request;
    if (daysRadio_->isChecked()) {
        request.mode = report::RangeMode::Days;
    } else if (monthsRadio_->isChecked()) {
        request.mode = report::RangeMode::Months;
    } else if (fromRadio_->isChecked()) {
        request.mode = report::RangeMode::FromTo;
    }
    request.days = daysEdit_->value();
    request.months = monthsEdit_->value();
    request.fromPicker = fromPicker_->dateTime().toSecsSinceEpoch();
    request.toPicker = toPicker_->dateTime().toSecsSinceEpoch();

    model_->BeginTableChange();
    const report::BrowseResult result = table_.Browse(request, now_());
    model_->EndTableChange();
    if (request.mode == report::RangeMode::Days || request.mode == report::RangeMode::Months) {
        SetDateTime(fromPicker_, result.fromPicker);
        SetDateTime(toPicker_, result.toPicker);
    }
    PresentFill();
    UpdateSummary();
}

void CDataView::PresentFill() {
    zoomedByMouse_ = false;
    xZoom_->setCurrentIndex(report::kXZoomRestore);
    yZoom_->setCurrentIndex(report::kYZoomRestore);
    // Column widths follow the kind; the header texts come from the model.
    SetupListColumns();
    const int shown = table_.shownCount();
    if (shown > 0) {
        // The scroll range follows the new rows only after the list's layout has run.
        recordList_->doItemsLayout();
        recordList_->scrollTo(model_->index(shown - 1, 0), QAbstractItemView::EnsureVisible);
    }
    UpdateFillEnabling();
    record::FeedRecordChart(*chart_, table_, GridDivisions());
    ApplyChannelSwitches();
}

void CDataView::SetupListColumns() {
    for (size_t c = 0; c < table_.columnCount(); ++c) {
        recordList_->setColumnWidth(static_cast<int>(c), table_.ColumnWidthAt(c));
    }
}

void CDataView::UpdateSummary() {
    summary_ = QString::fromStdString(table_.SummaryText());
    setWindowTitle(summary_);
    emit summaryChanged();
}

// ---- Enabling -----------------------------------------------------------------------------

void CDataView::UpdateRangeEnabling() {
    daysEdit_->setEnabled(daysRadio_->isChecked());
    monthsEdit_->setEnabled(monthsRadio_->isChecked());
    fromPicker_->setEnabled(fromRadio_->isChecked());
    toPicker_->setEnabled(fromRadio_->isChecked());
}

void CDataView::UpdateFillEnabling() {
    const bool rows = table_.shownCount() > 0;
    xZoom_->setEnabled(rows);
    yZoom_->setEnabled(rows);
    nodeTag_->setEnabled(rows);
    browse_->setEnabled(table_.hasRecording() && table_.recordCount() > 0);
}

// ---- Panes --------------------------------------------------------------------------------

int CDataView::GridDivisions() const {
    return report::YGridDivisions(listCheck_->isChecked());
}

void CDataView::LayoutPanes() {
    const bool listShown = listCheck_->isChecked();
    const bool trendShown = trendCheck_->isChecked();
    const record::PanePlacement p = record::PlacePanes(
        ToPane(rect()), ToPane(placeholder_->geometry()),
        horizontal_->isChecked() ? record::Arrangement::Horizontal : record::Arrangement::Vertical,
        listShown, trendShown);
    if (p.moved) {
        if (p.listsShown) {
            recordList_->setGeometry(ToQRect(p.recordList));
            paramList_->setGeometry(ToQRect(p.paramList));
            recordList_->show();
            paramList_->show();
        } else {
            recordList_->hide();
            paramList_->hide();
        }
        if (p.chartShown) {
            chart_->setGeometry(ToQRect(p.chart));
            chart_->show();
        } else {
            chart_->hide();
        }
    }
    chart_->EnableRefresh(false);
    chart_->SetStacked(trendShown && !listShown);
    if (frame_.recordLoaded && table_.hasRecording()) {
        record::ApplyYGrid(*chart_, table_, GridDivisions());
    }
    chart_->EnableRefresh(true);
    PlaceLegend();
    UpdateMinimumSize();
}

void CDataView::UpdateMinimumSize() {
    constexpr int kUsableListRows = 5;
    const int listHeight = 2 * recordList_->frameWidth() +
                           recordList_->horizontalHeader()->sizeHint().height() +
                           kUsableListRows * recordList_->verticalHeader()->defaultSectionSize() +
                           recordList_->horizontalScrollBar()->sizeHint().height();
    const int listWidth = 2 * kMinPaneWidthForList;
    int formBottom = 0;
    for (const QWidget* w : {static_cast<QWidget*>(listTrendGroup_),
                             static_cast<QWidget*>(trendGroup_), static_cast<QWidget*>(legend_)})
        formBottom = std::max(formBottom, w->geometry().bottom() + 1 + kFormBottomGap);
    const QSize chart = chart_->minimumSizeHint();
    const record::PaneSize need = record::MinimumClient(
        ToPane(placeholder_->geometry()), formBottom,
        horizontal_->isChecked() ? record::Arrangement::Horizontal : record::Arrangement::Vertical,
        listCheck_->isChecked(), trendCheck_->isChecked(), {listWidth, listHeight},
        {chart.width(), chart.height()});
    setMinimumSize(need.width, need.height);
}

void CDataView::PlaceLegend() {
    const QRect first = switchBoxes_[0]->geometry();
    const QRect third = switchBoxes_[2]->geometry();
    const int t1 = first.top();
    const int b1 = first.top() + first.height();
    const int b3 = third.top() + third.height();
    const int h = std::max(1, (2 * t1 + b3 - 3 * b1) / 2 + b1 - t1);
    // The switches stand at the row pitch, one beside each legend row.
    for (size_t k = 0; k < switchBoxes_.size(); ++k) {
        QCheckBox* box = switchBoxes_[k];
        box->setGeometry(first.left(), t1 + static_cast<int>(k) * h, first.width(), h);
    }
    const int rows = report::LegendPanelRows(table_.kind());
    QRect panel = legend_->geometry();
    panel.setHeight(rows * h + 4);
    legend_->setGeometry(panel);
    legend_->SetRowGeometry(t1 - panel.top(), h, first.width());
    legend_->SetKind(table_.kind(), table_.hasRecording());
}

void CDataView::OnArrangementClicked() {
    LayoutPanes();
    const int pos = horizontal_->isChecked() ? 0 : 1;
    if (pos != trendPos_) {
        trendPos_ = pos;
        emit trendPosChanged(pos);
    }
}

void CDataView::OnPaneChecksClicked() {
    LayoutPanes();
}

// ---- Channel switches ---------------------------------------------------------------------

void CDataView::ShowChannelSwitches() {
    for (int k = 0; k < static_cast<int>(report::kChartChannels); ++k) {
        QCheckBox* box = switchBoxes_[static_cast<size_t>(k)];
        const QSignalBlocker block(box);
        box->setChecked(switches_.ticked[static_cast<size_t>(k)]);
        box->setVisible(k < channelCount_);
        if (k < channelCount_) {
            const int channel = report::ChannelListOf(table_.kind())[static_cast<size_t>(k)];
            const std::string_view name =
                report::ChartChannelStyles()[static_cast<size_t>(channel)].name;
            box->setToolTip(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
        }
    }
}

void CDataView::OnSwitchClicked(int k, bool on) {
    if (k < 0 || k >= static_cast<int>(report::kChartChannels)) {
        return;
    }
    if (!switches_.Set(static_cast<size_t>(k), on, static_cast<size_t>(channelCount_))) {
        // The last ticked switch stays ticked.
        QCheckBox* box = switchBoxes_[static_cast<size_t>(k)];
        const QSignalBlocker block(box);
        box->setChecked(switches_.ticked[static_cast<size_t>(k)]);
        return;
    }
    ApplyChannelSwitches();
}

void CDataView::ApplyChannelSwitches() {
    if (!frame_.recordLoaded || !table_.hasRecording()) {
        return;
    }
    record::ApplyShownChannels(*chart_, report::ShownChannels(table_.kind(), switches_));
}

// ---- Zoom and marks -----------------------------------------------------------------------

void CDataView::OnXZoom(int item) {
    if (table_.shownCount() > 0) {
        record::ApplyXZoom(*chart_, table_, item);
    }
}

void CDataView::OnYZoom(int item) {
    if (table_.shownCount() > 0) {
        // The list's items start from the stored ranges, also of the channels it does not zoom.
        if (zoomedByMouse_) {
            chart_->EnableRefresh(false);
            record::ApplyYGrid(*chart_, table_, GridDivisions());
            chart_->EnableRefresh(true);
            zoomedByMouse_ = false;
        }
        record::ApplyYZoom(*chart_, table_, item);
    }
}

void CDataView::OnChartZoomedByMouse() {
    if (table_.shownCount() <= 0) {
        return;
    }
    zoomedByMouse_ = true;
    const trend::TrendState& s = chart_->State();
    xZoom_->setCurrentIndex(report::NearestXZoomItem(table_.chart().spanBase, s.span));
    yZoom_->setCurrentIndex(
        report::NearestYZoomItem(table_.storedScales()[0], s.channels[0].yMin, s.channels[0].yMax));
}

void CDataView::OnNodeTag(bool on) {
    record::ApplyNodeTag(*chart_, on);
}

// ---- Rows, the menu and the links between list and chart ----------------------------------

QMenu* CDataView::CreateToRowMenu(QWidget* parent) {
    static const char* const kLabels[kToRowItems] = {"Temperature", "Humidity", "Dew Point",
                                                     "Press", "CO2"};
    auto* menu = new QMenu(QStringLiteral("To Row"), parent);
    QMenu* toMax = menu->addMenu(QStringLiteral("To Max"));
    menu->addSeparator();
    QMenu* toMin = menu->addMenu(QStringLiteral("To Min"));
    for (int k = 0; k < kToRowItems; ++k) {
        for (auto [sub, first] : {std::pair{toMax, kToMaxFirst}, std::pair{toMin, kToMinFirst}}) {
            const int command = first + k;
            QAction* a = sub->addAction(QString::fromLatin1(kLabels[k]));
            a->setData(command);
            connect(a, &QAction::triggered, this, [this, command] { ToRow(command); });
        }
    }
    return menu;
}

void CDataView::contextMenuEvent(QContextMenuEvent* event) {
    if (table_.shownCount() <= 0) {
        return;
    }
    QMenu* menu = CreateToRowMenu(this);
    menu->exec(event->globalPos());
    menu->deleteLater();
}

void CDataView::ToRow(int command) {
    std::optional<int> row;
    if (command >= kToMaxFirst && command < kToMaxFirst + kToRowItems) {
        row = table_.MaximumRow(static_cast<size_t>(command - kToMaxFirst));
    } else if (command >= kToMinFirst && command < kToMinFirst + kToRowItems) {
        row = table_.MinimumRow(static_cast<size_t>(command - kToMinFirst));
    }
    if (row) {
        ShowRow(*row);
    }
}

void CDataView::ShowRow(int row) {
    const QModelIndex index = model_->index(row, 0);
    if (!index.isValid()) {
        return;
    }
    recordList_->setCurrentIndex(index);
    recordList_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
    recordList_->scrollTo(index, QAbstractItemView::EnsureVisible);
    chart_->SelectSample(row);
    if (recordList_->isVisibleTo(this)) {
        recordList_->setFocus(Qt::OtherFocusReason);
    } else {
        chart_->setFocus(Qt::OtherFocusReason);
    }
}

void CDataView::OnListDoubleClicked(int row) {
    if (table_.shownCount() > 0 && row >= 0) {
        chart_->SelectSample(row);
    }
}

void CDataView::OnChartNotify(const trend::TrendNotify& notify) {
    // The chart names a channel only in stacked mode; the sample alone picks the row, so the
    // link works with the list beside the chart too.
    if (notify.sample < 0) {
        return;
    }
    const QModelIndex index = model_->index(notify.sample, 0);
    if (!index.isValid()) {
        return;
    }
    recordList_->scrollTo(index, QAbstractItemView::EnsureVisible);
    recordList_->setCurrentIndex(index);
    recordList_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
}

// ---- Commands -----------------------------------------------------------------------------

void CDataView::OnExport() {
    if (!frame_.recordLoaded || !table_.hasRecording()) {
        return;
    }
    ExportRequest request;
    request.recordingLoaded = frame_.recordLoaded;
    request.table = &table_;
    request.recording = &frame_.recordSet;
    request.recordFolder = frame_.recDir;
    request.recordPath = frame_.recordPath;
    MessageBoxPort messages(this);
    RunExportAction(this, request, exportPath_, messages);
}

void CDataView::CopyTrend() {
    if (!frame_.recordLoaded) {
        return;
    }
    QImage picture(chart_->size(), QImage::Format_RGB32);
    if (picture.isNull()) {
        return;
    }
    picture.fill(chart_->palette().window().color());
    {
        QPainter painter(&picture);
        chart_->PrintTo(painter);
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setImage(picture);
    }
}

} // namespace velmora
