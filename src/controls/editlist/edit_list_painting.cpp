// How CEditListCtrlEx draws: every row by itself (background, per-cell colours, alignment,
// check boxes) and its grid lines over what the view has painted.
#include "edit_list_ctrl_ex.h"

#include "check_box.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>

namespace velmora::editlist {

namespace {

Qt::Alignment HorizontalAlignment(std::uint8_t align) {
    switch (align) {
    case kAlignLeft:
        return Qt::AlignLeft;
    case kAlignRight:
        return Qt::AlignRight;
    default:
        return Qt::AlignHCenter;
    }
}

} // namespace

void CEditListCtrlEx::drawRow(QPainter* painter, const QStyleOptionViewItem& /*option*/,
                              const QModelIndex& index) const {
    if (index.parent().isValid()) {
        return;
    }
    const int row = index.row();
    const QRect rowRect = CellBounds(row, 0);
    if (rowRect.isNull()) {
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setFont(font());
    painter->fillRect(rowRect, viewport()->palette().color(viewport()->backgroundRole()));
    painter->setBackgroundMode(Qt::TransparentMode);
    for (int column = 0; column < columnCount(); ++column) {
        DrawCell(*painter, row, column, rowRect);
    }
    painter->restore();
}

void CEditListCtrlEx::DrawCell(QPainter& painter, int row, int column, const QRect& rowRect) const {
    const QRect bounds = column == 0 ? rowRect : CellBounds(row, column);
    if (bounds.isEmpty()) {
        return;
    }
    const CellAttr* attr = CellAt(row, column);
    // Cells outside the attribute table are drawn in black on black.
    const ColourRef back = attr != nullptr ? attr->backColour : kBlack;
    const ColourRef text = attr != nullptr ? attr->textColour : kBlack;
    if (cellColours) {
        painter.fillRect(bounds, ToQColor(back));
    }
    painter.save();
    painter.setPen(ToQColor(text));
    const QRect inner = bounds.adjusted(kCellTextLeftInset, 0, -kCellTextRightInset, 0);
    const QString cellText = ItemText(row, column);
    if (attr != nullptr && attr->editor == kEditorCheckBox) {
        DrawCheckBox(painter, inner, cellText.trimmed() == QStringLiteral("1"));
    } else {
        painter.drawText(inner,
                         static_cast<int>(HorizontalAlignment(attr != nullptr ? attr->align : 0) |
                                          Qt::AlignVCenter | Qt::TextSingleLine),
                         cellText);
    }
    painter.restore();
}

void CEditListCtrlEx::paintEvent(QPaintEvent* event) {
    QTreeWidget::paintEvent(event);
    QPainter painter(viewport());
    DrawGridLines(painter);
}

void CEditListCtrlEx::DrawGridLines(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(ToQColor(gridColour), 1));
    const int clientRight = viewport()->width();
    const int clientBottom = viewport()->height();
    // A line at the right edge of every column, in the order the columns are shown.
    int edge = -horizontalOffset();
    for (int visual = 0; visual < header()->count(); ++visual) {
        const int logical = header()->logicalIndex(visual);
        if (header()->isSectionHidden(logical)) {
            continue;
        }
        edge += header()->sectionSize(logical);
        if (edge >= clientRight) {
            break;
        }
        painter.drawLine(edge, 0, edge, clientBottom - 1);
    }
    // A line under every row that fits on one page.
    if (topLevelItemCount() == 0) {
        return;
    }
    const int rowHeight = visualRect(model()->index(0, 0)).height();
    if (rowHeight <= 0) {
        return;
    }
    const int rowsPerPage = clientBottom / rowHeight;
    for (int line = 0, y = rowHeight - 1; line < rowsPerPage; ++line, y += rowHeight) {
        painter.drawLine(0, y, clientRight - 1, y);
    }
}

} // namespace velmora::editlist
