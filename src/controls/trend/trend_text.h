#pragma once
// Texts of the chart: label trimming, cutting to a capacity and the printf number forms.
#include <QString>

namespace velmora::trend {

QString TrimLabel(QString text);                    // 20.00 -> 20, 1.50 -> 1.5, 100 stays
QString CutText(const QString& text, int maxChars); // never splits a surrogate pair
QString FormatFixed(double value, int decimals);    // "%.*f"
QString FormatShortest(double value);               // "%g"

} // namespace velmora::trend
