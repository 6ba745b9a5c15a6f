#include "range_spin_box.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

namespace velmora::record {

RangeSpinBox::RangeSpinBox(QWidget* parent) : QSpinBox(parent) {}

QString RangeSpinBox::RangeText() const {
    return QStringLiteral("%1 to %2").arg(minimum()).arg(maximum());
}

void RangeSpinBox::SayRange() {
    setToolTip(RangeText());
    QToolTip::showText(mapToGlobal(QPoint(0, height())), RangeText(), this);
    emit outOfRange();
}

void RangeSpinBox::keyPressEvent(QKeyEvent* event) {
    const bool finishing = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (finishing && !hasAcceptableInput()) {
        SayRange(); // the box goes back to its last number
        QSpinBox::keyPressEvent(event);
        return;
    }
    const QString before = lineEdit()->text();
    QSpinBox::keyPressEvent(event);
    const QString typed = event->text();
    // A digit the box's validator refused: the number would leave the range.
    if (typed.size() == 1 && typed.at(0).isDigit() && lineEdit()->text() == before)
        SayRange();
}

void RangeSpinBox::focusOutEvent(QFocusEvent* event) {
    if (!hasAcceptableInput())
        SayRange();
    QSpinBox::focusOutEvent(event);
}

} // namespace velmora::record
