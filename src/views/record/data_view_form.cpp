// The controls of form 311 and their places, in dialog units of the form font.
#include "controls/trend/trend_wave.h"
#include "data_view.h"
#include "legend_panel.h"
#include "range_spin_box.h"
#include "record_list_model.h"
#include "widgets/dialog_units.h"

#include "widgets/param_list.h"
#include "widgets/platform_fonts.h"
#include "widgets/qt_convert.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>

namespace velmora {

namespace {

constexpr int kListRowPadding = 4;
// The parameter list's columns, narrower than the Meter view's.
constexpr int kParamNameWidth = 125;
constexpr int kParamContentWidth = 150;
const char* const kPickerFormat = "dd/MM/yyyy";

struct Place {
    int id;
    int x, y, w, h;
};

// Positions of form 311 in dialog units (x, y, width, height). Labels and the up-down arrows
// beside the edits are placed here too.
constexpr Place kPlaces[] = {
    {record_ctl::kAll, 8, 11, 39, 13},
    {record_ctl::kDays, 8, 27, 42, 13},
    {record_ctl::kDaysEdit, 51, 27, 31, 13},
    {record_ctl::kMonths, 8, 43, 42, 13},
    {record_ctl::kMonthsEdit, 51, 43, 31, 13},
    {record_ctl::kFromTo, 8, 60, 33, 13},
    {record_ctl::kFromPicker, 42, 59, 63, 14},
    {record_ctl::kToPicker, 42, 75, 63, 14},
    {record_ctl::kBrowse, 19, 93, 78, 17},
    {record_ctl::kListTrendGroup, 3, 113, 109, 232},
    {record_ctl::kHorizontal, 8, 124, 53, 12},
    {record_ctl::kVertical, 8, 138, 53, 12},
    {record_ctl::kList, 68, 124, 39, 12},
    {record_ctl::kTrend, 68, 138, 39, 12},
    {record_ctl::kXZoom, 42, 162, 65, 13},
    {record_ctl::kYZoom, 42, 177, 65, 13},
    {record_ctl::kNodeTag, 9, 192, 63, 12},
    {record_ctl::kLegend, 5, 206, 106, 60},
    {record_ctl::kPlaceholder, 112, 9, 232, 206},
};
// Labels without numbers.
constexpr int kDaysLabel = -1;
constexpr int kMonthsLabel = -2;
constexpr int kToLabel = -3;
constexpr int kXLabel = -4;
constexpr int kYLabel = -5;
constexpr int kTrendGroup = -6;
constexpr Place kLabelPlaces[] = {
    {kDaysLabel, 84, 29, 26, 10}, {kMonthsLabel, 84, 45, 26, 10}, {kToLabel, 26, 77, 15, 10},
    {kXLabel, 9, 164, 32, 10},    {kYLabel, 9, 179, 32, 10},      {kTrendGroup, 3, 153, 109, 192},
};
constexpr int kSwitchX = 7;
constexpr int kSwitchY = 209;
constexpr int kSwitchPitch = 11;
constexpr int kSwitchWidth = 9;

} // namespace

void CDataView::BuildForm() {
    // The form font and the lists' font are those of the Meter view's form and lists.
    setFont(MeterFormFont());
    const QFont listFont = ParamListFont();

    auto add = [this](int id, QWidget* w) {
        w->setProperty("controlId", id);
        w->setObjectName(QStringLiteral("ctl%1").arg(id));
        controls_[id] = w;
        return w;
    };

    // Group boxes first, so the controls inside them stack above.
    listTrendGroup_ = new QGroupBox(QStringLiteral("List && Trend"), this);
    add(record_ctl::kListTrendGroup, listTrendGroup_);
    trendGroup_ = new QGroupBox(QStringLiteral("Trend"), this);
    controls_[kTrendGroup] = trendGroup_;

    allRadio_ = new QRadioButton(QStringLiteral("All"), this);
    daysRadio_ = new QRadioButton(QStringLiteral("Forward"), this);
    monthsRadio_ = new QRadioButton(QStringLiteral("Forward"), this);
    fromRadio_ = new QRadioButton(QStringLiteral("From"), this);
    add(record_ctl::kAll, allRadio_);
    add(record_ctl::kDays, daysRadio_);
    add(record_ctl::kMonths, monthsRadio_);
    add(record_ctl::kFromTo, fromRadio_);
    auto* rangeGroup = new QButtonGroup(this);
    for (QRadioButton* r : {allRadio_, daysRadio_, monthsRadio_, fromRadio_}) {
        rangeGroup->addButton(r);
        connect(r, &QRadioButton::clicked, this, [this] { UpdateRangeEnabling(); });
    }

    // An edit box with its up-down arrows: the arrows add or take one and stay in the range.
    daysEdit_ = new record::RangeSpinBox(this);
    daysEdit_->setRange(report::kMinDays, report::kMaxDays);
    monthsEdit_ = new record::RangeSpinBox(this);
    monthsEdit_->setRange(report::kMinMonths, report::kMaxMonths);
    for (QSpinBox* box : {daysEdit_, monthsEdit_})
        box->setToolTip(QStringLiteral("%1 to %2").arg(box->minimum()).arg(box->maximum()));
    add(record_ctl::kDaysEdit, daysEdit_);
    add(record_ctl::kMonthsEdit, monthsEdit_);

    fromPicker_ = new QDateEdit(this);
    toPicker_ = new QDateEdit(this);
    for (QDateEdit* p : {fromPicker_, toPicker_}) {
        p->setCalendarPopup(true);
        p->setDisplayFormat(QString::fromLatin1(kPickerFormat));
    }
    add(record_ctl::kFromPicker, fromPicker_);
    add(record_ctl::kToPicker, toPicker_);

    controls_[kDaysLabel] = new QLabel(QStringLiteral("Days"), this);
    controls_[kMonthsLabel] = new QLabel(QStringLiteral("Months"), this);
    controls_[kToLabel] = new QLabel(QStringLiteral("To"), this);

    browse_ = new QPushButton(QStringLiteral("Browse"), this);
    add(record_ctl::kBrowse, browse_);
    connect(browse_, &QPushButton::clicked, this, &CDataView::Browse);

    horizontal_ = new QRadioButton(QStringLiteral("Horizontal"), this);
    vertical_ = new QRadioButton(QStringLiteral("Vertical"), this);
    add(record_ctl::kHorizontal, horizontal_);
    add(record_ctl::kVertical, vertical_);
    auto* arrangementGroup = new QButtonGroup(this);
    arrangementGroup->addButton(horizontal_);
    arrangementGroup->addButton(vertical_);
    connect(horizontal_, &QRadioButton::clicked, this, &CDataView::OnArrangementClicked);
    connect(vertical_, &QRadioButton::clicked, this, &CDataView::OnArrangementClicked);

    listCheck_ = new QCheckBox(QStringLiteral("List"), this);
    trendCheck_ = new QCheckBox(QStringLiteral("Trend"), this);
    listCheck_->setChecked(true);
    trendCheck_->setChecked(true);
    add(record_ctl::kList, listCheck_);
    add(record_ctl::kTrend, trendCheck_);
    connect(listCheck_, &QCheckBox::clicked, this, &CDataView::OnPaneChecksClicked);
    connect(trendCheck_, &QCheckBox::clicked, this, &CDataView::OnPaneChecksClicked);

    controls_[kXLabel] = new QLabel(QStringLiteral("X-Axis:"), this);
    controls_[kYLabel] = new QLabel(QStringLiteral("Y-Axis:"), this);
    xZoom_ = new QComboBox(this);
    yZoom_ = new QComboBox(this);
    add(record_ctl::kXZoom, xZoom_);
    add(record_ctl::kYZoom, yZoom_);
    connect(xZoom_, &QComboBox::activated, this, &CDataView::OnXZoom);
    connect(yZoom_, &QComboBox::activated, this, &CDataView::OnYZoom);

    nodeTag_ = new QCheckBox(QStringLiteral("Node Tag"), this);
    add(record_ctl::kNodeTag, nodeTag_);
    connect(nodeTag_, &QCheckBox::clicked, this, &CDataView::OnNodeTag);

    legend_ = new record::LegendPanel(this);
    legend_->setFont(listFont);
    add(record_ctl::kLegend, legend_);
    for (int k = 0; k < static_cast<int>(report::kChartChannels); ++k) {
        auto* box = new QCheckBox(this);
        box->setToolTip(ToQString(report::ChartChannelStyles()[static_cast<size_t>(k)].name));
        add(record_ctl::kFirstSwitch + k, box);
        switchBoxes_[static_cast<size_t>(k)] = box;
        connect(box, &QCheckBox::clicked, this, [this, k](bool on) { OnSwitchClicked(k, on); });
    }

    placeholder_ = new QWidget(this);
    add(record_ctl::kPlaceholder, placeholder_);
    placeholder_->hide();

    // The record list: one row per shown record and the summary rows, over the record table.
    model_ = new record::RecordListModel(table_, this);
    recordList_ = new QTableView(this);
    recordList_->setModel(model_);
    recordList_->setFont(listFont);
    recordList_->setFrameShadow(QFrame::Sunken);
    recordList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    recordList_->setSelectionMode(QAbstractItemView::SingleSelection);
    recordList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    recordList_->setShowGrid(true);
    recordList_->setWordWrap(false);
    recordList_->setCornerButtonEnabled(false);
    recordList_->verticalHeader()->hide();
    recordList_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    recordList_->verticalHeader()->setDefaultSectionSize(QFontMetrics(listFont).height() +
                                                         kListRowPadding);
    recordList_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    recordList_->horizontalHeader()->setHighlightSections(false);
    recordList_->horizontalHeader()->setStretchLastSection(false);
    add(record_ctl::kRecordList, recordList_);
    connect(recordList_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        OnListDoubleClicked(index.isValid() ? index.row() : -1);
    });

    paramList_ = new QTableWidget(this);
    SetupParamList(paramList_, QStringLiteral("Record Parameters"), QStringLiteral("Content"),
                   kParamNameWidth, kParamContentWidth);
    add(record_ctl::kParamList, paramList_);

    chart_ = new trend::CTrendWave(this, record_ctl::kChart);
    add(record_ctl::kChart, chart_);
    connect(chart_, &trend::CTrendWave::ZoomedByMouse, this, &CDataView::OnChartZoomedByMouse);
    connect(chart_, &trend::CTrendWave::Notify, this, &CDataView::OnChartNotify,
            Qt::DirectConnection);

    PlaceFormControls();
}

void CDataView::PlaceFormControls() {
    const DialogUnits du(font());
    for (const Place& p : kPlaces) {
        if (auto it = controls_.find(p.id); it != controls_.end()) {
            it->second->setGeometry(du.Rect(p.x, p.y, p.w, p.h));
        }
    }
    for (const Place& p : kLabelPlaces) {
        if (auto it = controls_.find(p.id); it != controls_.end()) {
            it->second->setGeometry(du.Rect(p.x, p.y, p.w, p.h));
        }
    }
    // The switches: a check box without text beside each legend row, at least as wide as the
    // style's indicator so the box is never clipped.
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 2;
    for (int k = 0; k < static_cast<int>(report::kChartChannels); ++k) {
        QRect r = du.Rect(kSwitchX, kSwitchY + kSwitchPitch * k, kSwitchWidth, kSwitchPitch);
        r.setWidth(std::max(r.width(), indicator));
        switchBoxes_[static_cast<size_t>(k)]->setGeometry(r);
    }
}

} // namespace velmora
