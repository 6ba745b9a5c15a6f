#include "check_box.h"

#include <QPainter>
#include <QPen>
#include <QPoint>
#include <algorithm>

namespace velmora::editlist {

std::optional<QRect> CheckBoxSquare(const QRect& bounds) {
    int side = std::min(bounds.width(), bounds.height());
    if (side < kCheckBoxMinSide) {
        return std::nullopt;
    }
    side = std::min(side, kCheckBoxMaxSide);
    // Edges as the window system counts them: right and bottom lie just outside.
    const int right = bounds.x() + bounds.width();
    const int bottom = bounds.y() + bounds.height();
    const int left = (bounds.x() + right - side) / 2;
    const int top = (bounds.y() + bottom - side) / 2;
    return QRect(left, top, side, side);
}

void DrawCheckBox(QPainter& painter, const QRect& bounds, bool checked) {
    const std::optional<QRect> square = CheckBoxSquare(bounds);
    if (!square) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ToQColor(kCheckBoxFrameColour), 1));
    // A one-pixel frame on the square's outermost pixels.
    painter.drawRect(square->adjusted(0, 0, -1, -1));
    if (checked) {
        const int left = square->x();
        const int top = square->y();
        const int right = square->x() + square->width();
        const int bottom = square->y() + square->height();
        const QPoint tick[] = {QPoint(left + 2, bottom - 8), QPoint(left + 4, bottom - 4),
                               QPoint(right - 2, top + 2)};
        painter.setPen(QPen(ToQColor(kCheckBoxTickColour), kCheckBoxTickPenWidth, Qt::SolidLine,
                            Qt::FlatCap, Qt::MiterJoin));
        painter.drawPolyline(tick, 3);
    }
    painter.restore();
}

} // namespace velmora::editlist
