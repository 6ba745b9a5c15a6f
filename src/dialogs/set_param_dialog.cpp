#include "set_param_dialog.h"

#include "controls/editlist/edit_list_ctrl_ex.h"
#include "widgets/dialog_units.h"
#include "widgets/qt_convert.h"

#include <algorithm>

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>

namespace velmora {

using editlist::CEditListCtrlEx;
using editlist::ColourRef;

namespace {

constexpr const char* kCaption = "Set Parameters";
constexpr const char* kFontFamily = "Microsoft Sans Serif";
constexpr int kFontPoints = 10;
constexpr int kDialogWidth = 375;  // dialog units
constexpr int kDialogHeight = 266; // dialog units

constexpr int kParamRowHeight = 22;
constexpr int kCalibrationRowHeight = 23;
constexpr std::array<int, kFormColumns> kParamColumnWidths{120, 70, 180};
constexpr std::array<int, kFormColumns> kCalibrationColumnWidths{80, 70, 70};
constexpr ColourRef kParamListBack = 0xEEE6E6;
constexpr ColourRef kCalibrationListBack = 0xEEF0F0;
constexpr ColourRef kEditableBack = 0xDCDCDC;
constexpr std::array<ColourRef, kFormColumns> kColumnTextColours{0x800000, 0x000000, 0x780078};

// Numbers of the parameter list's combo lists, counted from 1 in the order they are added.
constexpr std::uint8_t kTotalRecordsList = 1;
constexpr std::uint8_t kIntervalUnitList = 2;
constexpr std::uint8_t kTemperatureUnitList = 3;
constexpr std::uint8_t kPressureUnitList = 4;

QStringList Texts(std::span<const std::string_view> texts) {
    QStringList list;
    for (std::string_view text : texts)
        list << ToQString(text);
    return list;
}

void SetListBackground(CEditListCtrlEx* list, ColourRef colour) {
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, ToQColor(colour));
    list->setPalette(palette);
    list->viewport()->setPalette(palette);
}

void SetupColumns(CEditListCtrlEx* list, const QStringList& headers,
                  const std::array<int, kFormColumns>& widths, int rows, int rowHeight) {
    list->setFrameShape(QFrame::StyledPanel);
    list->setFrameShadow(QFrame::Sunken);
    list->setColumnCount(kFormColumns);
    list->setHeaderLabels(headers);
    for (int column = 0; column < kFormColumns; ++column)
        list->header()->resizeSection(column, widths[static_cast<size_t>(column)]);
    for (int row = 0; row < rows; ++row)
        list->addTopLevelItem(new QTreeWidgetItem(QStringList{QString(), QString(), QString()}));
    list->SetRowHeight(rowHeight);
    list->cellColours = true;
}

QPushButton* MakeButton(QWidget* parent, const char* text, QRect rect, int id) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setGeometry(rect);
    button->setAutoDefault(false);
    button->setObjectName(QStringLiteral("control%1").arg(id));
    return button;
}

// The form font is substituted where the requested one is missing, and a wider font can
// leave a text longer than the control the template gives it: the control then grows to its
// text, as far as right allows, moving left when it must.
void FitToText(QWidget* widget, int right) {
    QRect rect = widget->geometry();
    const int wanted = widget->sizeHint().width();
    if (wanted <= rect.width())
        return;
    rect.setWidth(wanted);
    if (rect.right() > right)
        rect.moveRight(right);
    widget->setGeometry(rect);
}

bool AskContinueOrCancel(QWidget* parent, const std::string& text) {
    QMessageBox box(QMessageBox::Question, QLatin1String(kApplicationTitle),
                    QString::fromStdString(text), QMessageBox::NoButton, parent);
    QPushButton* proceed = box.addButton(QStringLiteral("Continue"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == proceed;
}

} // namespace

CSetParamNewDlg::CSetParamNewDlg(const ParamBlock& block, int kind, const InstrumentState& state,
                                 QWidget* parent, MessagePort* messages)
    : QDialog(parent), form_(kind), block_(block), state_(state), boxes_(this),
      messages_(messages != nullptr ? messages : &boxes_) {
    setWindowTitle(QString::fromUtf8(kCaption));
    setFont(FormFont(kFontFamily, kFontPoints));
    BuildControls();
    // Opening: the selector on "All", then the lists, then the block or the defaults.
    SetupCalibrationList();
    SetupParamList();
    form_.Open(block_);
    WriteControls(ShowPart::Both);
    clockTimer_ = new QTimer(this);
    clockTimer_->setInterval(kClockPeriodMs);
    connect(clockTimer_, &QTimer::timeout, this, &CSetParamNewDlg::UpdateClock);
    clockTimer_->start();
}

CSetParamNewDlg::~CSetParamNewDlg() = default;

void CSetParamNewDlg::BuildControls() {
    const DialogUnits du(font());
    setFixedSize(du.Size(kDialogWidth, kDialogHeight));

    // Frames first, so that the controls inside them lie above.
    (new QGroupBox(this))->setGeometry(du.Rect(7, 2, 223, 209));
    (new QGroupBox(QStringLiteral("Calibration Param"), this))
        ->setGeometry(du.Rect(229, 2, 139, 209));
    (new QGroupBox(this))->setGeometry(du.Rect(7, 206, 361, 32));
    (new QGroupBox(this))->setGeometry(du.Rect(258, 206, 110, 32));

    paramList_ = new CEditListCtrlEx(this);
    paramList_->setGeometry(du.Rect(9, 11, 219, 196));
    paramList_->SetControlId(set_param_id::paramList);
    paramList_->setObjectName(QStringLiteral("paramList"));

    calList_ = new CEditListCtrlEx(this);
    calList_->setGeometry(du.Rect(232, 32, 130, 153));
    calList_->SetControlId(set_param_id::calibrationList);
    calList_->setObjectName(QStringLiteral("calibrationList"));

    selector_ = new QComboBox(this);
    const QRect selectorRect = du.Rect(233, 13, 51, 74);
    selector_->setGeometry(selectorRect.x(), selectorRect.y(), selectorRect.width(),
                           selector_->sizeHint().height());
    selector_->setMaxVisibleItems(kSelectorPositions);
    selector_->setObjectName(QStringLiteral("calibrationSelector"));

    readSensor_ =
        MakeButton(this, "Read Sensor", du.Rect(290, 10, 50, 18), set_param_id::readSensor);
    defaultCalibration_ = MakeButton(this, "Default Calibration", du.Rect(233, 188, 51, 18),
                                     set_param_id::defaultCalibration);

    auto* timeLabel = new QLabel(QStringLiteral("Current Time:"), this);
    timeLabel->setGeometry(du.Rect(11, 219, 60, 11));
    clock_ = new QLineEdit(this);
    clock_->setGeometry(du.Rect(76, 217, 96, 13));
    clock_->setReadOnly(true);
    clock_->setObjectName(QStringLiteral("clockField"));

    manual_ = new QRadioButton(QStringLiteral("Manual"), this);
    manual_->setGeometry(du.Rect(268, 215, 44, 16));
    immediately_ = new QRadioButton(QStringLiteral("Immediately"), this);
    immediately_->setGeometry(du.Rect(320, 215, 44, 16));
    FitToText(immediately_, du.X(366));
    FitToText(defaultCalibration_, du.X(366));
    startMode_ = new QButtonGroup(this);
    startMode_->addButton(manual_, kStartModeManual);
    startMode_->addButton(immediately_, kStartModeImmediately);

    default_ = MakeButton(this, "Default", du.Rect(7, 241, 40, 18), set_param_id::defaults);
    MakeButton(this, "Load", du.Rect(50, 241, 40, 18), set_param_id::load)->hide();
    MakeButton(this, "Save", du.Rect(102, 241, 40, 18), set_param_id::save)->hide();
    ok_ = MakeButton(this, "&OK", du.Rect(230, 241, 56, 18), QDialog::Accepted);
    ok_->setDefault(true);
    cancel_ = MakeButton(this, "&Cancel", du.Rect(312, 241, 56, 18), 2);

    connect(ok_, &QPushButton::clicked, this, &CSetParamNewDlg::accept);
    connect(cancel_, &QPushButton::clicked, this, &CSetParamNewDlg::reject);
    connect(default_, &QPushButton::clicked, this, &CSetParamNewDlg::OnDefault);
    connect(readSensor_, &QPushButton::clicked, this, &CSetParamNewDlg::OnReadSensor);
    connect(defaultCalibration_, &QPushButton::clicked, this,
            &CSetParamNewDlg::OnDefaultCalibration);
    connect(paramList_, &CEditListCtrlEx::cellNotification, this,
            &CSetParamNewDlg::OnCellNotification);
}

void CSetParamNewDlg::SetupCalibrationList() {
    selector_->addItems(Texts(CalibrationSelectorChoices()));
    selector_->setCurrentIndex(kSelectorAll);
    SetupColumns(calList_,
                 {QStringLiteral("Item"), QStringLiteral("Sensor"), QStringLiteral("Real")},
                 kCalibrationColumnWidths, kCalibrationRows, kCalibrationRowHeight);
    SetListBackground(calList_, kCalibrationListBack);
    // The labels ("Temperature" the longest) fit the template's column in its own font; a
    // wider substituted font would cut them, so the column grows to the longest one.
    int labelWidth = 0;
    for (int row = 0; row < kCalibrationRows; ++row)
        labelWidth = std::max(labelWidth, calList_->fontMetrics().horizontalAdvance(
                                              ToQString(form_.CalibrationCell(row, kLabelColumn))));
    const int labelColumnWidth =
        labelWidth + 2 * calList_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    if (labelColumnWidth > calList_->header()->sectionSize(kLabelColumn))
        calList_->header()->resizeSection(kLabelColumn, labelColumnWidth);
    for (int row = 0; row < kCalibrationRows; ++row) {
        for (int column = 0; column < kFormColumns; ++column) {
            editlist::CellAttr* attr = calList_->CellAt(row, column);
            attr->textColour = kColumnTextColours[static_cast<size_t>(column)];
            // The first column's cell spans the row; its label is drawn from the left so
            // the following columns do not cover it.
            attr->align = column == kLabelColumn ? editlist::kAlignLeft : 0;
            const bool editable = column == kSensorColumn || column == kRealColumn;
            attr->backColour = editable ? kEditableBack : kCalibrationListBack;
            attr->editable = editable ? 1 : 0;
            attr->editor = editable ? editlist::kEditorEditBox : 0;
        }
        calList_->SetItemText(row, kLabelColumn,
                              ToQString(form_.CalibrationCell(row, kLabelColumn)));
    }
}

void CSetParamNewDlg::SetupParamList() {
    SetupColumns(paramList_, {QStringLiteral("Item"), QStringLiteral("Value"), QStringLiteral(" ")},
                 kParamColumnWidths, kParamFormRows, kParamRowHeight);
    // The Value column holds serial numbers and test names of up to ten characters. The
    // template's width fits them in its own font; a wider substituted font would cut them, so
    // the column grows to ten digits of the list's font where it must.
    const int valueTextWidth =
        paramList_->fontMetrics().horizontalAdvance(QString(kSerialNumberLength, QLatin1Char('0')));
    const int valueColumnWidth =
        valueTextWidth + 2 * paramList_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    if (valueColumnWidth > paramList_->header()->sectionSize(kValueColumn))
        paramList_->header()->resizeSection(kValueColumn, valueColumnWidth);
    SetListBackground(paramList_, kParamListBack);
    QStringList records;
    for (int choice : TotalRecordsChoices(form_.Kind()))
        records << QString::number(choice);
    paramList_->AddComboList(records);
    paramList_->AddComboList(Texts(IntervalUnitChoices()));
    paramList_->AddComboList(Texts(TemperatureUnitChoices()));
    paramList_->AddComboList(Texts(PressureUnitChoices()));
    for (int row = 0; row < kParamFormRows; ++row) {
        for (int column = 0; column < kFormColumns; ++column) {
            editlist::CellAttr* attr = paramList_->CellAt(row, column);
            attr->textColour = kColumnTextColours[static_cast<size_t>(column)];
            attr->backColour = column == kValueColumn ? kEditableBack : kParamListBack;
            attr->align = column == kLabelColumn ? editlist::kAlignLeft : 0;
            if (column != kValueColumn)
                continue;
            attr->editable = 1;
            attr->editor = editlist::kEditorEditBox;
            std::uint8_t list = 0;
            if (row == kFormTotalRecords)
                list = kTotalRecordsList;
            else if (row == kFormIntervalUnit)
                list = kIntervalUnitList;
            else if (row == kFormTemperatureUnit)
                list = kTemperatureUnitList;
            else if (row == kFormPressUnit)
                list = kPressureUnitList;
            if (list != 0) {
                attr->editor = editlist::kEditorComboBox;
                attr->comboList = list;
                attr->comboTyping = row == kFormTotalRecords ? editlist::kComboTypingOn : 0;
            }
        }
        paramList_->SetItemText(row, kLabelColumn, ToQString(form_.ParamCell(row, kLabelColumn)));
        paramList_->SetItemText(row, kDescriptionColumn,
                                ToQString(form_.ParamCell(row, kDescriptionColumn)));
    }
}

void CSetParamNewDlg::ReadControls() {
    for (int row = 0; row < kParamFormRows; ++row) {
        form_.SetParamCell(row, kValueColumn,
                           paramList_->ItemText(row, kValueColumn).toStdString());
        form_.SetParamCell(row, kDescriptionColumn,
                           paramList_->ItemText(row, kDescriptionColumn).toStdString());
    }
    for (int row = 0; row < kCalibrationRows; ++row) {
        form_.SetCalibrationCell(row, kSensorColumn,
                                 calList_->ItemText(row, kSensorColumn).toStdString());
        form_.SetCalibrationCell(row, kRealColumn,
                                 calList_->ItemText(row, kRealColumn).toStdString());
    }
    form_.startModeChoice = startMode_->checkedId();
    form_.calibrationSelector = selector_->currentIndex();
}

void CSetParamNewDlg::WriteControls(ShowPart part) {
    if (part != ShowPart::Calibration) {
        for (int row = 0; row < kParamFormRows; ++row) {
            paramList_->SetItemText(row, kValueColumn,
                                    ToQString(form_.ParamCell(row, kValueColumn)));
            paramList_->SetItemText(row, kDescriptionColumn,
                                    ToQString(form_.ParamCell(row, kDescriptionColumn)));
        }
        QAbstractButton* checked = startMode_->button(form_.startModeChoice);
        if (checked != nullptr) {
            checked->setChecked(true);
        } else if (startMode_->checkedButton() != nullptr) {
            startMode_->setExclusive(false);
            startMode_->checkedButton()->setChecked(false);
            startMode_->setExclusive(true);
        }
    }
    if (part != ShowPart::Parameters) {
        for (int row = 0; row < kCalibrationRows; ++row) {
            calList_->SetItemText(row, kSensorColumn,
                                  ToQString(form_.CalibrationCell(row, kSensorColumn)));
            calList_->SetItemText(row, kRealColumn,
                                  ToQString(form_.CalibrationCell(row, kRealColumn)));
        }
    }
}

void CSetParamNewDlg::OnCellNotification(int message, int controlId, quint32 cell) {
    if (message != editlist::WM_CELLEDITED || controlId != set_param_id::paramList)
        return;
    ReadControls();
    form_.OnCellEdited(editlist::CellRowOf(cell), editlist::CellColumnOf(cell), *messages_);
    WriteControls(ShowPart::Parameters);
}

void CSetParamNewDlg::OnDefault() {
    paramList_->CloseCellEditors();
    calList_->CloseCellEditors();
    form_.OnDefault(block_);
    WriteControls(ShowPart::Both);
}

void CSetParamNewDlg::OnReadSensor() {
    calList_->CloseCellEditors();
    ReadControls();
    form_.OnReadSensor(state_.currentParams, state_.currentStatus);
    WriteControls(ShowPart::Calibration);
}

void CSetParamNewDlg::OnDefaultCalibration() {
    calList_->CloseCellEditors();
    ReadControls();
    form_.OnDefaultCalibration(block_);
    WriteControls(ShowPart::Calibration);
}

void CSetParamNewDlg::UpdateClock() {
    clock_->setText(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
}

void CSetParamNewDlg::accept() {
    // An editor still open is committed first, as if the edit had ended.
    paramList_->CloseCellEditors();
    calList_->CloseCellEditors();
    ReadControls();
    const ParamBlock collected = form_.CollectBlock();
    // A block that starts a recording at once would erase the one the instrument holds: asked
    // first, and Cancel keeps the dialog open.
    if (const int erased = WouldEraseRecording(collected, state_.currentStatus); erased > 0) {
        const std::string question = FormatMessageText(kEraseRecordingQuestion, erased);
        if (!(askErase_ ? askErase_(question) : AskContinueOrCancel(this, question)))
            return;
    }
    block_ = collected;
    QDialog::accept();
}

bool RunSetParamDialog(QWidget* parent, ParamBlock& block, int kind, const InstrumentState& state) {
    CSetParamNewDlg dialog(block, kind, state, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    block = dialog.Block();
    return true;
}

} // namespace velmora
