#pragma once
// CMainFrame: the program's window. It owns the link and its state, the timers, the tab area
// with the two views and the bars; the link reaches the operator through the ports it composes.
#include "app_settings.h"
#include "child_frame.h"
#include "frame_dialogs.h"
#include "recent_files.h"
#include "status_lamp.h"
#include "status_pane.h"
#include "view_hosting.h"
#include "wait_info_dialog.h"

#include "link/instrument_link.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QAction;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;

namespace velmora::app {

class DeviceStatusPane;
class DeviceWatcher;

// Everything the frame is built on; what is left null gets the program's own.
struct FrameSetup {
    HidDeviceApi& api;
    LinkClock& clock;
    AppSettings& settings;
    RecentFileList& recent;
    std::string appDir;
    std::string recDir;
    MessagePort* messages = nullptr;
    FrameDialogs* dialogs = nullptr;
    ViewFactory* views = nullptr;
    // The recent-file list changed (the program stores it).
    std::function<void()> recentChanged;
    // The platform's news of instruments arriving and leaving.
    DeviceWatcher* devices = nullptr;
};

constexpr int kIdleUpdateMs = 100;
constexpr int kViewCount = 3; // Meter, Record, Live

class CMainFrame final : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(FrameSetup setup);
    ~CMainFrame() override;

    // Runs a command number as its menu item would; a disabled command does nothing.
    void ExecuteCommand(int commandId);
    // Opens the Meter view's document (start-up).
    void OpenMeterView();
    // Opens a record file named on the command line.
    void OpenStartupFile(const std::string& path);
    // The first of the dropped files, when it is a record file.
    void OnDropFiles(const QStringList& paths);
    // Sets the document title of the view last chosen.
    void UpdateViewTitle();
    // Chooses and shows the status pane's lamp.
    void SetStatusLamp();
    // An instrument arrived or left.
    void OnDeviceEvent(const DeviceEvent& event);
    // Recomputes the enable states and the status pane (the idle-time update).
    void UpdateCommandUi();
    // Enables or disables the frame's input (menus, toolbar, views).
    void EnableFrame(bool enabled);
    // Copies the settings the views and the link change back into the settings.
    void StoreSettings();

    InstrumentLink& link() { return *link_; }
    InstrumentState& state() { return state_; }
    FrameState& frameState() { return frame_; }
    CDlgWaitInfo& waitInfo() { return *waitInfo_; }
    QAction* action(int commandId) const;
    int menuId() const { return menuId_; }
    QMenu* popup(int menuId, int index) const;
    QMdiArea* mdiArea() const { return mdi_; }
    CChildFrame* childFrame(int viewIndex) const;
    int activeViewIndex() const { return activeViewIndex_; }
    bool RecordViewActive() const;
    DeviceStatusPane* devicePane() const { return devicePane_; }
    QToolBar* toolBar() const { return toolBar_; }
    QTimer* frameTimer(int timerId) const;
    // The message pane: the prompt of the highlighted menu item, otherwise "Ready".
    QString messagePaneText() const;

    void StartTimer(int timerId, int periodMs);
    void KillTimer(int timerId);
    void PostCommand(int commandId);
    void SwitchView(int viewCommandId);
    void SetWaitCursor(bool on);
    void NoteRecordPath(const std::string& path);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class Ports;

    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void CreateTimers();
    void WatchMonitor();
    void ShowMenu(int menuId);
    void RefreshRecentActions();
    void OnSubWindowActivated();
    void CreateView(int viewIndex, bool showTab = true);
    void HideChildFrame(CChildFrame* child);
    void OnFileOpen();
    void OnOpenRecentFile(int entry);
    void OnHelp();
    void UpdateFrameTitle();
    bool RunFrameCommand(int commandId);

    FrameSetup setup_;
    InstrumentState state_;
    FrameState frame_;
    std::unique_ptr<MessagePort> ownMessages_;
    std::unique_ptr<FrameDialogs> ownDialogs_;
    std::unique_ptr<ViewFactory> ownViews_;
    MessagePort& messages_;
    FrameDialogs& dialogs_;
    ViewFactory& views_;
    CDlgWaitInfo* waitInfo_;
    std::unique_ptr<Ports> ports_;
    std::unique_ptr<InstrumentLink> link_;

    QMdiArea* mdi_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    DeviceStatusPane* devicePane_ = nullptr;
    QString readyText_;
    std::map<int, QAction*> actions_;
    std::array<QAction*, kRecentFileCapacity> recentActions_{};
    std::map<int, std::vector<QMenu*>> menus_;
    std::vector<QAction*> recentPlaceholders_;
    int menuId_ = -1;
    std::map<int, QTimer*> timers_;
    QTimer* idleTimer_ = nullptr;

    std::array<CChildFrame*, kViewCount> childFrames_{};
    std::array<bool, kViewCount> tabShown_{};
    HostedMeterView meterView_;
    HostedRecordView recordView_;
    HostedLiveView liveView_;
    int activeViewIndex_ = 0;

    StatusLamp lamp_;
    StatusPaneText paneText_;
    int waitCursorDepth_ = 0;
    bool frameEnabled_ = true;
    bool outerSizeApplied_ = false;
};

} // namespace velmora::app
