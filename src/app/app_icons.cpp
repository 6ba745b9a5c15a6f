#include "app_icons.h"

#include "frame_commands.h"
#include "status_lamp.h"

#include "link/command_ids.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace velmora::app {

namespace {

namespace id = command_id;
using Draw = std::function<void(QPainter&)>;

QPixmap Painted(int size, const Draw& draw) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    return pixmap;
}

QIcon IconOf(const Draw& draw) {
    QIcon icon;
    icon.addPixmap(Painted(16, draw));
    icon.addPixmap(Painted(32, draw));
    return icon;
}

void Plug(QPainter& p, const QColor& body) {
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(2.5, 5.5, 7, 6), 1.5, 1.5);
    p.drawLine(QPointF(9.5, 7), QPointF(13.5, 7));
    p.drawLine(QPointF(9.5, 10), QPointF(13.5, 10));
    p.drawLine(QPointF(0.5, 8.5), QPointF(2.5, 8.5));
}

void Connect(QPainter& p) {
    Plug(p, QColor(70, 170, 70));
}

void Disconnect(QPainter& p) {
    Plug(p, QColor(170, 170, 170));
    p.setPen(QPen(QColor(200, 30, 30), 2));
    p.drawLine(QPointF(3, 2), QPointF(14, 14));
}

void Open(QPainter& p) {
    p.setPen(QPen(QColor(150, 110, 20), 1));
    p.setBrush(QColor(250, 210, 90));
    p.drawRect(QRectF(1.5, 4.5, 13, 9));
    p.drawRect(QRectF(1.5, 3.5, 5, 2));
    p.setBrush(QColor(255, 230, 140));
    QPainterPath front;
    front.moveTo(1.5, 13.5);
    front.lineTo(4, 7.5);
    front.lineTo(15.5, 7.5);
    front.lineTo(14.5, 13.5);
    front.closeSubpath();
    p.drawPath(front);
}

void Export(QPainter& p) {
    p.setPen(QPen(QColor(40, 110, 40), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 10, 13));
    for (double y : {5.0, 8.0, 11.0})
        p.drawLine(QPointF(3, y), QPointF(10, y));
    p.setPen(QPen(QColor(30, 90, 200), 2));
    p.drawLine(QPointF(8, 9), QPointF(15, 9));
    p.drawLine(QPointF(12, 6), QPointF(15, 9));
    p.drawLine(QPointF(12, 12), QPointF(15, 9));
}

void Download(QPainter& p) {
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(1.5, 11.5, 13, 3));
    p.setPen(QPen(QColor(30, 90, 200), 2.5));
    p.drawLine(QPointF(8, 1), QPointF(8, 9));
    p.drawLine(QPointF(4, 6), QPointF(8, 10));
    p.drawLine(QPointF(12, 6), QPointF(8, 10));
}

void SetParameters(QPainter& p) {
    p.setPen(QPen(QColor(60, 60, 60), 1));
    for (double y : {3.5, 8.5, 13.5})
        p.drawLine(QPointF(1, y), QPointF(15, y));
    p.setBrush(QColor(230, 120, 30));
    p.drawRect(QRectF(9.5, 1.5, 3, 4));
    p.drawRect(QRectF(3.5, 6.5, 3, 4));
    p.drawRect(QRectF(7.5, 11.5, 3, 4));
}

void SetTime(QPainter& p) {
    p.setPen(QPen(QColor(40, 40, 120), 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(QColor(40, 40, 120), 1.5));
    p.drawLine(QPointF(8, 8), QPointF(8, 4));
    p.drawLine(QPointF(8, 8), QPointF(11, 10));
}

void Refresh(QPainter& p) {
    p.setPen(QPen(QColor(30, 140, 60), 2));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 270 * 16);
    p.setBrush(QColor(30, 140, 60));
    p.setPen(Qt::NoPen);
    QPainterPath head;
    head.moveTo(15, 2);
    head.lineTo(15, 8);
    head.lineTo(9.5, 5);
    head.closeSubpath();
    p.drawPath(head);
}

void About(QPainter& p) {
    p.setPen(QPen(QColor(20, 70, 160), 1));
    p.setBrush(QColor(60, 120, 220));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Qt::white);
    QFont font;
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, QStringLiteral("?"));
}

// An open book: the operator's manual.
void Help(QPainter& p) {
    p.setPen(QPen(QColor(30, 60, 110), 1));
    p.setBrush(QColor(250, 250, 240));
    QPainterPath left;
    left.moveTo(8, 4);
    left.cubicTo(6, 2.5, 3, 2.5, 1.5, 3.5);
    left.lineTo(1.5, 13.5);
    left.cubicTo(3, 12.5, 6, 12.5, 8, 14);
    left.closeSubpath();
    p.drawPath(left);
    QPainterPath right;
    right.moveTo(8, 4);
    right.cubicTo(10, 2.5, 13, 2.5, 14.5, 3.5);
    right.lineTo(14.5, 13.5);
    right.cubicTo(13, 12.5, 10, 12.5, 8, 14);
    right.closeSubpath();
    p.drawPath(right);
    p.setPen(QPen(QColor(120, 140, 180), 1));
    for (double y : {6.0, 8.0, 10.0}) {
        p.drawLine(QPointF(3, y), QPointF(6.5, y + 0.5));
        p.drawLine(QPointF(9.5, y + 0.5), QPointF(13, y));
    }
}

void Meter(QPainter& p) {
    p.setPen(QPen(QColor(30, 60, 110), 1));
    p.setBrush(QColor(235, 240, 250));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
    p.setBrush(QColor(40, 90, 170));
    p.drawRect(QRectF(3.5, 3.5, 9, 5));
    p.setPen(QPen(QColor(120, 230, 120), 1));
    p.drawLine(QPointF(4.5, 7), QPointF(6.5, 5));
    p.drawLine(QPointF(6.5, 5), QPointF(8.5, 6.5));
    p.drawLine(QPointF(8.5, 6.5), QPointF(11.5, 4.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 60, 60));
    p.drawEllipse(QRectF(4, 10.5, 2.5, 2.5));
    p.setBrush(QColor(90, 90, 90));
    p.drawEllipse(QRectF(9.5, 10.5, 2.5, 2.5));
}

void LiveTrend(QPainter& p) {
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(QColor(200, 40, 40), 1.5));
    p.drawPolyline(
        QPolygonF({QPointF(3, 11), QPointF(6, 7), QPointF(8, 9), QPointF(10, 4), QPointF(13, 6)}));
}

} // namespace

QIcon AppIcon() {
    return IconOf(Meter);
}

QIcon CommandIcon(int commandId) {
    switch (commandId) {
    case id::kConnect:
        return IconOf(Connect);
    case id::kDisconnect:
        return IconOf(Disconnect);
    case id::kFileOpen:
        return IconOf(Open);
    case id::kExport:
        return IconOf(Export);
    case id::kDataDownload:
        return IconOf(Download);
    case id::kSetParameters:
        return IconOf(SetParameters);
    case id::kSetTime:
        return IconOf(SetTime);
    case id::kRefreshQuery:
        return IconOf(Refresh);
    case id::kAbout:
        return IconOf(About);
    case id::kHelp:
        return IconOf(Help);
    case id::kShowLiveView:
        return IconOf(LiveTrend);
    default:
        return {};
    }
}

QImage LampImage(int index) {
    QColor centre;
    QColor rim;
    switch (index) {
    case kLampGreen:
        centre = QColor(140, 255, 140);
        rim = QColor(0, 150, 0);
        break;
    case kLampDarkGrey:
        centre = QColor(150, 150, 150);
        rim = QColor(70, 70, 70);
        break;
    case kLampLightGrey:
        centre = QColor(240, 240, 240);
        rim = QColor(170, 170, 170);
        break;
    default:
        return {};
    }
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient light(QPointF(6, 6), 7);
    light.setColorAt(0, centre);
    light.setColorAt(1, rim);
    p.setPen(QPen(rim.darker(130), 1));
    p.setBrush(light);
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return image;
}

} // namespace velmora::app
