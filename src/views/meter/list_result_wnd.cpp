#include "list_result_wnd.h"

#include "widgets/platform_fonts.h"
#include "widgets/qt_convert.h"

#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace velmora {

namespace {

QRect ToQRect(const CellRect& rect) {
    return QRect(rect.left, rect.top, rect.width(), rect.height());
}

int QtTextFlags(std::uint32_t format) {
    int flags = (format & kFormatHCentre) ? Qt::AlignHCenter : Qt::AlignLeft;
    flags |= (format & kFormatVCentre) ? Qt::AlignVCenter : Qt::AlignTop;
    if (format & kFormatSingleLine)
        flags |= Qt::TextSingleLine;
    return flags;
}

// A one-pixel frame along the inside of the rectangle.
void FrameRect(QPainter& painter, const QRect& rect, const QColor& colour) {
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const int right = rect.left() + rect.width() - 1;
    const int bottom = rect.top() + rect.height() - 1;
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), colour);
    painter.fillRect(QRect(rect.left(), bottom, rect.width(), 1), colour);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), colour);
    painter.fillRect(QRect(right, rect.top(), 1, rect.height()), colour);
}

} // namespace

CListResultWnd::CListResultWnd(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
}

void CListResultWnd::Layout() {
    LayoutCells(grid_, CellRect{0, 0, width(), height()});
}

QFont CListResultWnd::FontAt(int index) {
    const size_t i = static_cast<size_t>(std::clamp(index, 0, kResultFontCount - 1));
    const FontSpec& wanted = grid_.fonts[i];
    if (!fontCache_[i] || fontCache_[i]->first != wanted)
        fontCache_[i] = std::make_pair(wanted, MakePlatformFont(wanted));
    return fontCache_[i]->second;
}

void CListResultWnd::Paint(QPainter& painter) {
    Layout();
    const QRect client(0, 0, width(), height());
    painter.fillRect(client, ToQColor(grid_.background));
    const int rows = grid_.RowsInUse();
    const int columns = grid_.ColumnsInUse();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const ResultCell& cell = *grid_.Cell(r, c);
            if (cell.rect.width() > 0 && cell.rect.height() > 0)
                painter.fillRect(ToQRect(cell.rect), ToQColor(cell.backColour));
        }
    }
    const bool gridLines = grid_.style & kStyleGridLines;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const ResultCell& cell = *grid_.Cell(r, c);
            if (cell.rect.width() < 1 || cell.rect.height() < 1)
                continue;
            const QRect rect = ToQRect(cell.rect);
            painter.save();
            painter.setClipRect(rect);
            painter.setFont(FontAt(cell.font));
            painter.setPen(ToQColor(cell.textColour));
            painter.drawText(rect, QtTextFlags(cell.format), QString::fromStdString(cell.text));
            painter.restore();
            // The frame lies on the grid line the cell shares with its neighbours.
            if (gridLines)
                FrameRect(painter, rect.adjusted(-1, -1, 1, 1), ToQColor(grid_.gridColour));
        }
    }
    if (grid_.style & kStyleFrame)
        FrameRect(painter, client, ToQColor(grid_.borderColour));
}

QImage CListResultWnd::Render() {
    QImage image(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    QPainter painter(&image);
    Paint(painter);
    return image;
}

void CListResultWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter);
}

void CListResultWnd::mousePressEvent(QMouseEvent* event) {
    Layout();
    const QPoint point = event->position().toPoint();
    const std::optional<CellHit> hit = HitTestCells(grid_, point.x(), point.y());
    if (hit && parentWidget()) {
        const quint32 code = PackCellCode(hit->row, hit->column);
        const int id = controlId_;
        QMetaObject::invokeMethod(
            this, [this, id, code] { emit cellNotification(kCellClickMessage, id, code); },
            Qt::QueuedConnection);
    }
    QWidget::mousePressEvent(event);
}

} // namespace velmora
