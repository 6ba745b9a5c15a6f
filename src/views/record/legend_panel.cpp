#include "legend_panel.h"

#include "report/chart_feed.h"
#include "widgets/qt_convert.h"

#include <QPainter>
#include <QPen>

namespace velmora::record {

namespace {

QColor ColourOf(unsigned bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

Qt::PenStyle PenStyleOf(int style) {
    switch (style) {
    case report::kPenDash:
        return Qt::DashLine;
    case report::kPenDashDotDot:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

} // namespace

LegendPanel::LegendPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setObjectName(QStringLiteral("LegendPanel"));
}

void LegendPanel::SetKind(int kind, bool hasRecording) {
    kind_ = kind;
    hasRecording_ = hasRecording;
    update();
}

void LegendPanel::SetRowGeometry(int firstRowTop, int rowHeight, int switchWidth) {
    firstRowTop_ = firstRowTop;
    rowHeight_ = std::max(1, rowHeight);
    switchWidth_ = switchWidth;
    update();
}

void LegendPanel::PaintLegend(QPainter& painter) const {
    if (!hasRecording_) {
        return;
    }
    const QRect client = contentsRect();
    const int left = client.left() - 1 + kLegendSideInset;
    const int right = client.left() + client.width() + 1 - kLegendSideInset; // exclusive
    painter.setFont(font());
    painter.setBackgroundMode(Qt::TransparentMode);
    const int lineStart =
        left + painter.fontMetrics().horizontalAdvance(QStringLiteral("Low Alarm(dB)")) + 4;
    const auto& styles = report::ChartChannelStyles();
    int drawn = 0;
    for (const report::LegendRow& row : report::LegendRowsOf(kind_)) {
        const int top = firstRowTop_ + drawn * rowHeight_;
        int rowLeft = left;
        QString text = ToQString(row.text);
        if (row.row < static_cast<int>(report::kChartChannels)) {
            // A channel row: the switch sits on its left; the row names its channel.
            rowLeft += switchWidth_ + 2;
            text = ToQString(styles[static_cast<size_t>(row.row)].name);
        }
        const QRect rowRect(rowLeft, top, std::max(0, right - rowLeft), rowHeight_);
        painter.fillRect(rowRect,
                         ColourOf(drawn % 2 == 0 ? kLegendEvenRowFill : kLegendOddRowFill));
        painter.setPen(ColourOf(row.colour));
        painter.drawText(rowRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        QPen pen(ColourOf(row.colour));
        pen.setWidth(1);
        pen.setStyle(PenStyleOf(row.penStyle));
        painter.setPen(pen);
        const int middle = top + rowHeight_ / 2;
        painter.drawLine(
            std::max(lineStart, rowLeft + painter.fontMetrics().horizontalAdvance(text) + 4),
            middle, right - kLegendLineRightGap, middle);
        ++drawn;
    }
}

void LegendPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    PaintLegend(painter);
}

} // namespace velmora::record
