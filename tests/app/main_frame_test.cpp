// The main frame on the simulated instrument: menus and enable states, the tabs of the two
// views, exit, dropped files, titles, the lamp, and a download from Connect to the saved file.
#include "app/app_icons.h"
#include "app/command_tool_tip.h"
#include "app/device_status_pane.h"
#include "app/frame_commands.h"
#include "app/main_frame.h"
#include "app/sim_console_watcher.h"
#include "app/status_lamp.h"

#include "link/command_ids.h"
#include "link/manual_link_clock.h"
#include "link/sim/simulated_device_api.h"
#include "model/record_file.h"
#include "support/recording_messages.h"
#include "support/scripted_frame_dialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace velmora::app {
namespace {

namespace id = command_id;

using ScriptedDialogs = testing::ScriptedFrameDialogs;
using testing::RecordingMessages;

class MeterDouble final : public QWidget, public MeterViewPort {
public:
    bool MeterViewExists() override { return true; }
    void ShowParams(ParamList, const ParamText&, int) override {}
    void UpdataControl() override { ++updates; }
    void RefreshDisp() override {}
    void InvalidateWithErase() override {}
    int updates = 0;
};

class RecordDouble final : public QWidget, public RecordViewPort {
public:
    bool RecordViewExists() override { return true; }
    void LoadRecording(const RecordSet& set) override { loadedRows.push_back(set.rowCount()); }
    std::vector<size_t> loadedRows;
};

class DoubleViews final : public ViewFactory {
public:
    HostedMeterView MakeMeterView(const ViewContext&, const ViewHooks&) override {
        ++meterMade;
        meter = new MeterDouble;
        return {meter, meter};
    }
    HostedRecordView MakeRecordView(const ViewContext&, const ViewHooks&) override {
        ++recordMade;
        record = new RecordDouble;
        return {record,
                record,
                [this] { ++exports; },
                [] {},
                [this] { return trendPos; },
                [this](int pos) { trendPos = pos; }};
    }
    int trendPos = -1;
    int meterMade = 0;
    int recordMade = 0;
    int exports = 0;
    MeterDouble* meter = nullptr;
    RecordDouble* record = nullptr;
};

class MainFrameTest : public ::testing::Test {
protected:
    // A path as the program spells it: with the platform's separators.
    static std::string Native(const QString& path) {
        return QDir::toNativeSeparators(path).toStdString();
    }

    void SetUp() override {
        sim::InstrumentConfig config;
        config.keepReports = false;
        config.storedRecords = 300;
        bus.Attach(config);
        frame = std::make_unique<CMainFrame>(
            FrameSetup{bus, clock, settings, recent, Native(dir.path()),
                       Native(dir.filePath(QStringLiteral("REC"))), &ui, &dialogs, &views,
                       [this] { ++recentChanges; }, nullptr});
        frame->show();
        frame->OpenMeterView();
    }

    // The texts of a popup of the menu bar, without separators.
    QStringList MenuTexts(int popupIndex) {
        QStringList texts;
        QMenu* menu = frame->menuBar()->actions().at(popupIndex)->menu();
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->isVisible())
                texts << a->text();
        return texts;
    }

    std::string WriteRecordFile(const std::string& name) {
        auto raw = MakeRecordBuffer();
        ParamBlock params;
        params.setTestRecords(10);
        raw->setParams(params);
        raw->length = kRecordHeaderSize + 10 * 7;
        const std::string path = Native(dir.filePath(QString::fromStdString(name)));
        EXPECT_TRUE(velmora::WriteRecordFile(8, *raw, path));
        return path;
    }

    QTemporaryDir dir;
    ManualLinkClock clock;
    sim::SimulatedDeviceApi bus{clock};
    AppSettings settings;
    RecentFileList recent;
    RecordingMessages ui;
    ScriptedDialogs dialogs;
    DoubleViews views;
    int recentChanges = 0;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(MainFrameTest, MenuFollowsTheActiveView) {
    EXPECT_EQ(frame->menuId(), 309);
    EXPECT_FALSE(MenuTexts(0).contains("&Export..."));
    EXPECT_FALSE(MenuTexts(0).contains("&Copy Trend To Clipboard"));
    frame->ExecuteCommand(id::kShowRecordView);
    EXPECT_EQ(frame->menuId(), 310);
    EXPECT_TRUE(MenuTexts(0).contains("&Export..."));
    EXPECT_TRUE(MenuTexts(0).contains("&Copy Trend To Clipboard"));
    frame->ExecuteCommand(id::kShowMeterView);
    EXPECT_EQ(frame->menuId(), 309);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Velmora Communication Tool - Meter"));
    EXPECT_EQ(MenuTexts(1), (QStringList{"&Connect", "&Disconnect", "&Read Parameters",
                                         "&Set Parameters", "Set &Time", "Data Do&wnload"}));
}

TEST_F(MainFrameTest, HighlightedItemsPromptInTheMessagePane) {
    EXPECT_EQ(frame->messagePaneText(), QStringLiteral("Ready"));
    frame->action(id::kConnect)->showStatusText(frame.get());
    EXPECT_EQ(frame->messagePaneText(), QStringLiteral("Connect to the instrument"));
    frame->action(id::kRefreshQuery)->showStatusText(frame.get());
    EXPECT_EQ(frame->messagePaneText(),
              QStringLiteral("Query information from the instrument and refresh the display"));
    frame->action(id::kShowMeterView)->showStatusText(frame.get()); // an item without a prompt
    EXPECT_EQ(frame->messagePaneText(), QStringLiteral("Ready"));

    // A disabled item under the pointer prompts too (Set Parameters while not connected).
    QMenu* communication = frame->menuBar()->actions().at(1)->menu();
    QAction* setParams = frame->action(id::kSetParameters);
    ASSERT_FALSE(setParams->isEnabled());
    communication->popup(QPoint(0, 0));
    QApplication::processEvents();
    const QPoint over = communication->actionGeometry(setParams).center();
    QMouseEvent move(QEvent::MouseMove, over, communication->mapToGlobal(over), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(communication, &move);
    EXPECT_EQ(frame->messagePaneText(), QStringLiteral("Set the parameters to the instrument"));
    communication->hide();
    EXPECT_EQ(frame->messagePaneText(), QStringLiteral("Ready"));
}

// A toolbar tooltip names the command and gives its prompt below, wrapped at 200 pixels.
TEST_F(MainFrameTest, ToolTipsWrapTheirDescription) {
    struct Case {
        int command;
        const char* title;
        const char* description;
        bool wraps;
    };
    const Case cases[] = {
        {id::kConnect, "Connect", "Connect to the instrument", false},
        {id::kReadParameters, "Read Parameters",
         "Read Parameters from the instrument, and reafresh the list", true},
    };
    const QFontMetrics metrics(QToolTip::font());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QTextDocument tip;
        tip.setDefaultFont(QToolTip::font());
        tip.setHtml(frame->action(c.command)->toolTip());
        const QStringList lines =
            tip.toPlainText().replace(QChar::LineSeparator, QChar('\n')).split('\n');
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines.front(), c.title);
        EXPECT_EQ(lines.mid(1).join(' '), c.description);
        EXPECT_EQ(lines.size() > 2, c.wraps);
        for (const QString& line : lines.mid(1))
            EXPECT_LE(metrics.horizontalAdvance(line), kToolTipWrapWidth) << line.toStdString();
    }
}

TEST_F(MainFrameTest, NoDocumentMenuWithoutViews) {
    struct Empty final : ViewFactory {
        HostedMeterView MakeMeterView(const ViewContext&, const ViewHooks&) override { return {}; }
        HostedRecordView MakeRecordView(const ViewContext&, const ViewHooks&) override {
            return {};
        }
    } empty;
    CMainFrame bare(
        FrameSetup{bus, clock, settings, recent, "", "", &ui, &dialogs, &empty, nullptr, nullptr});
    bare.OpenMeterView();
    bare.ExecuteCommand(id::kShowRecordView);
    EXPECT_EQ(bare.menuId(), 127);
    EXPECT_TRUE(bare.mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(bare.windowTitle(), QStringLiteral("Velmora Communication Tool"));
}

TEST_F(MainFrameTest, EnableStateOfEveryCommandInEachLinkState) {
    // Columns: disconnected; connected and answering; connected, not answering; a recording
    // loaded while disconnected.
    struct Row {
        int command;
        bool enabled[4];
    };
    const Row rows[] = {
        {id::kConnect, {true, false, false, true}},
        {id::kDisconnect, {false, true, true, false}},
        {id::kReadParameters, {false, true, true, false}},
        {id::kSetParameters, {false, true, false, false}},
        {id::kSetTime, {false, true, true, false}},
        {id::kDataDownload, {false, true, true, false}},
        {id::kRefreshQuery, {false, true, true, false}},
        {id::kFileOpen, {true, true, true, true}},
        {id::kExport, {false, false, false, true}},
        {id::kCopyTrend, {false, false, false, true}},
        {id::kExit, {true, true, true, true}},
        {id::kShowMeterView, {true, true, true, true}},
        {id::kShowRecordView, {true, true, true, true}},
        {id::kToggleToolBar, {true, true, true, true}},
        {id::kToggleStatusBar, {true, true, true, true}},
        {id::kHelp, {true, true, true, true}},
        {id::kAbout, {true, true, true, true}},
    };
    const struct {
        bool connected, statusValid, recordLoaded;
    } states[] = {
        {false, false, false}, {true, true, false}, {true, false, false}, {false, false, true}};
    for (int s = 0; s < 4; ++s) {
        frame->link().link.connected = states[s].connected;
        frame->state().statusValid = states[s].statusValid;
        frame->frameState().recordLoaded = states[s].recordLoaded;
        frame->UpdateCommandUi();
        for (const Row& row : rows) {
            ASSERT_NE(frame->action(row.command), nullptr) << row.command;
            EXPECT_EQ(frame->action(row.command)->isEnabled(), row.enabled[s])
                << "command " << row.command << " state " << s;
        }
    }
    // A disabled command does nothing even when sent directly (as a view's button would).
    frame->link().link.connected = false;
    frame->ExecuteCommand(id::kDataDownload);
    EXPECT_TRUE(dialogs.questions.empty());
}

TEST_F(MainFrameTest, MeterTabStaysAndRecordTabHidesAndComesBack) {
    frame->ExecuteCommand(id::kShowRecordView);
    frame->ExecuteCommand(id::kShowRecordView);
    EXPECT_EQ(views.recordMade, 1); // "&Record View" twice makes one view
    ASSERT_EQ(frame->mdiArea()->subWindowList().size(), 2);

    frame->childFrame(0)->close();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Cannot close this window!"});
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), 2);

    RecordDouble* record = views.record;
    frame->childFrame(1)->close();
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), 1);
    EXPECT_FALSE(frame->RecordViewActive());
    EXPECT_EQ(frame->menuId(), 309);

    frame->ExecuteCommand(id::kShowRecordView);
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(views.recordMade, 1);
    EXPECT_EQ(frame->childFrame(1)->widget(), record);
    EXPECT_TRUE(frame->RecordViewActive());
    EXPECT_EQ(frame->menuId(), 310);
}

// The Record tab closed with its own close button while it is the active tab, as an operator
// does: the Meter view stays a maximised tab filling the area, and the Record view comes back
// exactly as it was, over and over.
TEST_F(MainFrameTest, ClosingTheActiveRecordTabKeepsBothViewsInPlace) {
    frame->resize(900, 650);
    frame->ExecuteCommand(id::kShowRecordView);
    QApplication::processEvents();
    CChildFrame* meter = frame->childFrame(0);
    CChildFrame* record = frame->childFrame(1);
    QMdiArea* area = frame->mdiArea();
    const QRect full = area->viewport()->rect();
    ASSERT_TRUE(record->isMaximized());
    const QRect recordWidget = record->widget()->geometry();
    auto* tabs = area->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    const int topLevels = static_cast<int>(QApplication::topLevelWidgets().size());
    const int widgets = static_cast<int>(QApplication::allWidgets().size());

    for (int cycle = 0; cycle < 40; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_EQ(area->currentSubWindow(), record);
        ASSERT_EQ(tabs->count(), 2);
        auto* close = qobject_cast<QAbstractButton*>(tabs->tabButton(1, QTabBar::RightSide));
        ASSERT_NE(close, nullptr);
        close->click();
        QApplication::processEvents();

        EXPECT_EQ(tabs->count(), 1);
        EXPECT_EQ(area->subWindowList(), QList<QMdiSubWindow*>{meter});
        EXPECT_EQ(area->currentSubWindow(), meter);
        EXPECT_TRUE(meter->isVisible());
        EXPECT_TRUE(meter->isMaximized());
        EXPECT_EQ(meter->parentWidget(), area->viewport());
        EXPECT_EQ(meter->geometry(), full);
        EXPECT_FALSE(record->isVisible());
        EXPECT_EQ(frame->menuId(), 309);

        frame->ExecuteCommand(id::kShowRecordView);
        QApplication::processEvents();
        EXPECT_EQ(area->currentSubWindow(), record);
        EXPECT_TRUE(record->isMaximized());
        EXPECT_EQ(record->geometry(), full);
        EXPECT_EQ(record->widget()->geometry(), recordWidget);
        // The Meter view's window lies below it, as an inactive tab's window does.
        EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), record);
        EXPECT_EQ(tabs->count(), 2);
        EXPECT_EQ(views.recordMade, 1);
        if (HasFailure())
            return;
    }
    // Nothing piles up from cycle to cycle.
    EXPECT_EQ(static_cast<int>(QApplication::topLevelWidgets().size()), topLevels);
    EXPECT_EQ(static_cast<int>(QApplication::allWidgets().size()), widgets);
}

TEST_F(MainFrameTest, ExitCancelledThenConfirmed) {
    frame->resize(1111, 666);
    dialogs.answerOk = false;
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(settings.Cx, 1000);
    EXPECT_EQ(dialogs.questions, std::vector<std::string>{"Are you sure to exit?"});

    frame->ExecuteCommand(id::kConnect);
    ASSERT_TRUE(frame->link().link.connected);
    frame->frameState().EnAutoReadParam = false;
    // The Record view gets the arrangement setting and gives back the operator's choice.
    settings.TrendPos = 1;
    frame->ExecuteCommand(id::kShowRecordView);
    EXPECT_EQ(views.trendPos, 1);
    views.trendPos = 0;
    dialogs.answerOk = true;
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(settings.TrendPos, 0);
    EXPECT_EQ(settings.Cx, frame->frameGeometry().width());
    EXPECT_EQ(settings.Cy, frame->frameGeometry().height());
    EXPECT_EQ(settings.EnAutoReadParam, 0);
    EXPECT_FALSE(frame->link().link.open);
}

TEST_F(MainFrameTest, DroppedRecordFileOpensOnlyTheFirst) {
    const std::string text = dir.filePath("notes.txt").toStdString();
    std::ofstream(text) << "hello";
    frame->OnDropFiles({QString::fromStdString(text)});
    EXPECT_EQ(views.recordMade, 0);
    EXPECT_FALSE(frame->frameState().recordLoaded);

    const std::string first = WriteRecordFile("run.1.VREC");
    const std::string second = WriteRecordFile("second.VRec");
    frame->OnDropFiles({QString::fromStdString(first), QString::fromStdString(second),
                        QString::fromStdString(text)});
    ASSERT_EQ(views.recordMade, 1);
    EXPECT_EQ(views.record->loadedRows, std::vector<size_t>{10});
    EXPECT_EQ(recent.entries(), std::vector<std::string>{first});
    EXPECT_EQ(settings.DatRecFile, first);
    EXPECT_TRUE(frame->RecordViewActive());

    // The Record view's title: the name up to its last full stop.
    frame->UpdateViewTitle();
    EXPECT_EQ(frame->childFrame(1)->windowTitle(), QStringLiteral("Record[run.1]"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Velmora Communication Tool - Record[run.1]"));
}

TEST_F(MainFrameTest, RecordFileNamedAtStartUp) {
    // Another ending: both views open, nothing is loaded or remembered.
    const std::string text = dir.filePath("notes.txt").toStdString();
    std::ofstream(text) << "hello";
    frame->OpenStartupFile(text);
    EXPECT_EQ(views.recordMade, 1);
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), 2);
    EXPECT_FALSE(frame->frameState().recordLoaded);
    EXPECT_TRUE(recent.entries().empty());

    // The ending in other letter case still names a record file.
    const std::string record = WriteRecordFile("start.vrec");
    frame->OpenStartupFile(record);
    EXPECT_EQ(views.recordMade, 1);
    EXPECT_EQ(views.record->loadedRows, std::vector<size_t>{10});
    EXPECT_EQ(recent.entries(), std::vector<std::string>{record});
    EXPECT_TRUE(frame->RecordViewActive());
}

TEST_F(MainFrameTest, ARelativeNameIsRememberedAbsolute) {
    const std::string absolute = WriteRecordFile("relative.VRec");
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    frame->OpenStartupFile("relative.VRec");
    frame->OnDropFiles({QStringLiteral("./relative.VRec")});
    ASSERT_TRUE(QDir::setCurrent(started));
    EXPECT_EQ(views.record->loadedRows, (std::vector<size_t>{10, 10}));
    EXPECT_EQ(settings.DatRecFile, absolute);
    EXPECT_EQ(recent.entries(), std::vector<std::string>{absolute});
    EXPECT_EQ(frame->frameState().recordPath, absolute);
    // Started from elsewhere, the remembered entry still opens.
    frame->ExecuteCommand(id::kRecentFileFirst);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(views.record->loadedRows.size(), 3u);
}

TEST_F(MainFrameTest, RecentEntryOfAMissingFileIsRemoved) {
    const std::string kept = WriteRecordFile("kept.VRec");
    recent.Add(kept);
    recent.Add(dir.filePath("gone.VRec").toStdString());
    frame->ExecuteCommand(id::kRecentFileFirst);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.Texts()[0].rfind("File:", 0), 0u);
    EXPECT_EQ(recent.entries(), std::vector<std::string>{kept});
    EXPECT_GE(recentChanges, 1);
    frame->ExecuteCommand(id::kRecentFileFirst);
    EXPECT_TRUE(frame->frameState().recordLoaded);
}

TEST_F(MainFrameTest, StatusPaneAndLampFollowTheLink) {
    frame->frameState().EnAutoReadParam = true;
    frame->UpdateCommandUi();
    EXPECT_EQ(frame->devicePane()->text(), QStringLiteral("No device"));
    frame->link().OnFrameTimer(kLampTimerId);
    EXPECT_EQ(frame->devicePane()->lamp(), LampImage(kLampLightGrey));

    frame->ExecuteCommand(id::kConnect);
    EXPECT_EQ(frame->devicePane()->text(), QStringLiteral("Meter:Connected<Connected>"));
    frame->link().OnFrameTimer(kLampTimerId);
    EXPECT_EQ(frame->devicePane()->lamp(), LampImage(kLampGreen));
    clock.Advance(500);
    frame->link().OnFrameTimer(kLampTimerId);
    EXPECT_EQ(frame->devicePane()->lamp(), LampImage(kLampDarkGrey));

    // Unplugged: the next poll fails, the link stays connected.
    bus.Unplug(0);
    clock.Advance(1000);
    frame->link().OnFrameTimer(kPollTimerId);
    frame->UpdateCommandUi();
    EXPECT_EQ(frame->devicePane()->text(), QStringLiteral("Meter:Connected<Disconnected>"));

    // With automatic refresh off the lamp keeps its image whatever the link does.
    frame->frameState().EnAutoReadParam = false;
    const QImage kept = frame->devicePane()->lamp();
    frame->ExecuteCommand(id::kDisconnect);
    frame->link().OnFrameTimer(kLampTimerId);
    EXPECT_EQ(frame->devicePane()->lamp(), kept);
    EXPECT_EQ(frame->devicePane()->text(), QStringLiteral("No device"));
    frame->frameState().EnAutoReadParam = true;
    frame->link().OnFrameTimer(kLampTimerId);
    EXPECT_EQ(frame->devicePane()->lamp(), LampImage(kLampLightGrey));
}

TEST_F(MainFrameTest, ConsoleUnplugAndPlugFollowTheInstrument) {
    SimConsoleWatcher console(bus, *frame, -1);
    frame->ExecuteCommand(id::kConnect);
    ASSERT_TRUE(frame->link().link.open);
    ui.messages.clear();

    console.Feed("unpl");
    EXPECT_TRUE(frame->link().link.open); // half a line does nothing yet
    console.Feed("ug 1\n");
    EXPECT_FALSE(frame->link().link.open);
    EXPECT_TRUE(frame->link().link.connected); // the link keeps trying
    EXPECT_TRUE(ui.messages.empty());

    console.Feed("plug 1\r\n");
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Connected to the device: OK"});
    EXPECT_TRUE(frame->link().link.connected);

    console.Feed("unplug 7\n");
    EXPECT_FALSE(console.lastError().empty());
    EXPECT_TRUE(frame->link().link.connected);
}

TEST_F(MainFrameTest, SimulatedDownloadFromConnectToTheSavedFile) {
    const std::string target = Native(dir.filePath("REC/download.VRec"));
    std::filesystem::create_directories(dir.filePath("REC").toStdString());
    dialogs.savePath = target;
    frame->ExecuteCommand(id::kConnect);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Connected to the device: OK"});
    EXPECT_EQ(frame->action(id::kConnect)->isEnabled(), false);

    frame->ExecuteCommand(id::kDataDownload);
    EXPECT_EQ(dialogs.questions, std::vector<std::string>{"Are you sure to download data?"});
    ASSERT_TRUE(frame->frameTimer(kDownloadTimerId)->isActive());
    EXPECT_EQ(frame->frameTimer(kDownloadTimerId)->interval(), 50);

    // Timer 3 posts the transfer, which runs once the event loop has it.
    frame->link().OnFrameTimer(kDownloadTimerId);
    EXPECT_FALSE(frame->frameTimer(kDownloadTimerId)->isActive());
    EXPECT_FALSE(frame->frameState().recordLoaded); // posted, not run yet
    for (int i = 0; i < 20 && !frame->frameState().recordLoaded; ++i)
        QApplication::processEvents();
    ASSERT_TRUE(frame->frameState().recordLoaded);

    EXPECT_EQ(dialogs.saveInitial, Native(dir.filePath("REC/Untitled")));
    EXPECT_EQ(std::filesystem::file_size(target), kRecordHeaderSize + 300u * 7u);
    EXPECT_EQ(recent.entries(), std::vector<std::string>{target});
    EXPECT_EQ(settings.DatRecFile, target);
    ASSERT_NE(views.record, nullptr);
    EXPECT_EQ(views.record->loadedRows, std::vector<size_t>{300});
    EXPECT_TRUE(frame->RecordViewActive());

    // The progress window finished; its next tick hides it and gives the frame back.
    CDlgWaitInfo& wait = frame->waitInfo();
    EXPECT_TRUE(wait.finished());
    wait.OnTimer();
    EXPECT_FALSE(wait.isVisible());
    EXPECT_TRUE(frame->menuBar()->isEnabled());
}

} // namespace
} // namespace velmora::app
