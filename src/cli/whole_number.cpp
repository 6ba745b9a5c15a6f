#include "whole_number.h"

#include <charconv>

namespace velmora::cli {

namespace {

bool Read(const std::string& text, int64_t low, uint64_t high, int64_t* value) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (!text.empty() && text[0] == '-') {
        int64_t v = 0;
        const auto [end, ec] = std::from_chars(first, last, v);
        if (ec != std::errc() || end != last || v < low)
            return false;
        if (value != nullptr)
            *value = v;
        return true;
    }
    uint64_t v = 0;
    const auto [end, ec] = std::from_chars(first, last, v);
    if (text.empty() || ec != std::errc() || end != last || v > high)
        return false;
    if (low > 0 && v < static_cast<uint64_t>(low))
        return false;
    if (value != nullptr) {
        if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return false;
        *value = static_cast<int64_t>(v);
    }
    return true;
}

} // namespace

bool IsWholeNumber(const std::string& text, int64_t low, uint64_t high) {
    return Read(text, low, high, nullptr);
}

bool ReadWholeNumber(const std::string& text, int64_t low, uint64_t high, int64_t& value) {
    return Read(text, low, high, &value);
}

std::string WholeNumberRangeText(int64_t low, uint64_t high) {
    if (high == kNoUpperLimit)
        return "of at least " + std::to_string(low);
    return "from " + std::to_string(low) + " to " + std::to_string(high);
}

} // namespace velmora::cli
