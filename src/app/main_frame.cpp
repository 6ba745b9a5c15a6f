// The main frame's construction: ports and link, tab area, actions, menus, toolbar, status bar
// and timers; the idle-time update; exit and dropped files.
#include "main_frame.h"

#include "app_icons.h"
#include "command_table.h"
#include "command_tool_tip.h"
#include "device_status_pane.h"
#include "device_watcher.h"
#include "frame_commands.h"
#include "frame_ports.h"
#include "menu_prompt.h"
#include "qt_operator_ports.h"
#include "view_title.h"

#include "widgets/message_box_port.h"

#include "link/command_ids.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>

namespace velmora::app {

namespace {

// The frame's bars use a 16-pixel cell of "Microsoft Sans Serif" (13-pixel characters).
QFont BarFont() {
    QFont font(QStringLiteral("Microsoft Sans Serif"));
    font.setPixelSize(13);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QString MenuTextWithoutShortcut(const char* text) {
    const QString t = QString::fromUtf8(text);
    return t.left(t.indexOf(QLatin1Char('\t')));
}

} // namespace

CMainFrame::CMainFrame(FrameSetup setup)
    : setup_(std::move(setup)),
      messages_(setup_.messages ? *setup_.messages
                                : *(ownMessages_ = std::make_unique<MessageBoxPort>(this))),
      dialogs_(setup_.dialogs ? *setup_.dialogs
                              : *(ownDialogs_ = std::make_unique<QtFrameDialogs>(this, state_))),
      views_(setup_.views ? *setup_.views : *(ownViews_ = MakeBuiltInViews())),
      waitInfo_(new CDlgWaitInfo(this, [this](bool enabled) { EnableFrame(enabled); })),
      ports_(std::make_unique<Ports>(*this)),
      link_(std::make_unique<InstrumentLink>(setup_.api, setup_.clock, state_, frame_,
                                             ports_->linkPorts())) {
    frame_.EnAutoReadParam = setup_.settings.EnAutoReadParam != 0;
    frame_.ReadParamInterval = setup_.settings.ReadParamInterval;
    frame_.recordPath = setup_.settings.DatRecFile;
    frame_.recDir = setup_.recDir;

    setWindowTitle(QLatin1String(kApplicationTitle));
    setWindowIcon(AppIcon());
    resize(setup_.settings.Cx, setup_.settings.Cy);
    setAcceptDrops(true);

    mdi_ = new QMdiArea(this);
    mdi_->setViewMode(QMdiArea::TabbedView);
    mdi_->setTabsClosable(true);
    mdi_->setTabsMovable(false);
    mdi_->setDocumentMode(true);
    mdi_->setTabShape(QTabWidget::Rounded);
    setCentralWidget(mdi_);
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { OnSubWindowActivated(); });

    // Tooltips are written in the bars' font; their descriptions are wrapped in it.
    QToolTip::setFont(BarFont());
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    ShowMenu(kMenuNoDocument);
    CreateTimers();
    WatchMonitor();
    UpdateCommandUi();
}

CMainFrame::~CMainFrame() {
    for (auto& [id, timer] : timers_)
        timer->stop();
    idleTimer_->stop();
    // No instrument event reaches a frame that is going.
    if (setup_.devices != nullptr)
        setup_.devices->SetHandler(nullptr);
    link_->link.CloseLink();
    // The views refer to the link state; they go first.
    for (CChildFrame*& child : childFrames_) {
        delete child;
        child = nullptr;
    }
    meterView_ = {};
    recordView_ = {};
    liveView_ = {};
    delete waitInfo_;
    waitInfo_ = nullptr;
}

void CMainFrame::CreateActions() {
    for (const CommandSpec& command : Commands()) {
        const bool inToolbar = !CommandIcon(command.id).isNull();
        if (command.menuText[0] == '\0' && !inToolbar &&
            !(command.id >= command_id::kRecentFileFirst &&
              command.id <= command_id::kRecentFileLast))
            continue;
        QString text = MenuTextWithoutShortcut(command.menuText);
        if (text.isEmpty())
            text = QString::fromStdString(TooltipOf(command));
        auto* action = new QAction(text, this);
        action->setIcon(CommandIcon(command.id));
        action->setIconVisibleInMenu(false);
        action->setStatusTip(QString::fromStdString(PromptOf(command)));
        const std::string tip = TooltipOf(command);
        action->setToolTip(CommandToolTip(tip.empty() ? QString(text).remove(QLatin1Char('&'))
                                                      : QString::fromStdString(tip),
                                          action->statusTip()));
        const int id = command.id;
        connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
        actions_[id] = action;
    }
    actions_.at(command_id::kFileOpen)->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    actions_.at(command_id::kToggleToolBar)->setCheckable(true);
    actions_.at(command_id::kToggleStatusBar)->setCheckable(true);
    for (size_t i = 0; i < kRecentFileCapacity; ++i)
        recentActions_[i] = actions_.at(command_id::kRecentFileFirst + static_cast<int>(i));
}

void CMainFrame::CreateMenus() {
    auto* disabledPrompt = new DisabledItemPrompt(this, [this](const QString& text) {
        if (text.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(text);
    });
    for (int menuId : {kMenuNoDocument, kMenuMeter, kMenuRecord}) {
        std::vector<QMenu*>& popups = menus_[menuId];
        for (const MenuPopup& layout : MenuLayout(menuId)) {
            auto* menu = new QMenu(QString::fromUtf8(layout.title), this);
            menu->setFont(BarFont());
            menu->installEventFilter(disabledPrompt);
            for (int item : layout.items) {
                if (item == kSeparator) {
                    menu->addSeparator();
                } else if (item == command_id::kRecentFileFirst) {
                    auto* placeholder = menu->addAction(QStringLiteral("Recent File"));
                    placeholder->setEnabled(false);
                    recentPlaceholders_.push_back(placeholder);
                    for (QAction* recent : recentActions_)
                        menu->addAction(recent);
                } else {
                    menu->addAction(actions_.at(item));
                }
            }
            popups.push_back(menu);
        }
    }
    menuBar()->setFont(BarFont());
    RefreshRecentActions();
}

void CMainFrame::CreateToolBar() {
    toolBar_ = addToolBar(QStringLiteral("Standard"));
    toolBar_->setObjectName(QStringLiteral("Standard"));
    toolBar_->setIconSize(QSize(kToolbarImageSize, kToolbarImageSize));
    toolBar_->setFont(BarFont());
    for (int id : ToolbarButtons()) {
        if (id == kSeparator)
            toolBar_->addSeparator();
        else
            toolBar_->addAction(actions_.at(id));
    }
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setFont(BarFont());
    readyText_ = QStringLiteral("Ready");
    bar->addWidget(new QLabel(readyText_, bar), 1);
    devicePane_ = new DeviceStatusPane(bar);
    devicePane_->setFont(BarFont());
    devicePane_->FitWidth();
    bar->addPermanentWidget(devicePane_);
}

void CMainFrame::CreateTimers() {
    for (int id : {kPollTimerId, kLampTimerId, kDownloadTimerId}) {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, id] { link_->OnFrameTimer(id); });
        timers_[id] = timer;
    }
    StartTimer(kPollTimerId, kPollTimerPeriodMs);
    StartTimer(kLampTimerId, kLampTimerPeriodMs);
    idleTimer_ = new QTimer(this);
    connect(idleTimer_, &QTimer::timeout, this, &CMainFrame::UpdateCommandUi);
    idleTimer_->start(kIdleUpdateMs);
}

void CMainFrame::WatchMonitor() {
    if (setup_.devices != nullptr)
        setup_.devices->SetHandler([this](const DeviceEvent& event) { OnDeviceEvent(event); });
}

void CMainFrame::OnDeviceEvent(const DeviceEvent& event) {
    link_->OnDeviceChange(event);
    UpdateCommandUi();
}

QAction* CMainFrame::action(int commandId) const {
    const auto it = actions_.find(commandId);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu* CMainFrame::popup(int menuId, int index) const {
    const auto it = menus_.find(menuId);
    if (it == menus_.end() || index < 0 || index >= static_cast<int>(it->second.size()))
        return nullptr;
    return it->second[static_cast<size_t>(index)];
}

QTimer* CMainFrame::frameTimer(int timerId) const {
    const auto it = timers_.find(timerId);
    return it == timers_.end() ? nullptr : it->second;
}

QString CMainFrame::messagePaneText() const {
    const QString prompt = statusBar()->currentMessage();
    return prompt.isEmpty() ? readyText_ : prompt;
}

void CMainFrame::ShowMenu(int menuId) {
    if (menuId == menuId_)
        return;
    menuBar()->clear();
    for (QMenu* menu : menus_.at(menuId))
        menuBar()->addMenu(menu);
    menuId_ = menuId;
}

void CMainFrame::RefreshRecentActions() {
    const size_t count = setup_.recent.size();
    for (size_t i = 0; i < kRecentFileCapacity; ++i) {
        recentActions_[i]->setVisible(i < count);
        recentActions_[i]->setText(QString::fromStdString(setup_.recent.MenuText(i)));
    }
    for (QAction* placeholder : recentPlaceholders_)
        placeholder->setVisible(count == 0);
}

void CMainFrame::UpdateCommandUi() {
    CommandFlags flags;
    flags.connected = link_->link.connected;
    flags.statusValid = state_.statusValid;
    flags.recordLoaded = frame_.recordLoaded;
    flags.recentCount = static_cast<int>(setup_.recent.size());
    for (auto& [id, action] : actions_)
        if (const CommandSpec* command = FindCommand(id))
            action->setEnabled(IsEnabled(*command, flags));
    actions_.at(command_id::kToggleToolBar)->setChecked(!toolBar_->isHidden());
    actions_.at(command_id::kToggleStatusBar)->setChecked(!statusBar()->isHidden());

    const std::string text = DeviceStatusText(link_->link.connected, state_.statusValid,
                                              link_->link.selectedIndex, state_.DeviceKind);
    if (paneText_.Update(text))
        devicePane_->SetText(QString::fromStdString(text));
    UpdateFrameTitle();
}

void CMainFrame::EnableFrame(bool enabled) {
    frameEnabled_ = enabled;
    menuBar()->setEnabled(enabled);
    toolBar_->setEnabled(enabled);
    mdi_->setEnabled(enabled);
}

void CMainFrame::StoreSettings() {
    setup_.settings.EnAutoReadParam = frame_.EnAutoReadParam ? 1 : 0;
    setup_.settings.ReadParamInterval = frame_.ReadParamInterval;
    if (recordView_.trendPos)
        setup_.settings.TrendPos = recordView_.trendPos();
    if (liveView_.settings)
        setup_.settings.live = liveView_.settings();
    setup_.settings.live.open = tabShown_[kLiveViewIndex] ? 1 : 0;
}

bool CMainFrame::event(QEvent* event) {
    // Cx and Cy are the outer size. The window system's frame is known once the window is
    // shown and active; the client is then shrunk by it, so the size does not grow from run
    // to run.
    if (event->type() == QEvent::WindowActivate && !outerSizeApplied_ && !isMaximized()) {
        outerSizeApplied_ = true;
        const QSize frameSize = frameGeometry().size() - size();
        if (frameSize.width() > 0 || frameSize.height() > 0)
            resize(QSize(setup_.settings.Cx, setup_.settings.Cy) - frameSize);
    }
    return QMainWindow::event(event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!frameEnabled_) {
        event->ignore();
        return;
    }
    if (!dialogs_.AskOkCancel("Are you sure to exit?")) {
        event->ignore();
        return;
    }
    setup_.settings.Cx = frameGeometry().width();
    setup_.settings.Cy = frameGeometry().height();
    if (link_->link.open)
        link_->link.CloseLink();
    StoreSettings();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    event->acceptProposedAction();
    OnDropFiles(paths);
}

} // namespace velmora::app
