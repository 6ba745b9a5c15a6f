#include "value_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace velmora {

namespace {

// std::to_chars writes the characters printf writes in the C locale for a finite value, without
// printf's multi-precision arithmetic and whatever the program's locale (a desktop program runs
// in the user's locale, where printf would write a decimal comma). Infinities and NaN keep
// printf's spelling.
template <typename... Format>
std::string Printed(double value, const char* printfFormat, Format... format) {
    char buf[512];
    if (std::isfinite(value)) {
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, format...);
        if (ec == std::errc())
            return std::string(buf, end);
    }
    std::snprintf(buf, sizeof buf, printfFormat, value);
    return buf;
}

// The instruments' values are single precision, shown with at most three decimals. Such a
// value times 10^3 needs at most 24 + 7 significant bits, so the product is exact in double
// precision, and rounding it to an integer (to nearest, ties to even) gives the digits printf
// gives. Other values and larger magnitudes take the general way.
constexpr int kQuickDecimals = 3;
constexpr double kQuickLimit = 1e9;

bool QuickFixed(int decimals, double value, std::string& out) {
    if (decimals > kQuickDecimals || !(std::fabs(value) < kQuickLimit) ||
        static_cast<double>(static_cast<float>(value)) != value)
        return false;
    constexpr double kScale[] = {1, 10, 100, 1000};
    const double scaled = std::nearbyint(std::fabs(value) * kScale[decimals]);
    auto units = static_cast<uint64_t>(scaled);
    char buf[32];
    char* p = buf + sizeof buf;
    for (int d = 0; d < decimals; ++d) {
        *--p = static_cast<char>('0' + units % 10);
        units /= 10;
    }
    if (decimals > 0)
        *--p = '.';
    do {
        *--p = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units != 0);
    if (std::signbit(value)) // printf keeps the sign of a value that rounds to zero
        *--p = '-';
    out.assign(p, buf + sizeof buf);
    return true;
}

} // namespace

std::string FormatFixed(int decimals, double value) {
    const int n = std::clamp(decimals, 0, 9);
    std::string quick;
    if (QuickFixed(n, value, quick))
        return quick;
    const char format[] = {'%', '.', static_cast<char>('0' + n), 'f', '\0'};
    return Printed(value, format, std::chars_format::fixed, n);
}

std::string FormatGeneral(double value) {
    constexpr int kPrintfDefaultPrecision = 6;
    return Printed(value, "%g", std::chars_format::general, kPrintfDefaultPrecision);
}

std::string FormatTrimmed(double value) {
    std::string text = FormatFixed(1, value);
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return text;
}

float DecodeTemperature(uint16_t raw, bool fahrenheit) {
    const float celsius = static_cast<float>(raw) / 10.0f - 40.0f;
    return fahrenheit ? celsius * 1.8f + 32.0f : celsius;
}

float DewPoint(float humidityPercent, float temperatureCelsius) {
    const double t = temperatureCelsius;
    const float x = static_cast<float>(std::log10(static_cast<double>(humidityPercent)) - 2.0 +
                                       7.5 * t / (t + 237.3) + 0.66077);
    return static_cast<float>((static_cast<double>(x) - 0.66077) * 237.3 /
                              (8.16077 - static_cast<double>(x)));
}

PressureUnitInfo PressureUnit(int kind, int index) {
    const int i = index & 0x03;
    static constexpr std::array<PressureUnitInfo, 4> kKind8{
        {{"hPa", 1}, {"kPa", 3}, {"inHg", 5}, {"PSI", 2}}};
    static constexpr std::array<PressureUnitInfo, 4> kKind5{
        {{"kPa", 3}, {"psi", 2}, {"mmHg", 4}, {"hPa", 1}}};
    static constexpr std::array<PressureUnitInfo, 3> kOthers{{{"mbar", 0}, {"hPa", 1}, {"psi", 2}}};
    if (kind == 8)
        return kKind8[static_cast<size_t>(i)];
    if (kind == 5)
        return kKind5[static_cast<size_t>(i)];
    return kOthers[static_cast<size_t>(i % 3)];
}

float ConvertPressure(int code, float hpa) {
    switch (code) {
    case 2:
        return hpa / 68.95f;
    case 3:
        return hpa / 10.0f;
    case 4:
        return hpa * 0.7500617f;
    case 5:
        return hpa * 0.029533f;
    default:
        return hpa;
    }
}

int PressureDecimals(int code) {
    switch (code) {
    case 2:
    case 4:
    case 5:
        return 2;
    case 3:
        return 1;
    default:
        return 0;
    }
}

} // namespace velmora
