#pragma once
// The Meter view: the live face of a connected instrument. The readout with the latest
// reading, the instrument's current settings and those of its stored recording in two
// parameter lists, and a row of buttons that send their command numbers to the main frame.
// The view keeps no instrument logic: the link tells it what to show, and it stores the
// operator's refresh choices in the frame state.
#include "list_result_wnd.h"

#include "link/frame_state.h"
#include "link/hid_link.h"
#include "link/operator_ports.h"
#include "model/instrument_state.h"
#include "model/param_text.h"
#include "model/reading_text.h"

#include <QString>
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTableWidget;

namespace velmora {

// Control numbers of the form.
namespace meter_control {
constexpr int kAutoRefresh = 1021;
constexpr int kInterval = 1222;
constexpr int kRefresh = 1121;
constexpr int kSetTime = 1013;
constexpr int kReadParam = 1120;
constexpr int kSetParam = 1012;
constexpr int kDataDownload = 1030;
constexpr int kStopRecording = 1031;
constexpr int kReadout = 1067;
constexpr int kSettingsList = 702;
constexpr int kRecordList = 703;
} // namespace meter_control

constexpr int kMeterButtonCount = 6;
constexpr int kIntervalChoices = 10; // "1s" .. "10s"
// The form's scroll area: scroll bars appear only when the view is smaller.
constexpr int kMeterScrollWidth = 200;
constexpr int kMeterScrollHeight = 100;

class CTarsoView : public QWidget, public MeterViewPort {
    Q_OBJECT
public:
    CTarsoView(InstrumentState& state, FrameState& frame, const HidLink& link,
               QWidget* parent = nullptr);
    ~CTarsoView() override;

    // The registered Meter view of the process, or none. A second view warns, does not
    // register and removes itself.
    static CTarsoView* MeterViewInstance();

    // MeterViewPort.
    bool MeterViewExists() override;
    void ShowParams(ParamList which, const ParamText& texts, int kind) override;
    void UpdataControl() override;
    void RefreshDisp() override;
    void InvalidateWithErase() override;

    // The controls, for the frame and the tests.
    CListResultWnd* readout() const { return readout_; }
    QTableWidget* paramList(ParamList which) const;
    QCheckBox* autoRefreshBox() const { return autoRefresh_; }
    QComboBox* intervalBox() const { return interval_; }
    // A button by its control number; none for another number.
    QPushButton* button(int controlId) const;
    QWidget* form() const { return form_; }
    QScrollArea* scrollArea() const { return scroll_; }

    // The warning a second Meter view shows.
    static QString DuplicateViewWarning();

signals:
    // A button was pressed: the frame runs the command exactly as its menu item.
    void commandRequested(int commandId);
    // "Auto Refresh" changed: the frame updates its status lamp.
    void autoRefreshChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    void LayoutLists();
    void OnAutoRefreshClicked(bool checked);
    void OnIntervalChosen(int index);
    void WarnDuplicateAndClose();
    void RefreshFace();

    InstrumentState& state_;
    FrameState& frame_;
    const HidLink& link_;
    bool registered_ = false;
    // The shown reading came from the last status query, which succeeded.
    bool readingLive_ = true;

    ParamText params_;
    ReadingText reading_;

    QScrollArea* scroll_ = nullptr;
    QWidget* form_ = nullptr;
    QCheckBox* autoRefresh_ = nullptr;
    QLabel* intervalLabel_ = nullptr;
    QComboBox* interval_ = nullptr;
    std::array<QPushButton*, kMeterButtonCount> buttons_{};
    std::array<int, kMeterButtonCount> buttonIds_{};
    CListResultWnd* readout_ = nullptr;
    std::array<QTableWidget*, 2> lists_{};
    QPoint listOrigin_;
};

} // namespace velmora
