/*
 * Turns typed cell text into numbers or trimmed text without reporting errors: unusable input
 * becomes 0 and oversized input goes to a limit. Both number readers first call SkipBlanksAndSign,
 * which moves the caller's index past the sign. The integer reader then accumulates digits itself,
 * while the real reader only marks out the span of a valid number and leaves the conversion to
 * std::from_chars.
 */
#include "cell_reading.h"

#include <charconv>
#include <climits>
#include <limits>

namespace velmora {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Skips leading blanks and reads an optional sign; returns true for a minus.
bool SkipBlanksAndSign(std::string_view text, size_t& i) {
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return negative;
}

} // namespace

int ReadCellInteger(std::string_view text) {
    size_t i = 0;
    const bool negative = SkipBlanksAndSign(text, i);
    long long value = 0;
    // One more than INT_MAX, so that "-2147483648" keeps its exact value; without the minus the
    // same digits end as INT_MAX below.
    constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > kLimit)
            value = kLimit; // saturates; the remaining digits cannot bring it back
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

double ReadCellReal(std::string_view text) {
    size_t i = 0;
    const bool negative = SkipBlanksAndSign(text, i);
    const size_t start = i;
    size_t digits = 0;
    // Used only to tell overflow from underflow; "00120.5" counts 3.
    size_t leadingIntegerDigits = 0; // integer digits after leading zeros
    bool seenNonZero = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        ++digits;
        seenNonZero = seenNonZero || text[i] != '0';
        leadingIntegerDigits += seenNonZero ? 1 : 0;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && IsDigit(text[i]); ++i)
            ++digits;
    }
    // Text such as "-" or "." ends here, so the conversion below always gets at least one digit.
    if (digits == 0)
        return 0.0;
    size_t end = i;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // A separate index looks ahead, and the end moves only once an exponent digit is found:
        // "5e+" reads as 5.
        size_t j = i + 1;
        bool expNegative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            expNegative = text[j] == '-';
            ++j;
        }
        if (j < text.size() && IsDigit(text[j])) {
            // Stops growing at 100000 or above, so a long run of exponent digits cannot overflow.
            for (; j < text.size() && IsDigit(text[j]); ++j)
                exponent = exponent < 100000 ? exponent * 10 + (text[j] - '0') : exponent;
            if (expNegative)
                exponent = -exponent;
            end = j;
        }
    }
    double value = 0.0;
    const char* first = text.data() + start;
    const char* last = text.data() + end;
    // The span starts after the sign because from_chars does not accept a leading plus.
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars reports both extremes with the same error, so the magnitude decides: "1e400"
        // gives 1 + 400, an infinity; "1e-400" gives 1 - 400, zero.
        const bool overflow = static_cast<long long>(leadingIntegerDigits) + exponent > 0;
        value = overflow ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

std::string TrimCellText(std::string_view text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return std::string(text.substr(first, last - first));
}

} // namespace velmora
