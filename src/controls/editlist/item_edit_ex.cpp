#include "item_edit_ex.h"

#include "enter_key.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace velmora::editlist {

CItemEditEx::CItemEditEx(QWidget* parent) : QLineEdit(parent) {
    setFrame(true);
    setAlignment(Qt::AlignCenter);
}

void CItemEditEx::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A context menu of the edit itself takes the focus only for a moment.
    if (event->reason() != Qt::PopupFocusReason) {
        emit focusLost();
    }
}

void CItemEditEx::keyPressEvent(QKeyEvent* event) {
    if (IsEnterKey(*event)) {
        // The list closes (and so removes) this editor; nothing is left to take the key.
        event->accept();
        emit enterPressed();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace velmora::editlist
