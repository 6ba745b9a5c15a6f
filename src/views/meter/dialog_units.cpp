#include "dialog_units.h"

#include <QFontMetrics>
#include <cstdint>
#include <cstdlib>

namespace velmora {

namespace {
constexpr int kHorizontalDivisor = 4;
constexpr int kVerticalDivisor = 8;
constexpr const char* kAverageSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kAverageSampleLength = 52;
} // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int sampleWidth = metrics.horizontalAdvance(QString::fromLatin1(kAverageSample));
    // The average over the letters, rounded to the nearest pixel.
    const int x = (sampleWidth / (kAverageSampleLength / 2) + 1) / 2;
    return DialogBaseUnits{x, metrics.height()};
}

int MulDivRounded(int value, int numerator, int denominator) {
    if (denominator == 0)
        return 0;
    const int64_t product = static_cast<int64_t>(value) * numerator;
    const int64_t half = std::llabs(static_cast<long long>(denominator)) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    const int64_t magnitude = (std::llabs(product) + half) / std::llabs(denominator);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

QRect DialogRectToPixels(const DialogBaseUnits& units, int left, int top, int width, int height) {
    const int x0 = MulDivRounded(left, units.x, kHorizontalDivisor);
    const int x1 = MulDivRounded(left + width, units.x, kHorizontalDivisor);
    const int y0 = MulDivRounded(top, units.y, kVerticalDivisor);
    const int y1 = MulDivRounded(top + height, units.y, kVerticalDivisor);
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

} // namespace velmora
