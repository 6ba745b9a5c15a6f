#include "tarso_view.h"

#include <algorithm>

#include "meter_layout.h"
#include "meter_readout.h"
#include "widgets/param_list.h"
#include "widgets/platform_fonts.h"

#include "link/command_ids.h"
#include "model/operator_messages.h"
#include "widgets/dialog_units.h"
#include "widgets/message_box_port.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {

namespace {

CTarsoView* g_meterViewInstance = nullptr;

constexpr const char* kViewTitle = "Meter";
constexpr int kCheckBoxTextGap = 3;
constexpr const char* kDuplicateViewFormat = "已有一个%1窗,不能再建!";

// A place on the form in dialog units: left, top, width, height.
struct DialogPlace {
    int left, top, width, height;
};

constexpr DialogPlace kAutoRefreshPlace{4, 5, 50, 13};
constexpr DialogPlace kIntervalLabelPlace{58, 5, 25, 13};
constexpr DialogPlace kIntervalPlace{85, 5, 23, 109}; // the height includes the drop-down list
constexpr DialogPlace kReadoutPlace{6, 23, 235, 135};
constexpr DialogPlace kSettingsListPlace{248, 23, 168, 141};

struct FormButton {
    int controlId;
    const char* text;
    DialogPlace place;
    int command;
};

// The buttons in form order, each with the command it sends.
constexpr std::array<FormButton, kMeterButtonCount> kButtons{{
    {meter_control::kRefresh, "Refresh", {109, 3, 32, 16}, command_id::kRefreshQuery},
    {meter_control::kSetTime, "Set Time", {149, 3, 46, 16}, command_id::kSetTime},
    {meter_control::kReadParam, "Read Param", {200, 3, 46, 16}, command_id::kReadParameters},
    {meter_control::kSetParam, "Set Param", {251, 3, 46, 16}, command_id::kSetParameters},
    {meter_control::kDataDownload, "Data Download", {302, 3, 57, 16}, command_id::kDataDownload},
    {meter_control::kStopRecording, "Stop Recording", {367, 3, 59, 16}, command_id::kStopRecording},
}};

QRect ToPixels(const DialogUnits& units, const DialogPlace& place) {
    return units.Rect(place.left, place.top, place.width, place.height);
}

ColourRef ToColourRef(const QColor& colour) {
    return RgbColour(static_cast<std::uint8_t>(colour.red()),
                     static_cast<std::uint8_t>(colour.green()),
                     static_cast<std::uint8_t>(colour.blue()));
}

} // namespace

CTarsoView::CTarsoView(InstrumentState& state, FrameState& frame, const HidLink& link,
                       QWidget* parent)
    : QWidget(parent), state_(state), frame_(frame), link_(link) {
    BuildForm();
    if (g_meterViewInstance) {
        // Only one Meter view may exist; this one tells the operator and goes away.
        QTimer::singleShot(0, this, [this] { WarnDuplicateAndClose(); });
        return;
    }
    g_meterViewInstance = this;
    registered_ = true;
    setWindowTitle(kViewTitle);

    SetupParamList(lists_[0], "Setting Parameters", "Content");
    SetupParamList(lists_[1], "Record Parameters", "Content");
    FillParamList(lists_[0], 0, nullptr);
    FillParamList(lists_[1], 0, nullptr);

    for (int seconds = 1; seconds <= kIntervalChoices; ++seconds)
        interval_->addItem(QString("%1s").arg(seconds));
    // A wider substituted font would cut "10s": the closed box grows to its longest choice.
    interval_->resize(std::max(interval_->width(), interval_->sizeHint().width()),
                      interval_->height());
    const int position = frame_.ReadParamInterval - 1;
    interval_->setCurrentIndex(position >= 0 && position < kIntervalChoices ? position : -1);
    autoRefresh_->setChecked(frame_.EnAutoReadParam);

    ConfigureMeterReadout(readout_->grid(), ToColourRef(palette().color(QPalette::Button)));
    LayoutLists();
    UpdataControl();
}

CTarsoView::~CTarsoView() {
    if (registered_ && g_meterViewInstance == this)
        g_meterViewInstance = nullptr;
}

CTarsoView* CTarsoView::MeterViewInstance() {
    return g_meterViewInstance;
}

QString CTarsoView::DuplicateViewWarning() {
    return QString::fromUtf8(kDuplicateViewFormat).arg(kViewTitle);
}

void CTarsoView::WarnDuplicateAndClose() {
    MessageBoxPort(nullptr).ShowMessage(MessageKind::Warning, DuplicateViewWarning().toStdString());
    deleteLater();
}

void CTarsoView::BuildForm() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    outer->addWidget(scroll_);

    form_ = new QWidget;
    form_->setFont(MeterFormFont());
    form_->setMinimumSize(kMeterScrollWidth, kMeterScrollHeight);
    // Dialog units from the form font's average character width and height.
    const DialogUnits units(form_->font());

    // Controls in form order, which is also the keyboard order.
    autoRefresh_ = new QCheckBox("Auto Refresh", form_);
    autoRefresh_->setGeometry(ToPixels(units, kAutoRefreshPlace));
    // The gap between box and text that the form's geometry was drawn with.
    autoRefresh_->setStyleSheet(QString("QCheckBox { spacing: %1px; }").arg(kCheckBoxTextGap));
    intervalLabel_ = new QLabel("Interval:", form_);
    intervalLabel_->setGeometry(ToPixels(units, kIntervalLabelPlace));
    intervalLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    interval_ = new QComboBox(form_);
    const QRect intervalRect = ToPixels(units, kIntervalPlace);
    // The closed box takes the platform's height; the drop-down shows every choice.
    interval_->setGeometry(intervalRect.x(), intervalRect.y(), intervalRect.width(),
                           interval_->sizeHint().height());
    interval_->setMaxVisibleItems(kIntervalChoices);
    for (size_t i = 0; i < kButtons.size(); ++i) {
        auto* button = new QPushButton(kButtons[i].text, form_);
        button->setGeometry(ToPixels(units, kButtons[i].place));
        buttons_[i] = button;
        buttonIds_[i] = kButtons[i].controlId;
        const int command = kButtons[i].command;
        connect(button, &QPushButton::clicked, this,
                [this, command] { emit commandRequested(command); });
    }
    readout_ = new CListResultWnd(form_);
    readout_->SetControlId(meter_control::kReadout);
    readout_->setGeometry(ToPixels(units, kReadoutPlace));
    for (QTableWidget*& list : lists_)
        list = new QTableWidget(form_);
    const QRect listRect = ToPixels(units, kSettingsListPlace);
    listOrigin_ = listRect.topLeft();

    scroll_->setWidget(form_);
    form_->installEventFilter(this);

    connect(autoRefresh_, &QCheckBox::clicked, this, &CTarsoView::OnAutoRefreshClicked);
    connect(interval_, &QComboBox::activated, this, &CTarsoView::OnIntervalChosen);
}

void CTarsoView::LayoutLists() {
    const ParamListPlaces places =
        PlaceParamLists(form_->width(), form_->height(), listOrigin_.x(), listOrigin_.y());
    const PixelRect* rects[] = {&places.settings, &places.record};
    for (size_t i = 0; i < lists_.size(); ++i)
        lists_[i]->setGeometry(rects[i]->x, rects[i]->y, rects[i]->width, rects[i]->height);
}

bool CTarsoView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_ && event->type() == QEvent::Resize)
        LayoutLists();
    return QWidget::eventFilter(watched, event);
}

QTableWidget* CTarsoView::paramList(ParamList which) const {
    return which == ParamList::Record ? lists_[1] : lists_[0];
}

QPushButton* CTarsoView::button(int controlId) const {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (buttonIds_[i] == controlId)
            return buttons_[i];
    }
    return nullptr;
}

bool CTarsoView::MeterViewExists() {
    return registered_;
}

void CTarsoView::ShowParams(ParamList which, const ParamText& texts, int kind) {
    params_ = texts;
    FillParamList(paramList(which), kind, &params_);
}

void CTarsoView::UpdataControl() {
    const bool connected = link_.connected;
    interval_->setEnabled(connected);
    for (QPushButton* button : buttons_)
        button->setEnabled(connected);
    // Sent after every automatic query, failed ones included: the reading is live only
    // while the last query succeeded.
    readingLive_ = state_.statusValid;
    RefreshFace();
}

void CTarsoView::RefreshDisp() {
    // Sent by every status query that succeeded.
    readingLive_ = true;
    RefreshFace();
}

void CTarsoView::RefreshFace() {
    if (!state_.statusLoaded)
        return;
    FormatReading(state_.currentStatus, state_.DeviceKind, reading_);
    RefreshReadout(readout_->grid(), reading_, state_.DeviceKind,
                   MeterLinkState{link_.connected, frame_.EnAutoReadParam, readingLive_});
    readout_->update();
}

void CTarsoView::InvalidateWithErase() {
    form_->update();
    readout_->update();
    for (QTableWidget* list : lists_)
        list->viewport()->update();
}

void CTarsoView::OnAutoRefreshClicked(bool checked) {
    frame_.EnAutoReadParam = checked;
    // The next tick of the poll timer queries at once.
    frame_.lastPollTick = -1;
    emit autoRefreshChanged();
    RefreshFace();
}

void CTarsoView::OnIntervalChosen(int index) {
    if (index < 0 || index >= kIntervalChoices)
        return;
    frame_.ReadParamInterval = index + 1;
    frame_.lastPollTick = -1;
}

} // namespace velmora
