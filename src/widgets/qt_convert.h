#pragma once
// The conversions at the Qt boundary: UTF-8 text of the plain-C++ layers to QString, colours
// kept as 0x00BBGGRR values to QColor, and a path that Qt gives (always with '/') to the
// platform's own spelling, which the program shows and stores (backslashes on Windows).
#include <QColor>
#include <QDir>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

inline QString ToQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline QColor ToQColor(std::uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
                  static_cast<int>((colour >> 16) & 0xFFu));
}

inline std::string ToNativePath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdString();
}

} // namespace velmora
