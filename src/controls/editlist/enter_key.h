#pragma once
// Both keys that end an edit: Return on the main block and Enter on the keypad.
#include <QKeyEvent>

namespace velmora::editlist {

inline bool IsEnterKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

} // namespace velmora::editlist
