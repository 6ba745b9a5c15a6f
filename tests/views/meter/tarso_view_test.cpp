// The Meter view on the off-screen platform: set-up from the settings, enable state, buttons,
// the refresh choices, the parameter lists, the readout refresh and the layout rule.
#include "views/meter/meter_readout.h"
#include "views/meter/tarso_view.h"

#include "link/command_ids.h"
#include "link/manual_link_clock.h"
#include "link/sim/simulated_device_api.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace velmora {
namespace {

class TarsoViewTest : public ::testing::Test {
protected:
    TarsoViewTest() {
        frame.EnAutoReadParam = true; // the settings' default
        frame.ReadParamInterval = 1;
        slot = api.Attach();
    }

    void Open() {
        view = std::make_unique<CTarsoView>(state, frame, link);
        view->resize(900, 560);
        view->show();
        QApplication::processEvents();
    }

    // A live reading of the simulated kind 8 instrument, as the link stores it.
    void LoadReading() {
        state.DeviceKind = 8;
        state.currentStatus = api.instrument(slot).StatusNow();
        state.statusLoaded = true;
        state.statusValid = true;
    }

    std::vector<std::string> Column(ParamList which, int column) {
        std::vector<std::string> texts;
        QTableWidget* list = view->paramList(which);
        for (int row = 0; row < list->rowCount(); ++row)
            texts.push_back(list->item(row, column)->text().toStdString());
        return texts;
    }

    ManualLinkClock clock;
    sim::SimulatedDeviceApi api{clock};
    HidLink link{api, clock};
    InstrumentState state;
    FrameState frame;
    int slot = 0;
    std::unique_ptr<CTarsoView> view;
};

const int kButtonIds[] = {meter_control::kRefresh,      meter_control::kSetTime,
                          meter_control::kReadParam,    meter_control::kSetParam,
                          meter_control::kDataDownload, meter_control::kStopRecording};

TEST_F(TarsoViewTest, FirstStartWithDefaultSettings) {
    Open();
    EXPECT_EQ(view->windowTitle(), "Meter");
    EXPECT_TRUE(view->MeterViewExists());
    EXPECT_EQ(CTarsoView::MeterViewInstance(), view.get());
    EXPECT_TRUE(view->autoRefreshBox()->isChecked());
    EXPECT_TRUE(view->autoRefreshBox()->isEnabled());
    EXPECT_EQ(view->autoRefreshBox()->text(), "Auto Refresh");
    ASSERT_EQ(view->intervalBox()->count(), kIntervalChoices);
    EXPECT_EQ(view->intervalBox()->itemText(0), "1s");
    EXPECT_EQ(view->intervalBox()->itemText(9), "10s");
    EXPECT_EQ(view->intervalBox()->currentText(), "1s");
    // The closed box is wide enough for its longest choice.
    EXPECT_GE(view->intervalBox()->width(), view->intervalBox()->sizeHint().width());
    EXPECT_FALSE(view->intervalBox()->isEnabled());
    const char* texts[] = {"Refresh",   "Set Time",      "Read Param",
                           "Set Param", "Data Download", "Stop Recording"};
    for (size_t i = 0; i < std::size(kButtonIds); ++i) {
        QPushButton* button = view->button(kButtonIds[i]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), texts[i]);
        EXPECT_FALSE(button->isEnabled()) << texts[i];
    }
    struct ListCase {
        ParamList which;
        const char* header;
    };
    for (const ListCase& c : {ListCase{ParamList::Settings, "Setting Parameters"},
                              ListCase{ParamList::Record, "Record Parameters"}}) {
        QTableWidget* list = view->paramList(c.which);
        EXPECT_EQ(list->rowCount(), 0);
        ASSERT_EQ(list->columnCount(), 2);
        EXPECT_EQ(list->horizontalHeaderItem(0)->text(), c.header);
        EXPECT_EQ(list->horizontalHeaderItem(1)->text(), "Content");
        EXPECT_EQ(list->horizontalHeader()->sectionSize(0), 160);
        EXPECT_EQ(list->horizontalHeader()->sectionSize(1), 200);
    }
    // No reading yet: the face is configured and empty.
    EXPECT_EQ(MeterItemText(view->readout()->grid(), kItemCo2), "");
    EXPECT_EQ(view->readout()->grid().Cell(1, 1)->backColour, kMeterCellColour);
}

TEST_F(TarsoViewTest, StoredIntervalSelectsItsEntryOrNone) {
    struct Case {
        int stored;
        int index;
    };
    for (const Case& c : {Case{1, 0}, Case{4, 3}, Case{10, 9}, Case{25, -1}, Case{0, -1}}) {
        SCOPED_TRACE(c.stored);
        view.reset();
        frame.ReadParamInterval = c.stored;
        Open();
        EXPECT_EQ(view->intervalBox()->currentIndex(), c.index);
        EXPECT_EQ(frame.ReadParamInterval, c.stored); // still governs until a choice
    }
}

TEST_F(TarsoViewTest, ConnectionEnablesTheButtonsAndIntervalNotAutoRefresh) {
    Open();
    for (bool connected : {true, false}) {
        link.connected = connected;
        view->UpdataControl();
        EXPECT_EQ(view->intervalBox()->isEnabled(), connected);
        for (int id : kButtonIds)
            EXPECT_EQ(view->button(id)->isEnabled(), connected) << id;
        EXPECT_TRUE(view->autoRefreshBox()->isEnabled());
    }
}

TEST_F(TarsoViewTest, EveryButtonSendsItsCommandNumber) {
    Open();
    link.connected = true;
    view->UpdataControl();
    QSignalSpy spy(view.get(), &CTarsoView::commandRequested);
    for (int id : kButtonIds)
        QTest::mouseClick(view->button(id), Qt::LeftButton);
    const int expected[] = {command_id::kRefreshQuery,   command_id::kSetTime,
                            command_id::kReadParameters, command_id::kSetParameters,
                            command_id::kDataDownload,   command_id::kStopRecording};
    ASSERT_EQ(spy.count(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < spy.count(); ++i)
        EXPECT_EQ(spy.at(i).at(0).toInt(), expected[i]);
    EXPECT_EQ(expected[5], 32798);
}

// The box stores the choice, makes the next poll tick query at once, asks the frame for its
// lamp and recolours the readout.
TEST_F(TarsoViewTest, AutoRefreshClickStoresTheChoiceAndRecolours) {
    LoadReading();
    link.connected = true;
    Open();
    QSignalSpy lamp(view.get(), &CTarsoView::autoRefreshChanged);
    struct Step {
        bool enabled;
        ColourRef colour;
    };
    for (const Step& step : {Step{false, RgbColour(60, 80, 60)}, Step{true, kMeterLive}}) {
        frame.lastPollTick = 123456;
        QTest::mouseClick(view->autoRefreshBox(), Qt::LeftButton);
        EXPECT_EQ(frame.EnAutoReadParam, step.enabled);
        EXPECT_EQ(frame.lastPollTick, -1);
        EXPECT_EQ(MeterItemColour(view->readout()->grid(), kItemTime), step.colour);
    }
    EXPECT_EQ(lamp.count(), 2);
}

TEST_F(TarsoViewTest, IntervalChoiceSetsSecondsAndResetsThePoll) {
    link.connected = true;
    frame.ReadParamInterval = 3;
    Open();
    frame.lastPollTick = 777;
    view->intervalBox()->setFocus();
    QTest::keyClick(view->intervalBox(), Qt::Key_Down);
    EXPECT_EQ(view->intervalBox()->currentText(), "4s");
    EXPECT_EQ(frame.ReadParamInterval, 4);
    EXPECT_EQ(frame.lastPollTick, -1);
}

TEST_F(TarsoViewTest, ParamListsShowTheRowsOfTheKind) {
    Open();
    ParamText texts;
    for (size_t i = 0; i < kParamRowCount; ++i)
        texts.text[i] = "text " + std::to_string(i);
    struct Case {
        int kind;
        ParamList which;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {6,
         ParamList::Settings,
         {"Address", "Serial Number", "Test Name", "Setting Time", "Total Records",
          "Record Interval", "Immediately/Manual", "Noise Alarm", "Sample Level", "Noise Level",
          "Start Time", "Test Records", "Is Noise Alarm"}},
        {1,
         ParamList::Record,
         {"Address", "Serial Number", "Test Name", "Setting Time", "Total Records",
          "Record Interval", "Work LED", "Immediately/Manual", "Temperature Alarm",
          "Humidity Alarm", "Alarm Mode", "Start Time", "Test Records", "Is TEMP Alarm",
          "Is HUMI Alarm"}},
        {0, ParamList::Settings, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        view->ShowParams(c.which, texts, c.kind);
        EXPECT_EQ(Column(c.which, 0), c.labels);
        const std::span<const int> rows = ParamRowsForKind(c.kind);
        std::vector<std::string> contents;
        for (int label : rows)
            contents.push_back("text " + std::to_string(label));
        EXPECT_EQ(Column(c.which, 1), contents);
    }
    // The other list keeps what it showed.
    EXPECT_EQ(view->paramList(ParamList::Record)->rowCount(), 15);
}

TEST_F(TarsoViewTest, ReadoutShowsTheLiveReadingAndDimsWhenDisconnected) {
    Open();
    view->UpdataControl(); // no reading yet: nothing written
    EXPECT_EQ(MeterItemText(view->readout()->grid(), kItemTime), "");

    LoadReading();
    link.connected = true;
    view->RefreshDisp();
    ReadingText expected;
    FormatReading(state.currentStatus, 8, expected);
    const ResultGrid& grid = view->readout()->grid();
    EXPECT_EQ(MeterItemText(grid, kItemTime), expected.clockText);
    EXPECT_EQ(MeterItemText(grid, kItemCo2), expected.co2Text);
    EXPECT_EQ(MeterItemText(grid, kItemRecords), "Rec:" + expected.recordsText);
    EXPECT_EQ(MeterItemColour(grid, kItemCo2Label), kMeterLive);

    link.connected = false;
    view->UpdataControl();
    EXPECT_EQ(MeterItemText(grid, kItemCo2), expected.co2Text);
    EXPECT_EQ(MeterItemColour(grid, kItemCo2Label), kMeterNotConnected);

    QDir().mkpath(VELMORA_TEST_OUTPUT_DIR "/meter");
    EXPECT_TRUE(view->grab().save(VELMORA_TEST_OUTPUT_DIR "/meter/meter_view_unplugged.png"));
    link.connected = true;
    view->UpdataControl();
    EXPECT_TRUE(view->grab().save(VELMORA_TEST_OUTPUT_DIR "/meter/meter_view_live.png"));
}

// The readout keeps its size; the lists follow the view's right and bottom edges, split in
// halves; the form scrolls only below 200 by 100 pixels.
TEST_F(TarsoViewTest, LayoutWhenTheWindowShrinks) {
    Open();
    const QRect readout = view->readout()->geometry();
    QTableWidget* top = view->paramList(ParamList::Settings);
    QTableWidget* bottom = view->paramList(ParamList::Record);
    const int left = top->x();
    const int topEdge = top->y();
    EXPECT_GT(left, readout.right());
    struct Case {
        int width, height;
        bool scrolls;
    };
    for (const Case& c : {Case{900, 560, false}, Case{640, 301, false}, Case{300, 150, false},
                          Case{150, 80, true}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        view->resize(c.width, c.height);
        QApplication::processEvents();
        EXPECT_EQ(view->readout()->geometry(), readout);
        const int formWidth = view->form()->width();
        const int formHeight = view->form()->height();
        EXPECT_EQ(formWidth, std::max(c.width, kMeterScrollWidth));
        EXPECT_EQ(formHeight, std::max(c.height, kMeterScrollHeight));
        const int height = std::max(0, formHeight - topEdge);
        EXPECT_EQ(top->geometry(), QRect(left, topEdge, std::max(0, formWidth - left), height / 2));
        EXPECT_EQ(bottom->geometry(), QRect(left, topEdge + height / 2,
                                            std::max(0, formWidth - left), height - height / 2));
        const bool scrolling = view->scrollArea()->horizontalScrollBar()->isVisible() ||
                               view->scrollArea()->verticalScrollBar()->isVisible();
        EXPECT_EQ(scrolling, c.scrolls);
    }
}

TEST_F(TarsoViewTest, SecondViewWarnsAndRemovesItself) {
    Open();
    QString warning;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            warning = box->text();
            box->accept();
        }
    });
    closer.start(10);
    QPointer<CTarsoView> second = new CTarsoView(state, frame, link);
    EXPECT_FALSE(second->MeterViewExists());
    for (int i = 0; i < 200 && second; ++i) {
        QApplication::processEvents();
        QTest::qWait(5);
    }
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(warning, QString::fromUtf8("已有一个Meter窗,不能再建!"));
    EXPECT_EQ(CTarsoView::MeterViewInstance(), view.get());
}

// The form in dialog units of its font: a quarter of the average letter across, an eighth
// of the line height down.
TEST_F(TarsoViewTest, FormControlsArePlacedInDialogUnitsOfTheFormFont) {
    Open();
    const QFontMetrics metrics(view->form()->font());
    const int letters =
        metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double baseX = std::round(letters / 52.0);
    const double baseY = metrics.height();
    EXPECT_GE(baseX, 5);
    EXPECT_LE(baseX, 8);
    struct Case {
        QWidget* widget;
        int left, top, width, height;
    };
    const Case cases[] = {
        {view->autoRefreshBox(), 4, 5, 50, 13},
        {view->button(meter_control::kRefresh), 109, 3, 32, 16},
        {view->button(meter_control::kStopRecording), 367, 3, 59, 16},
        {view->readout(), 6, 23, 235, 135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        const QRect g = c.widget->geometry();
        EXPECT_NEAR(g.x(), c.left * baseX / 4, 0.5);
        EXPECT_NEAR(g.y(), c.top * baseY / 8, 0.5);
        EXPECT_NEAR(g.width(), c.width * baseX / 4, 0.5);
        EXPECT_NEAR(g.height(), c.height * baseY / 8, 0.5);
    }
    EXPECT_NEAR(view->paramList(ParamList::Settings)->x(), 248 * baseX / 4, 0.5);
    EXPECT_NEAR(view->paramList(ParamList::Settings)->y(), 23 * baseY / 8, 0.5);
    // The drop-down starts at its place and keeps the platform's height.
    EXPECT_NEAR(view->intervalBox()->x(), 85 * baseX / 4, 0.5);
    EXPECT_EQ(view->intervalBox()->height(), view->intervalBox()->sizeHint().height());
}

} // namespace
} // namespace velmora
