#include "platform_fonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kFormFontPoints = 9.0;
constexpr int kListFontHeight = 14;
constexpr int kListFontWidth = 6;
constexpr int kNormalWeight = 400;
constexpr int kMinStretch = 1;
constexpr int kMaxStretch = 4000;

// Families that carry every glyph the Meter view draws: Latin text and digits, the degree
// signs "℃" and "℉", and the Chinese of the warnings.
const QStringList& CoverageFamilies() {
    static const QStringList families{"DejaVu Sans", "Noto Sans CJK SC"};
    return families;
}

// Stand-ins for the faces the forms were laid out for: a sans-serif with the same metrics for the
// Latin faces, the Song (serif) style of the simplified Chinese font set for 宋体.
const QHash<QString, QStringList>& StandIns() {
    static const QHash<QString, QStringList> table{
        {"Arial", {"Liberation Sans", "Arimo"}},
        {"Microsoft Sans Serif", {"Liberation Sans", "Arimo"}},
        {"MS Sans Serif", {"Liberation Sans", "Arimo"}},
        {QString::fromUtf8("宋体"), {"SimSun", "Noto Serif CJK SC", "Noto Sans CJK SC"}},
    };
    return table;
}

QFont::Weight QtWeight(int weight) {
    return static_cast<QFont::Weight>(std::clamp(weight, 1, 1000));
}

} // namespace

QStringList FontFamiliesFor(const QString& face) {
    QStringList families{face};
    families += StandIns().value(face);
    for (const QString& family : CoverageFamilies()) {
        if (!families.contains(family))
            families += family;
    }
    return families;
}

QFont MakePlatformFont(const FontSpec& wanted) {
    QFont font;
    font.setFamilies(FontFamiliesFor(QString::fromStdString(wanted.face)));
    font.setWeight(QtWeight(wanted.weight));
    font.setStyleStrategy(QFont::PreferAntialias);
    const int height = std::max(1, wanted.height);
    font.setPixelSize(height);
    // The height names the character cell; the pixel size of a font is its em, so scale the
    // em until ascent plus descent give the cell.
    const qreal cell = QFontMetricsF(font).height();
    if (cell > 0)
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(height * height / cell))));
    if (wanted.widthRequested && wanted.width > 0) {
        const qreal average = QFontMetricsF(font).averageCharWidth();
        if (average > 0) {
            const int stretch = static_cast<int>(std::lround(100.0 * wanted.width / average));
            font.setStretch(std::clamp(stretch, kMinStretch, kMaxStretch));
        }
    }
    return font;
}

QFont MeterFormFont() {
    QFont font;
    font.setFamilies(FontFamiliesFor("Microsoft Sans Serif"));
    font.setPointSizeF(kFormFontPoints);
    return font;
}

QFont ParamListFont() {
    FontSpec wanted{"Microsoft Sans Serif", kListFontHeight, kListFontWidth, kNormalWeight, true};
    return MakePlatformFont(wanted);
}

} // namespace velmora
