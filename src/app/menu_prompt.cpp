#include "menu_prompt.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>

namespace velmora::app {

DisabledItemPrompt::DisabledItemPrompt(QObject* parent, std::function<void(const QString&)> show)
    : QObject(parent), show_(std::move(show)) {}

bool DisabledItemPrompt::eventFilter(QObject* watched, QEvent* event) {
    auto* menu = qobject_cast<QMenu*>(watched);
    if (menu == nullptr)
        return false;
    if (event->type() == QEvent::MouseMove) {
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        QAction* action = menu->actionAt(pos);
        const bool disabledItem = action != nullptr && !action->isEnabled() &&
                                  !action->isSeparator() && !action->statusTip().isEmpty();
        if (disabledItem && action != shown_) {
            shown_ = action;
            show_(action->statusTip());
        } else if (!disabledItem && shown_ != nullptr) {
            shown_ = nullptr;
            show_(QString()); // an enabled item shows its own prompt
        }
    } else if (event->type() == QEvent::Hide && shown_ != nullptr) {
        shown_ = nullptr;
        show_(QString());
    }
    return false;
}

} // namespace velmora::app
