#pragma once
// The "Set Parameters" dialog: the instrument's settings in one editing list and its
// calibration pairs in another, the start mode, a running clock and the "Default" button.
// The texts and what the buttons and cell edits do are the parameter form's; the dialog
// presents them and forwards the operator's actions. It edits a copy of the caller's block:
// OK hands the collected block back, Cancel leaves the caller's block as it was.
#include "model/instrument_state.h"
#include "model/operator_messages.h"
#include "model/param_form.h"
#include "widgets/message_box_port.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace velmora {

namespace editlist {
class CEditListCtrlEx;
}

// Control ids of the dialog template.
namespace set_param_id {
constexpr int paramList = 1000;
constexpr int calibrationList = 1001;
constexpr int calibrationSelector = 1068;
constexpr int readSensor = 1032;
constexpr int defaultCalibration = 1234;
constexpr int clockField = 1225;
constexpr int manual = 1054;
constexpr int immediately = 1055;
constexpr int defaults = 1233;
constexpr int load = 1232;
constexpr int save = 1031;
} // namespace set_param_id

// Timer 1 of the dialog: the clock field is written every second.
constexpr int kClockTimerId = 1;
constexpr int kClockPeriodMs = 1000;

class CSetParamNewDlg : public QDialog {
    Q_OBJECT
public:
    // The dialog reads Read Sensor's values from state when the button is pressed, so the
    // main window's poll keeps them fresh. Messages go to messages, or to message boxes
    // when it is null.
    CSetParamNewDlg(const ParamBlock& block, int kind, const InstrumentState& state,
                    QWidget* parent = nullptr, MessagePort* messages = nullptr);
    ~CSetParamNewDlg() override;

    // The dialog's block: the caller's copy, changed by "Default", "Default Calibration"
    // and, on OK, rebuilt from the lists.
    const ParamBlock& Block() const { return block_; }
    // How OK asks before a block that would erase the instrument's recording is accepted
    // (true: continue). By default a question box with "Continue" and "Cancel", Cancel being
    // the default button.
    void SetEraseQuestion(std::function<bool(const std::string&)> ask) {
        askErase_ = std::move(ask);
    }

    editlist::CEditListCtrlEx* ParamList() const { return paramList_; }
    editlist::CEditListCtrlEx* CalibrationList() const { return calList_; }
    QComboBox* CalibrationSelector() const { return selector_; }
    QLineEdit* ClockField() const { return clock_; }
    QPushButton* ReadSensorButton() const { return readSensor_; }
    QPushButton* DefaultCalibrationButton() const { return defaultCalibration_; }
    QPushButton* DefaultButton() const { return default_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QRadioButton* ManualButton() const { return manual_; }
    QRadioButton* ImmediatelyButton() const { return immediately_; }

public slots:
    void accept() override;

    void OnDefault();
    void OnReadSensor();
    void OnDefaultCalibration();

private:
    void BuildControls();
    void SetupParamList();
    void SetupCalibrationList();
    void OnCellNotification(int message, int controlId, quint32 cell);
    void UpdateClock();
    // Copies between the lists and radio buttons and the form.
    void ReadControls();
    void WriteControls(ShowPart part);

    ParamForm form_;
    ParamBlock block_;
    const InstrumentState& state_;
    MessageBoxPort boxes_;
    MessagePort* messages_;
    std::function<bool(const std::string&)> askErase_;

    editlist::CEditListCtrlEx* paramList_ = nullptr;
    editlist::CEditListCtrlEx* calList_ = nullptr;
    QComboBox* selector_ = nullptr;
    QLineEdit* clock_ = nullptr;
    QPushButton* readSensor_ = nullptr;
    QPushButton* defaultCalibration_ = nullptr;
    QPushButton* default_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QRadioButton* manual_ = nullptr;
    QRadioButton* immediately_ = nullptr;
    QButtonGroup* startMode_ = nullptr;
    QTimer* clockTimer_ = nullptr;
};

// Runs the dialog modally on a copy of block. On OK the block becomes the collected one and
// the result is true; on Cancel the block is untouched and the result is false.
bool RunSetParamDialog(QWidget* parent, ParamBlock& block, int kind, const InstrumentState& state);

} // namespace velmora
