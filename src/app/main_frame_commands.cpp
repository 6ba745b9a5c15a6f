// The main frame's command routing: the frame's own commands, the views and their tabs, record
// files from the Open command, the recent-file list and drops, help, the lamp and the titles.
#include "main_frame.h"

#include "app_folders.h"
#include "app_icons.h"
#include "command_table.h"
#include "device_status_pane.h"
#include "frame_commands.h"
#include "qt_operator_ports.h"
#include "view_title.h"

#include "link/command_ids.h"
#include "widgets/qt_convert.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMdiArea>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace velmora::app {

namespace {
std::string AbsolutePath(const std::string& path) {
    return ToNativePath(QFileInfo(QString::fromStdString(path)).absoluteFilePath());
}
} // namespace

void CMainFrame::ExecuteCommand(int commandId) {
    if (const CommandSpec* command = FindCommand(commandId)) {
        CommandFlags flags;
        flags.connected = link_->link.connected;
        flags.statusValid = state_.statusValid;
        flags.recordLoaded = frame_.recordLoaded;
        flags.recentCount = static_cast<int>(setup_.recent.size());
        if (!IsEnabled(*command, flags))
            return;
    }
    if (commandId == command_id::kConnect && liveView_.beforeConnect)
        liveView_.beforeConnect(); // a new connection starts a new live trace
    if (!RunFrameCommand(commandId))
        link_->DispatchCommand(commandId);
    UpdateCommandUi();
}

bool CMainFrame::RunFrameCommand(int commandId) {
    namespace id = command_id;
    switch (commandId) {
    case id::kFileOpen:
        OnFileOpen();
        return true;
    case id::kExport:
        if (recordView_.exportRecords)
            recordView_.exportRecords();
        return true;
    case id::kCopyTrend:
        if (recordView_.copyTrend)
            recordView_.copyTrend();
        return true;
    case id::kExit:
        close();
        return true;
    case id::kShowMeterView:
    case id::kShowRecordView:
    case id::kShowLiveView:
        SwitchView(commandId);
        return true;
    case id::kToggleToolBar:
        toolBar_->setVisible(toolBar_->isHidden());
        return true;
    case id::kToggleStatusBar:
        statusBar()->setVisible(statusBar()->isHidden());
        return true;
    case id::kHelp:
        OnHelp();
        return true;
    case id::kAbout:
        dialogs_.ShowAbout();
        return true;
    default:
        if (commandId >= id::kRecentFileFirst && commandId <= id::kRecentFileLast) {
            OnOpenRecentFile(commandId - id::kRecentFileFirst);
            return true;
        }
        return false;
    }
}

CChildFrame* CMainFrame::childFrame(int viewIndex) const {
    if (viewIndex < 0 || viewIndex >= kViewCount)
        return nullptr;
    return childFrames_[static_cast<size_t>(viewIndex)];
}

bool CMainFrame::RecordViewActive() const {
    CChildFrame* record = childFrames_[kRecordViewIndex];
    return record && tabShown_[kRecordViewIndex] && mdi_->currentSubWindow() == record;
}

void CMainFrame::OpenMeterView() {
    if (!childFrames_[kMeterViewIndex])
        CreateView(kMeterViewIndex);
    // The Live view exists from the start, so that its trace holds every reading since
    // Connect; its tab shows when it was open at the last exit. The Meter view stays in front.
    if (!childFrames_[kLiveViewIndex]) {
        const bool open = setup_.settings.live.open != 0;
        CreateView(kLiveViewIndex, open);
        if (CChildFrame* meter = childFrames_[kMeterViewIndex]; meter && open) {
            mdi_->setActiveSubWindow(meter);
            OnSubWindowActivated();
        }
    }
}

void CMainFrame::CreateView(int viewIndex, bool showTab) {
    const ViewContext context{state_, frame_, link_->link, setup_.clock};
    const ViewHooks hooks{[this](int commandId) { ExecuteCommand(commandId); },
                          [this] { SetStatusLamp(); }, [this] { UpdateViewTitle(); }};
    QWidget* widget = nullptr;
    if (viewIndex == kMeterViewIndex) {
        meterView_ = views_.MakeMeterView(context, hooks);
        widget = meterView_.widget;
    } else if (viewIndex == kLiveViewIndex) {
        liveView_ = views_.MakeLiveView(context, hooks);
        widget = liveView_.widget;
        if (liveView_.applySettings)
            liveView_.applySettings(setup_.settings.live);
    } else {
        recordView_ = views_.MakeRecordView(context, hooks);
        widget = recordView_.widget;
        if (recordView_.setTrendPos)
            recordView_.setTrendPos(setup_.settings.TrendPos);
    }
    if (!widget)
        return; // not part of this build
    const bool meter = viewIndex == kMeterViewIndex;
    auto* child = new CChildFrame(
        meter, [this] { ReportError(messages_, "Cannot close this window!"); },
        [this](CChildFrame* c) { HideChildFrame(c); });
    child->setWidget(widget);
    child->setWindowTitle(meter                         ? QStringLiteral("Meter")
                          : viewIndex == kLiveViewIndex ? QStringLiteral("Live")
                                                        : QStringLiteral("Record"));
    child->setWindowIcon(AppIcon());
    childFrames_[static_cast<size_t>(viewIndex)] = child;
    if (!showTab)
        return; // kept out of the tab area until its view is chosen
    tabShown_[static_cast<size_t>(viewIndex)] = true;
    mdi_->addSubWindow(child);
    child->showMaximized();
    mdi_->setActiveSubWindow(child);
    OnSubWindowActivated();
}

void CMainFrame::HideChildFrame(CChildFrame* child) {
    CChildFrame* meter = childFrames_[kMeterViewIndex];
    for (int i = 0; i < kViewCount; ++i) {
        if (childFrames_[static_cast<size_t>(i)] != child || !tabShown_[static_cast<size_t>(i)])
            continue;
        // The tab area keeps only its active window maximised. The Meter view's tab becomes
        // the active one first, so it takes over the whole area before the Record view's
        // window leaves it; removed while active, the area would leave the Meter view a small
        // window of its own outside the tabs.
        if (meter && meter != child && mdi_->currentSubWindow() == child)
            mdi_->setActiveSubWindow(meter);
        child->hide();
        mdi_->removeSubWindow(child); // drops the tab; the window keeps its view
        tabShown_[static_cast<size_t>(i)] = false;
        if (meter && meter != child)
            meter->showMaximized();
    }
    OnSubWindowActivated();
}

void CMainFrame::SwitchView(int viewCommandId) {
    const int index = viewCommandId == command_id::kShowMeterView  ? kMeterViewIndex
                      : viewCommandId == command_id::kShowLiveView ? kLiveViewIndex
                                                                   : kRecordViewIndex;
    activeViewIndex_ = index;
    CChildFrame* child = childFrames_[static_cast<size_t>(index)];
    if (!child) {
        CreateView(index);
        return;
    }
    if (!tabShown_[static_cast<size_t>(index)]) {
        mdi_->addSubWindow(child);
        child->showMaximized();
        tabShown_[static_cast<size_t>(index)] = true;
    }
    mdi_->setActiveSubWindow(child);
    OnSubWindowActivated();
}

void CMainFrame::OnSubWindowActivated() {
    QMdiSubWindow* current = mdi_->currentSubWindow();
    if (!current)
        ShowMenu(kMenuNoDocument);
    else if (current == childFrames_[kMeterViewIndex] || current == childFrames_[kLiveViewIndex])
        ShowMenu(kMenuMeter); // the Live view has no recording to export
    else
        ShowMenu(kMenuRecord);
    UpdateFrameTitle();
}

void CMainFrame::UpdateFrameTitle() {
    QString title = QLatin1String(kApplicationTitle);
    if (QMdiSubWindow* current = mdi_->currentSubWindow())
        title += QStringLiteral(" - ") + current->windowTitle();
    if (windowTitle() != title)
        setWindowTitle(title);
}

void CMainFrame::UpdateViewTitle() {
    CChildFrame* child = childFrame(activeViewIndex_);
    const auto title =
        ViewTitle(activeViewIndex_, child != nullptr, frame_.recordLoaded, frame_.recordPath);
    if (!title)
        return;
    child->setWindowTitle(QString::fromStdString(*title));
    UpdateFrameTitle();
}

void CMainFrame::OnFileOpen() {
    SwitchView(command_id::kShowRecordView);
    if (!recordView_.port)
        return;
    const std::string initial = frame_.recordPath.empty() ? frame_.recDir + "/" : frame_.recordPath;
    if (const auto path = dialogs_.AskOpenPath(initial))
        link_->OpenRecording(*path);
}

void CMainFrame::OnOpenRecentFile(int entry) {
    if (entry < 0 || static_cast<size_t>(entry) >= setup_.recent.size())
        return;
    SwitchView(command_id::kShowRecordView);
    if (!recordView_.port)
        return;
    const std::string path = setup_.recent.entries()[static_cast<size_t>(entry)];
    if (link_->OpenRecording(path))
        return;
    setup_.recent.Remove(static_cast<size_t>(entry));
    RefreshRecentActions();
    if (setup_.recentChanged)
        setup_.recentChanged();
}

void CMainFrame::OpenStartupFile(const std::string& path) {
    SwitchView(command_id::kShowRecordView);
    // A name relative to the folder the program was started in is kept absolute, so the
    // recent-file list and the settings still find it from elsewhere.
    if (recordView_.port && IsRecordFileName(path))
        link_->OpenRecording(AbsolutePath(path));
    UpdateCommandUi();
}

void CMainFrame::OnDropFiles(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    const std::string path = paths.first().toStdString();
    if (!IsRecordFileName(path))
        return;
    SwitchView(command_id::kShowRecordView);
    if (recordView_.port)
        link_->OpenRecording(AbsolutePath(path));
    UpdateCommandUi();
}

void CMainFrame::OnHelp() {
    // The help file, else the operator's manual; a missing one is not reported.
    if (const auto help = FindHelpFile(setup_.appDir))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(*help)));
}

void CMainFrame::SetStatusLamp() {
    if (lamp_.Update(state_.statusValid, frame_.EnAutoReadParam, link_->link.connected,
                     setup_.clock.NowMs()))
        devicePane_->SetLamp(LampImage(lamp_.index()));
}

void CMainFrame::StartTimer(int timerId, int periodMs) {
    if (QTimer* timer = frameTimer(timerId))
        timer->start(periodMs);
}

void CMainFrame::KillTimer(int timerId) {
    if (QTimer* timer = frameTimer(timerId))
        timer->stop();
}

void CMainFrame::PostCommand(int commandId) {
    QTimer::singleShot(0, this, [this, commandId] { ExecuteCommand(commandId); });
}

void CMainFrame::SetWaitCursor(bool on) {
    if (on) {
        ++waitCursorDepth_;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (waitCursorDepth_ > 0) {
        --waitCursorDepth_;
        QApplication::restoreOverrideCursor();
    }
}

void CMainFrame::NoteRecordPath(const std::string& path) {
    setup_.settings.DatRecFile = AbsolutePath(path);
    setup_.recent.Add(setup_.settings.DatRecFile);
    RefreshRecentActions();
    if (setup_.recentChanged)
        setup_.recentChanged();
}

} // namespace velmora::app
