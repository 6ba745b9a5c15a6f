#include "dialog_units.h"

#include <QFontMetrics>
#include <QString>

namespace velmora::record {

DialogUnits::DialogUnits(const QFont& formFont) {
    const QFontMetrics fm(formFont);
    // The average width over the Latin letters, rounded, as dialog base units are taken.
    static const QString kLetters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int width = fm.horizontalAdvance(kLetters);
    baseWidth_ = std::max(1, (width / 26 + 1) / 2);
    baseHeight_ = std::max(1, fm.height());
}

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
    const int left = X(x);
    const int top = Y(y);
    return {left, top, X(x + width) - left, Y(y + height) - top};
}

} // namespace velmora::record
