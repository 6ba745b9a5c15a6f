// The Set Parameters dialog driven as an operator would: clicks and keys into the cells,
// choices from the drop-downs, the buttons, OK with an editor still open, and Cancel.
#include "dialogs/set_param_dialog.h"
#include "edit_list_ctrl_ex.h"
#include "item_combo_ex.h"
#include "support/recording_messages.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velmora {
namespace {

using editlist::CEditListCtrlEx;

const QString kC = QString::fromUtf8("\u2103");
const QString kF = QString::fromUtf8("\u2109");

using RecordingPort = testing::RecordingMessages;

// A block as read from an instrument: settingTime set, Fahrenheit, inHg, recording at once.
ParamBlock ReadBlock() {
    ParamBlock b = DefaultParamBlock();
    b.setSettingTime(0x30000000);
    b.setU8(param_offset::address, 3);
    b.setU8(param_offset::serialNumber, 'Z');
    b.setU16(param_offset::totalRecords, 5000);
    b.setU8(param_offset::unitFlags, 0x21);
    b.setU16(param_offset::tempHighLimit, 1300);
    b.setU8(param_offset::startMode, 1);
    return b;
}

class SetParamDialogTest : public ::testing::Test {
protected:
    void Open(const ParamBlock& block) {
        dialog = std::make_unique<CSetParamNewDlg>(block, kConnectableKind, state, nullptr, &port);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        Settle();
    }

    static void Settle() {
        for (int round = 0; round < 4; ++round)
            QCoreApplication::sendPostedEvents();
    }

    CEditListCtrlEx* Params() const { return dialog->ParamList(); }
    CEditListCtrlEx* Calibration() const { return dialog->CalibrationList(); }

    static void ClickCell(CEditListCtrlEx* list, int row, int column) {
        list->scrollToItem(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->LabelRect(row, column).center());
    }
    static QWidget* Focused() {
        QWidget* widget = QApplication::focusWidget();
        EXPECT_NE(widget, nullptr);
        return widget;
    }
    // Opens the cell's edit box, replaces its text by typing, and ends the edit with Enter.
    void TypeInto(CEditListCtrlEx* list, int row, const QString& text, int column = kValueColumn) {
        ClickCell(list, row, column);
        ASSERT_NE(list->EditBox(), nullptr);
        QTest::keyClicks(Focused(), text);
        QTest::keyClick(Focused(), Qt::Key_Return);
        Settle();
    }
    // Opens a drop-down cell and moves its selection down by steps, then Enter.
    void Choose(int row, int steps) {
        ClickCell(Params(), row, kValueColumn);
        ASSERT_NE(Params()->ComboBox(), nullptr);
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(Focused(), Qt::Key_Down);
        QTest::keyClick(Focused(), Qt::Key_Return);
        Settle();
    }
    QString Value(int row) const { return Params()->ItemText(row, kValueColumn); }

    InstrumentState state;
    RecordingPort port;
    std::unique_ptr<CSetParamNewDlg> dialog;
};

TEST_F(SetParamDialogTest, OpensOnTheBlockWithTheTemplatesListsAndControls) {
    Open(ReadBlock());
    EXPECT_EQ(dialog->windowTitle(), "Set Parameters");
    ASSERT_EQ(Params()->topLevelItemCount(), kParamFormRows);
    ASSERT_EQ(Calibration()->topLevelItemCount(), kCalibrationRows);
    EXPECT_EQ(Params()->header()->sectionSize(0), 120);
    EXPECT_EQ(Params()->header()->sectionSize(2), 180);
    // The template's 80 pixels, or wider where the font needs it for "Temperature".
    EXPECT_GE(Calibration()->header()->sectionSize(0), 80);
    EXPECT_GT(Calibration()->header()->sectionSize(0),
              Calibration()->fontMetrics().horizontalAdvance(QStringLiteral("Temperature")));
    EXPECT_EQ(Params()->RowHeight(), 22);
    EXPECT_EQ(Calibration()->RowHeight(), 23);
    EXPECT_EQ(Params()->ItemText(kFormTempAlarmHigh, kLabelColumn), "Temp Alarm(H)");
    EXPECT_EQ(Params()->ItemText(kFormTempAlarmHigh, kDescriptionColumn), kF);
    EXPECT_EQ(Params()->ItemText(kFormPressUnit, kDescriptionColumn), "hPa/kPa/inHg/PSI");
    EXPECT_EQ(Value(kFormAddress), "3");
    EXPECT_EQ(Value(kFormSerialNumber), "Z");
    EXPECT_EQ(Value(kFormTotalRecords), "5000");
    EXPECT_EQ(Value(kFormTemperatureUnit), kF);
    EXPECT_EQ(Value(kFormPressUnit), "inHg");
    EXPECT_EQ(Value(kFormTempAlarmHigh), "194");
    EXPECT_EQ(Calibration()->ItemText(kCalHumidity, kLabelColumn), "Humidity");
    EXPECT_EQ(Calibration()->ItemText(kCalHumidity, kRealColumn), "40");
    EXPECT_TRUE(dialog->ImmediatelyButton()->isChecked());
    EXPECT_FALSE(dialog->ManualButton()->isChecked());
    EXPECT_EQ(dialog->CalibrationSelector()->currentText(), "All");
    EXPECT_EQ(dialog->CalibrationSelector()->count(), 5);
    // Only the value column edits; the editable cells are grey, the others the list's colour.
    const editlist::CellAttr* value = Params()->CellAt(kFormCo2Alarm, kValueColumn);
    const editlist::CellAttr* label = Params()->CellAt(kFormCo2Alarm, kLabelColumn);
    EXPECT_TRUE(value->editable && !label->editable);
    EXPECT_EQ(value->backColour, 0xDCDCDCu);
    EXPECT_EQ(label->backColour, 0xEEE6E6u);
    EXPECT_EQ(label->textColour, 0x800000u);
    // A label spans its row; drawn centred, the following columns would cover it.
    EXPECT_EQ(label->align, editlist::kAlignLeft);
    EXPECT_EQ(Calibration()->CellAt(kCalPressure, kLabelColumn)->align, editlist::kAlignLeft);
    EXPECT_EQ(Params()->CellAt(0, kDescriptionColumn)->textColour, 0x780078u);
    EXPECT_FALSE(Calibration()->CellAt(0, kLabelColumn)->editable);
    EXPECT_TRUE(Calibration()->CellAt(0, kRealColumn)->editable);
    // The clock field is empty until the timer's first tick, then shows the PC's time.
    EXPECT_TRUE(dialog->ClockField()->text().isEmpty());
    EXPECT_TRUE(dialog->ClockField()->isReadOnly());
    QTest::qWait(kClockPeriodMs + 200);
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$")
                    .match(dialog->ClockField()->text())
                    .hasMatch())
        << dialog->ClockField()->text().toStdString();
}

TEST_F(SetParamDialogTest, ABlockNeverWrittenOpensWithTheDefaults) {
    Open(ParamBlock{});
    EXPECT_EQ(Value(kFormAddress), "1");
    EXPECT_EQ(Value(kFormTotalRecords), "100");
    EXPECT_EQ(Value(kFormTempAlarmHigh), "70");
    EXPECT_TRUE(dialog->ManualButton()->isChecked());
}

TEST_F(SetParamDialogTest, DropDownsOfferTheirChoices) {
    Open(ReadBlock());
    struct Case {
        int row;
        bool typing;
        QStringList choices;
    };
    const Case cases[] = {
        {kFormTotalRecords,
         true,
         {"20", "50", "100", "200", "500", "1000", "2000", "5000", "9144"}},
        {kFormIntervalUnit, false, {"Sec", "Min", "Hour"}},
        {kFormTemperatureUnit, false, {kC, kF}},
        {kFormPressUnit, false, {"hPa", "kPa", "inHg", "PSI"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ClickCell(Params(), c.row, kValueColumn);
        editlist::CItemComboEx* combo = Params()->ComboBox();
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->isEditable(), c.typing);
        QStringList choices;
        for (int i = 0; i < combo->count(); ++i)
            choices << combo->itemText(i);
        EXPECT_EQ(choices, c.choices);
        Params()->CloseCellEditors();
        Settle();
    }
    // The edit rows open an edit box, not a drop-down.
    ClickCell(Params(), kFormRecordInterval, kValueColumn);
    EXPECT_NE(Params()->EditBox(), nullptr);
    EXPECT_EQ(Params()->ComboBox(), nullptr);
}

TEST_F(SetParamDialogTest, TypedAndChosenValuesReachTheBlockOnOk) {
    Open(ParamBlock{});
    // Total Records: typed past the largest choice, clamped as soon as the edit ends.
    ClickCell(Params(), kFormTotalRecords, kValueColumn);
    ASSERT_NE(Params()->ComboBox(), nullptr);
    QTest::keyClicks(Focused(), "20000");
    QTest::keyClick(Focused(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(Value(kFormTotalRecords), "9144");
    TypeInto(Params(), kFormAddress, "300");
    TypeInto(Params(), kFormSerialNumber, "AB");
    TypeInto(Params(), kFormTempAlarmHigh, "194");
    TypeInto(Params(), kFormHumiAlarmLow, "10.05");
    Choose(kFormTemperatureUnit, 1); // to Fahrenheit
    EXPECT_EQ(Value(kFormTemperatureUnit), kF);
    EXPECT_EQ(Params()->ItemText(kFormTempAlarmLow, kDescriptionColumn), kF);
    Choose(kFormPressUnit, 2);    // hPa -> inHg
    Choose(kFormIntervalUnit, 1); // Sec -> Min
    TypeInto(Calibration(), kCalCo2, "1800.7", kSensorColumn);
    QTest::mouseClick(dialog->ImmediatelyButton(), Qt::LeftButton);
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const ParamBlock& out = dialog->Block();
    EXPECT_EQ(out.totalRecords(), 9144);
    EXPECT_EQ(out.address(), 44);
    EXPECT_EQ(out.serialByte(0), 'A');
    EXPECT_EQ(out.serialByte(2), 0);
    EXPECT_EQ(out.tempHighLimit(), 1300);
    EXPECT_EQ(out.tempLowLimit(), 222); // "0" now read in Fahrenheit: -17.8 C
    EXPECT_EQ(out.humiLowLimit(), 101);
    EXPECT_EQ(out.unitFlags(), 0x21);
    EXPECT_EQ(out.intervalUnit(), 1);
    EXPECT_EQ(out.calibration(4), 1800);
    EXPECT_EQ(out.startMode(), 1);
    EXPECT_EQ(out.settingTime(), 0u);
    EXPECT_TRUE(port.messages.empty());
}

TEST_F(SetParamDialogTest, SwitchingToCelsiusWithAnAlarmOutOfRangeInforms) {
    Open(ReadBlock()); // Fahrenheit, high alarm 194
    TypeInto(Params(), kFormTempAlarmLow, "100");
    ClickCell(Params(), kFormTemperatureUnit, kValueColumn);
    ASSERT_NE(Params()->ComboBox(), nullptr);
    QTest::keyClick(Focused(), Qt::Key_Up); // the drop-down opened on the Fahrenheit choice
    QTest::keyClick(Focused(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(Value(kFormTemperatureUnit), kC);
    EXPECT_EQ(port.Texts(), std::vector<std::string>{
                                "The temperature alarm value range should be between -40-90!"});
    EXPECT_EQ(Value(kFormTempAlarmLow), "100");
}

TEST_F(SetParamDialogTest, OkAsksBeforeAnImmediateStartErasesTheHeldRecords) {
    state.currentStatus.bytes[status_offset::records] = 44; // 300 records held
    state.currentStatus.bytes[status_offset::records + 1] = 1;
    std::vector<std::string> asked;
    bool answer = false;
    Open(ReadBlock()); // "Immediately"
    dialog->SetEraseQuestion([&](const std::string& text) {
        asked.push_back(text);
        return answer;
    });
    const std::string question = "The meter holds 300 records that will be erased by the new "
                                 "recording. Download them first, or continue?";
    // Cancel: the dialog stays open with the caller's block.
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    EXPECT_EQ(asked, std::vector<std::string>{question});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(dialog->Block(), ReadBlock());
    // Manual: nothing is erased, nothing asked.
    QTest::mouseClick(dialog->ManualButton(), Qt::LeftButton);
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->Block().startMode(), 0);
    // Immediately again and Continue: accepted.
    dialog->show();
    dialog->setResult(QDialog::Rejected);
    QTest::mouseClick(dialog->ImmediatelyButton(), Qt::LeftButton);
    answer = true;
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->Block().startMode(), 1);
}

TEST_F(SetParamDialogTest, OkCommitsAnEditorStillOpen) {
    struct Case {
        int row;
        const char* typed;
        int expected;
    };
    for (const Case& c :
         {Case{kFormHumiAlarmHigh, "80", 800}, Case{kFormTotalRecords, "20000", 9144},
          Case{kFormRecordInterval, "999", 255}}) {
        SCOPED_TRACE(c.row);
        Open(ParamBlock{});
        ClickCell(Params(), c.row, kValueColumn);
        ASSERT_TRUE(Params()->IsEditing());
        QTest::keyClicks(Focused(), c.typed);
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        const ParamBlock& out = dialog->Block();
        const int stored = c.row == kFormHumiAlarmHigh  ? out.humiHighLimit()
                           : c.row == kFormTotalRecords ? out.totalRecords()
                                                        : out.recordInterval();
        EXPECT_EQ(stored, c.expected);
    }
}

TEST_F(SetParamDialogTest, ReadSensorUsesTheReadingAtTheTimeOfThePress) {
    Open(ReadBlock());
    state.currentParams = DefaultParamBlock();
    state.currentStatus.bytes[status_offset::temperature] = 650 & 0xFF; // 25.0 C
    state.currentStatus.bytes[status_offset::temperature + 1] = 650 >> 8;
    state.currentStatus.bytes[status_offset::co2] = 200;
    dialog->CalibrationSelector()->setCurrentIndex(3); // CO2 only
    QTest::mouseClick(dialog->ReadSensorButton(), Qt::LeftButton);
    EXPECT_EQ(Calibration()->ItemText(kCalCo2, kSensorColumn), "200.0");
    EXPECT_EQ(Calibration()->ItemText(kCalTemperature, kSensorColumn), "30");
    dialog->CalibrationSelector()->setCurrentIndex(0); // All
    QTest::mouseClick(dialog->ReadSensorButton(), Qt::LeftButton);
    EXPECT_EQ(Calibration()->ItemText(kCalTemperature, kSensorColumn), "25.0");
    EXPECT_EQ(Calibration()->ItemText(kCalPressure, kSensorColumn), "0.0");
    EXPECT_EQ(Calibration()->ItemText(kCalPressure, kRealColumn), "1000");
}

TEST_F(SetParamDialogTest, DefaultCalibrationKeepsTheEditedParameterCells) {
    Open(ReadBlock());
    TypeInto(Params(), kFormRecordInterval, "60");
    TypeInto(Calibration(), kCalHumidity, "55", kRealColumn);
    QTest::mouseClick(dialog->DefaultCalibrationButton(), Qt::LeftButton);
    EXPECT_EQ(Value(kFormRecordInterval), "60");
    EXPECT_EQ(Value(kFormTotalRecords), "5000");
    EXPECT_EQ(Calibration()->ItemText(kCalHumidity, kRealColumn), "40");
    QTest::mouseClick(dialog->DefaultButton(), Qt::LeftButton);
    EXPECT_EQ(Value(kFormRecordInterval), "5");
    EXPECT_EQ(Value(kFormTotalRecords), "100");
    EXPECT_TRUE(dialog->ManualButton()->isChecked());
}

// Runs the modal dialog and, once it is up, lets act press its buttons.
template <typename Act> bool RunModal(ParamBlock& block, const InstrumentState& state, Act act) {
    QTimer::singleShot(0, [act] {
        auto* shown = qobject_cast<CSetParamNewDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        act(*shown);
    });
    return RunSetParamDialog(nullptr, block, kConnectableKind, state);
}

TEST(SetParamDialogRun, CancelAfterDefaultLeavesTheCallersBlock) {
    InstrumentState state;
    const ParamBlock original = ReadBlock();
    ParamBlock block = original;
    const bool ok = RunModal(block, state, [](CSetParamNewDlg& dialog) {
        QTest::mouseClick(dialog.DefaultButton(), Qt::LeftButton);
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(block, original);
}

TEST(SetParamDialogRun, OkHandsBackTheCollectedBlock) {
    InstrumentState state;
    ParamBlock block = ReadBlock();
    block.setU8(param_offset::workLed, 5);
    const bool ok = RunModal(block, state, [](CSetParamNewDlg& dialog) {
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(ok);
    ParamBlock expected = ReadBlock();
    expected.setSettingTime(0); // written by the parameter write, not by the dialog
    EXPECT_EQ(block, expected);
}

} // namespace
} // namespace velmora
