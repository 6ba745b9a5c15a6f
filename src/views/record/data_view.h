#pragma once
// CDataView, the Record view: one recording as a record list with Max/Min/Avg rows, its
// parameter list and the trend chart, over a time range chosen on the form's left. The view
// presents the record table (src/report); the recording belongs to the main frame.
#include "link/frame_state.h"
#include "link/operator_ports.h"
#include "model/instrument_state.h"
#include "report/record_table.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTableView;
class QTableWidget;

namespace velmora::trend {
class CTrendWave;
struct TrendNotify;
} // namespace velmora::trend

namespace velmora::record {
class LegendPanel;
class RecordListModel;
} // namespace velmora::record

namespace velmora {

// Control numbers of form 311, by which the view's controls are found.
namespace record_ctl {
constexpr int kAll = 1038;
constexpr int kDays = 1235;
constexpr int kMonths = 1236;
constexpr int kFromTo = 1034;
constexpr int kDaysEdit = 1041;
constexpr int kMonthsEdit = 1042;
constexpr int kFromPicker = 1213;
constexpr int kToPicker = 1015;
constexpr int kBrowse = 1011;
constexpr int kListTrendGroup = 1212;
constexpr int kHorizontal = 1044;
constexpr int kVertical = 1045;
constexpr int kList = 1049;
constexpr int kTrend = 1050;
constexpr int kXZoom = 1027;
constexpr int kYZoom = 1028;
constexpr int kNodeTag = 1029;
constexpr int kLegend = 1051;
constexpr int kFirstSwitch = 1071; // switches 1071..1078
constexpr int kPlaceholder = 1220;
constexpr int kRecordList = 710;
constexpr int kParamList = 701;
constexpr int kChart = 711;
} // namespace record_ctl

// Commands of the "To Row" menu: 1501 + k goes to column k's maximum, 1511 + k to its minimum.
constexpr int kToMaxFirst = 1501;
constexpr int kToMinFirst = 1511;
constexpr int kToRowItems = 5;

// The form's scroll size: scroll bars appear only when the view is smaller.
constexpr int kRecordScrollWidth = 300;
constexpr int kRecordScrollHeight = 100;

class CDataView : public QWidget, public RecordViewPort {
    Q_OBJECT

public:
    CDataView(FrameState& frame, InstrumentState& state, QWidget* parent = nullptr);
    ~CDataView() override;

    // ---- RecordViewPort ------------------------------------------------------------------
    bool RecordViewExists() override;
    void LoadRecording(const RecordSet& set) override;

    // ---- Commands the frame routes here --------------------------------------------------
    void OnExport();  // "&Export..." (32795)
    void CopyTrend(); // "&Copy Trend To Clipboard" (32796)

    // ---- Operations ----------------------------------------------------------------------
    void Browse();
    void UpdateSummary();
    void LayoutPanes();
    // "To Row": a command of the menu (1501..1505, 1511..1515); others are ignored.
    void ToRow(int command);
    // The "To Row" menu as it pops up; the caller owns it.
    QMenu* CreateToRowMenu(QWidget* parent);

    // The arrangement setting ("TrendPos": 0 horizontal, 1 vertical), read at first display.
    int TrendPos() const { return trendPos_; }
    void SetTrendPos(int pos) { trendPos_ = pos == 0 ? 0 : 1; }

    // ---- Access for the frame and tests --------------------------------------------------
    QString SummaryText() const { return summary_; }
    const report::RecordTable& Table() const { return table_; }
    QWidget* Control(int id) const;
    trend::CTrendWave* Chart() const { return chart_; }
    QTableView* RecordList() const { return recordList_; }
    QTableWidget* ParamList() const { return paramList_; }
    record::LegendPanel* Legend() const { return legend_; }
    const report::ChannelSwitches& Switches() const { return switches_; }
    const std::string& ExportPath() const { return exportPath_; }
    // "Now" for "Browse", in calendar seconds; the clock by default.
    void SetClock(std::function<int64_t()> now) { now_ = std::move(now); }
    // Where the second-instance warning goes; a message box by default.
    static void SetWarningSink(std::function<void(const QString&)> sink);
    // The one Record view of the process, or none.
    static CDataView* Instance();

signals:
    void summaryChanged();
    void trendPosChanged(int pos);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildForm();
    void PlaceFormControls();
    // The first display: registration and the once-only set-up; false for a refused view.
    bool EnsureInitialised();
    void UpdateRangeEnabling();
    void UpdateFillEnabling();
    // What follows every fill: zoom lists back to 1x, the list rebuilt and scrolled to the last
    // data row, the enabling, the chart fed, the switches applied.
    void PresentFill();
    void SetupListColumns();
    void ShowChannelSwitches();
    void OnSwitchClicked(int k, bool on);
    void ApplyChannelSwitches();
    void PlaceLegend();
    // The view's smallest size: the form's controls, a record list of five rows and a usable
    // chart; the scroll area around the view scrolls below it.
    void UpdateMinimumSize();
    void OnArrangementClicked();
    void OnPaneChecksClicked();
    void OnXZoom(int item);
    void OnYZoom(int item);
    void OnNodeTag(bool on);
    void OnListDoubleClicked(int row);
    void OnChartNotify(const trend::TrendNotify& notify);
    // The zoom lists follow a zoom or pan with the mouse: the nearest factor of each.
    void OnChartZoomedByMouse();
    void ShowRow(int row);
    int ChannelCount() const { return channelCount_; }
    int GridDivisions() const;

    FrameState& frame_;
    InstrumentState& state_;
    report::RecordTable table_;
    record::RecordListModel* model_ = nullptr;

    // Controls.
    QRadioButton* allRadio_ = nullptr;
    QRadioButton* daysRadio_ = nullptr;
    QRadioButton* monthsRadio_ = nullptr;
    QRadioButton* fromRadio_ = nullptr;
    QSpinBox* daysEdit_ = nullptr;
    QSpinBox* monthsEdit_ = nullptr;
    QDateEdit* fromPicker_ = nullptr;
    QDateEdit* toPicker_ = nullptr;
    QPushButton* browse_ = nullptr;
    QGroupBox* listTrendGroup_ = nullptr;
    QGroupBox* trendGroup_ = nullptr;
    QRadioButton* horizontal_ = nullptr;
    QRadioButton* vertical_ = nullptr;
    QCheckBox* listCheck_ = nullptr;
    QCheckBox* trendCheck_ = nullptr;
    QComboBox* xZoom_ = nullptr;
    QComboBox* yZoom_ = nullptr;
    QCheckBox* nodeTag_ = nullptr;
    record::LegendPanel* legend_ = nullptr;
    std::array<QCheckBox*, report::kChartChannels> switchBoxes_{};
    QWidget* placeholder_ = nullptr;
    QTableView* recordList_ = nullptr;
    QTableWidget* paramList_ = nullptr;
    trend::CTrendWave* chart_ = nullptr;
    std::map<int, QWidget*> controls_;

    // State.
    bool initialised_ = false;
    bool refused_ = false;
    int channelCount_ = 0; // channels of the loaded kind; 0 before the first recording
    report::ChannelSwitches switches_;
    int trendPos_ = 1;
    bool zoomedByMouse_ = false; // value ranges the "Y-Axis:" list does not know
    QString summary_;
    std::string exportPath_;
    std::function<int64_t()> now_;
};

// The view as the frame hosts it: inside a scroll area of the form's scroll size, so the view
// fills the area while it is larger and scrolls while it is smaller. The area owns the view.
QScrollArea* HostInScrollArea(CDataView* view);

} // namespace velmora
