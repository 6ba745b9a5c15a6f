#pragma once
// The prompt of a disabled menu item. The menus show an enabled item's prompt in the message
// pane themselves; a disabled item is never highlighted, so the pointer over it would leave
// the pane saying "Ready" where the operator most needs to read what the command does.
#include <QObject>

#include <functional>

class QAction;

namespace velmora::app {

class DisabledItemPrompt final : public QObject {
    Q_OBJECT
public:
    // `show` puts a text into the message pane; an empty text gives the pane back.
    DisabledItemPrompt(QObject* parent, std::function<void(const QString&)> show);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QString&)> show_;
    QAction* shown_ = nullptr;
};

} // namespace velmora::app
