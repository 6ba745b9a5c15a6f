#pragma once
// The two conversions at the Qt boundary: UTF-8 text of the plain-C++ layers to QString, and
// colours kept as 0x00BBGGRR values to QColor.
#include <QColor>
#include <QString>

#include <cstdint>
#include <string_view>

namespace velmora {

inline QString ToQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline QColor ToQColor(std::uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
                  static_cast<int>((colour >> 16) & 0xFFu));
}

} // namespace velmora
