#include "export_sheet.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace velmora {

namespace {

// The bulk of a record list are short decimal texts ("23.4", "-0.5", "1013"). Up to 15 digits
// make an exact integer in double precision, and one division by an exact power of ten rounds
// the quotient once, to the double nearest the text: what from_chars gives, for less work.
// Other texts are left to from_chars.
constexpr int kMostDigits = 15;

std::optional<double> ShortDecimal(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    const size_t point = text.find('.');
    const size_t whole = point == std::string_view::npos ? text.size() : point;
    const size_t decimals = point == std::string_view::npos ? 0 : text.size() - point - 1;
    if (whole == 0 || (point != std::string_view::npos && decimals == 0) ||
        whole + decimals > kMostDigits)
        return std::nullopt;
    uint64_t digits = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == point)
            continue;
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        digits = digits * 10 + static_cast<uint64_t>(c - '0');
    }
    constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double value = static_cast<double>(digits) / kPowersOfTen[decimals];
    return negative ? -value : value;
}

} // namespace

ExportCell ExportCell::FromNumberColumn(std::string text) {
    if (text.empty())
        return Empty();
    if (const auto quick = ShortDecimal(text))
        return Number(std::move(text), *quick);
    double value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc() && end == last && std::isfinite(value))
        return Number(std::move(text), value);
    return Text(std::move(text));
}

} // namespace velmora
