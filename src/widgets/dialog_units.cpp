#include "dialog_units.h"

#include <QFontMetrics>

namespace velmora {

namespace {
// The average character width is the width of the 52 Latin letters, rounded, over 52.
constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kAlphabetLength = 52;
constexpr int kHorizontalPerBase = 4;
constexpr int kVerticalPerBase = 8;

int MulDivRounded(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}
} // namespace

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabetWidth = metrics.horizontalAdvance(QString::fromLatin1(kAlphabet));
    baseWidth_ = qMax(1, (alphabetWidth + kAlphabetLength / 2) / kAlphabetLength);
    baseHeight_ = qMax(1, metrics.height());
}

int DialogUnits::X(int units) const {
    return MulDivRounded(units, baseWidth_, kHorizontalPerBase);
}

int DialogUnits::Y(int units) const {
    return MulDivRounded(units, baseHeight_, kVerticalPerBase);
}

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
    return QRect(X(x), Y(y), X(width), Y(height));
}

QSize DialogUnits::Size(int width, int height) const {
    return QSize(X(width), Y(height));
}

QFont FormFont(const char* face, int pointSize) {
    QFont font(QString::fromUtf8(face));
    font.setPointSize(pointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace velmora
