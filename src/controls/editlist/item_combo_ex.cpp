#include "item_combo_ex.h"

#include "enter_key.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace velmora::editlist {

CItemComboEx::CItemComboEx(bool typing, QWidget* parent) : QComboBox(parent) {
    setEditable(typing);
    // Typed text is the cell's value exactly: never completed to a choice it begins, never
    // added as a new choice.
    setInsertPolicy(QComboBox::NoInsert);
    if (typing) {
        setCompleter(nullptr);
    }
    setFrame(true);
    // The drop-down's own key handling would take Enter; this filter runs before it.
    view()->installEventFilter(this);
}

bool CItemComboEx::FocusLeftTheCombo(const QFocusEvent& event) const {
    if (event.reason() == Qt::PopupFocusReason) {
        return false;
    }
    // The drop-down is a window of its own whose list takes the focus while it is open.
    const QWidget* now = QApplication::focusWidget();
    const QWidget* dropDown = view()->window();
    if (now == nullptr) {
        return true;
    }
    return now != this && !isAncestorOf(now) && now != dropDown && !dropDown->isAncestorOf(now);
}

void CItemComboEx::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    if (FocusLeftTheCombo(*event)) {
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
    if (watched == view() && event->type() == QEvent::FocusOut &&
        FocusLeftTheCombo(*static_cast<QFocusEvent*>(event))) {
        emit focusLost();
    }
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
