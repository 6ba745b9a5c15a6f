// The Set Parameters dialog and velmora-cli set-params with the dialog's labels write the
// same bytes to the instrument: the command-line tool runs on a simulated instrument with
// its reports traced, and the dialog is driven with keys on the block the tool read.
#include "dialogs/set_param_dialog.h"
#include "edit_list_ctrl_ex.h"
#include "support/run_cli.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace velmora {
namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kChunk = 59; // block bytes in the first chunk of a block report

using testing::CliRun;
using testing::RunCli;

// The bytes of the traced reports "DIRECTION ID SEQ ..." after the sequence byte.
struct TracedBlocks {
    Bytes lastRead; // the current block last read before the write (report 6)
    Bytes written;  // the block written (report 2)
};

Bytes HexAfter(const std::string& line, size_t from) {
    Bytes bytes;
    std::istringstream in(line.substr(from));
    std::string hex;
    while (in >> hex)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex, nullptr, 16)));
    return bytes;
}

TracedBlocks ParseTrace(const std::string& trace) {
    TracedBlocks blocks;
    Bytes read0;
    Bytes write0;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        for (const char* tag : {"recv 06 ", "send 02 "}) {
            const size_t at = line.find(tag);
            if (at == std::string::npos)
                continue;
            Bytes report = HexAfter(line, at + 5); // from the report id
            if (report.size() < 2 + kChunk)
                continue;
            const bool first = report[1] == 0;
            Bytes payload(report.begin() + 2, report.end());
            const bool isRead = tag[0] == 'r';
            if (!blocks.written.empty())
                continue; // only what happened up to the write
            Bytes& firstHalf = isRead ? read0 : write0;
            if (first) {
                firstHalf.assign(payload.begin(), payload.begin() + kChunk);
            } else if (!firstHalf.empty()) {
                Bytes whole = firstHalf;
                whole.insert(whole.end(), payload.begin(),
                             payload.begin() + static_cast<long>(kParamBlockSize - kChunk));
                (isRead ? blocks.lastRead : blocks.written) = whole;
            }
        }
    }
    return blocks;
}

class DialogDriver {
public:
    explicit DialogDriver(CSetParamNewDlg& dialog) : dialog_(dialog) {}

    void Type(editlist::CEditListCtrlEx* list, int row, int column, const QString& text) {
        Click(list, row, column);
        QTest::keyClicks(QApplication::focusWidget(), text);
        End();
    }
    void TypeParam(int row, const QString& text) {
        Type(dialog_.ParamList(), row, kValueColumn, text);
    }
    // Opens a drop-down and moves by steps (down when positive, up when negative).
    void Choose(int row, int steps) {
        Click(dialog_.ParamList(), row, kValueColumn);
        for (int i = 0; i < std::abs(steps); ++i)
            QTest::keyClick(QApplication::focusWidget(), steps > 0 ? Qt::Key_Down : Qt::Key_Up);
        End();
    }

private:
    static void Click(editlist::CEditListCtrlEx* list, int row, int column) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->LabelRect(row, column).center());
    }
    static void End() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        for (int i = 0; i < 4; ++i)
            QCoreApplication::sendPostedEvents();
    }
    CSetParamNewDlg& dialog_;
};

TEST(SetParamCliBytes, DialogAndCommandLineWriteTheSameBlock) {
    struct Case {
        const char* label;
        std::string cliArgs;
        std::function<void(CSetParamNewDlg&, DialogDriver&)> operate;
    };
    const Case cases[] = {
        {"labels with a unit change",
         "\"Temp Alarm(L)=-10\" \"Temperature Unit=\u2109\" \"Press Unit=inHg\" "
         "\"Total Records=20000\" \"Humidity.Real=50\" \"Serial Number=AB\" --start manual",
         [](CSetParamNewDlg& d, DialogDriver& drive) {
             drive.TypeParam(kFormTempAlarmLow, "-10");
             drive.Choose(kFormTemperatureUnit, 1);
             drive.Choose(kFormPressUnit, 2);
             drive.TypeParam(kFormTotalRecords, "20000");
             drive.Type(d.CalibrationList(), kCalHumidity, kRealColumn, "50");
             drive.TypeParam(kFormSerialNumber, "AB");
             QTest::mouseClick(d.ManualButton(), Qt::LeftButton);
         }},
        {"defaults, then cells",
         "--defaults --start immediately \"Address=7\" \"CO2.Sensor=1800.7\" "
         "\"Humi Alarm(H)=10.05\" \"Temp Alarm(H)=-50\"",
         [](CSetParamNewDlg& d, DialogDriver& drive) {
             QTest::mouseClick(d.DefaultButton(), Qt::LeftButton);
             drive.TypeParam(kFormAddress, "7");
             drive.Type(d.CalibrationList(), kCalCo2, kSensorColumn, "1800.7");
             drive.TypeParam(kFormHumiAlarmHigh, "10.05");
             drive.TypeParam(kFormTempAlarmHigh, "-50");
             QTest::mouseClick(d.ImmediatelyButton(), Qt::LeftButton);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const CliRun run = RunCli("set-params --simulate --yes --trace " + c.cliArgs);
        ASSERT_EQ(run.status, 0) << run.err;
        const TracedBlocks traced = ParseTrace(run.err);
        ASSERT_EQ(traced.lastRead.size(), kParamBlockSize) << run.err;
        ASSERT_EQ(traced.written.size(), kParamBlockSize) << run.err;

        const ParamBlock shown = ParamBlockFromWire(traced.lastRead.data(), kConnectableKind);
        ASSERT_NE(shown.settingTime(), 0u); // opened on the block, not on the defaults
        InstrumentState state;
        CSetParamNewDlg dialog(shown, kConnectableKind, state);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        DialogDriver drive(dialog);
        c.operate(dialog, drive);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        ASSERT_EQ(dialog.result(), QDialog::Accepted);

        // The write stamps the block with the time of the write; everything else is the
        // dialog's.
        ParamBlock expected = dialog.Block();
        const ParamBlock written = ParamBlockFromWire(traced.written.data(), kConnectableKind);
        expected.setSettingTime(written.settingTime());
        const auto wire = ParamBlockToWire(expected, kConnectableKind);
        EXPECT_EQ(Bytes(wire.begin(), wire.end()), traced.written);
    }
}

} // namespace
} // namespace velmora
