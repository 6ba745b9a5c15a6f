#include "dialog_units.h"

#include <QFontMetrics>

namespace velmora {

namespace {
// The average character width of a dialog font: the width of these 52 letters, halved and
// divided by 26 with rounding.
constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
} // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QLatin1String(kAlphabet));
    return DialogBaseUnits{(width / 26 + 1) / 2 > 0 ? (width / 26 + 1) / 2 : 1,
                           metrics.height() > 0 ? metrics.height() : 1};
}

QSize DialogUnitsToPixels(const DialogBaseUnits& units, int width, int height) {
    return QSize(width * units.x / 4, height * units.y / 8);
}

QRect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int width, int height) {
    return QRect(x * units.x / 4, y * units.y / 8, width * units.x / 4, height * units.y / 8);
}

QFont FormFont(const char* face, int pointSize) {
    QFont font(QString::fromUtf8(face));
    font.setPointSize(pointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace velmora
