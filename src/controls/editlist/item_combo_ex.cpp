#include "item_combo_ex.h"

#include "enter_key.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>

namespace velmora::editlist {

CItemComboEx::CItemComboEx(bool typing, QWidget* parent) : QComboBox(parent) {
    setEditable(typing);
    // Typed text is the cell's value, never a new choice.
    setInsertPolicy(QComboBox::NoInsert);
    setFrame(true);
    // The drop-down's own key handling would take Enter; this filter runs before it.
    view()->installEventFilter(this);
}

void CItemComboEx::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) {
        emit focusLost();
    }
}

void CItemComboEx::keyPressEvent(QKeyEvent* event) {
    if (IsEnterKey(*event)) {
        event->accept();
        emit enterPressed();
        return;
    }
    QComboBox::keyPressEvent(event);
}

bool CItemComboEx::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view() && event->type() == QEvent::KeyPress &&
        IsEnterKey(*static_cast<QKeyEvent*>(event))) {
        // Enter in the open drop-down takes the highlighted choice and ends the edit.
        const QModelIndex highlighted = view()->currentIndex();
        if (highlighted.isValid()) {
            setCurrentIndex(highlighted.row());
        }
        hidePopup();
        emit enterPressed();
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

} // namespace velmora::editlist
