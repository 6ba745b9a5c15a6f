#include "trend_text.h"

#include <algorithm>
#include <cstdio>

namespace velmora::trend {

QString TrimLabel(QString text) {
    if (!text.contains(QLatin1Char('.'))) {
        return text;
    }
    while (text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
    }
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    return text;
}

QString CutText(const QString& text, int maxChars) {
    if (text.size() <= maxChars) {
        return text;
    }
    qsizetype n = maxChars;
    if (n > 0 && text.at(n - 1).isHighSurrogate()) {
        --n;
    }
    return text.left(n);
}

QString FormatFixed(double value, int decimals) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 40), value);
    return QString::fromLatin1(buf);
}

QString FormatShortest(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", value);
    return QString::fromLatin1(buf);
}

} // namespace velmora::trend
