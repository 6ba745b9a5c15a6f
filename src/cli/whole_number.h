#pragma once
// Whole numbers as the command line gives them: decimal digits only (an optional '-'), nothing
// before or after them, within a range.
#include <cstdint>
#include <limits>
#include <string>

namespace velmora::cli {

// An upper limit of this value means "no upper limit" (the option's type bounds it).
constexpr uint64_t kNoUpperLimit = std::numeric_limits<uint64_t>::max();

// True when `text` is such a number within [low, high]; `value` then holds it when it fits.
bool IsWholeNumber(const std::string& text, int64_t low, uint64_t high);
bool ReadWholeNumber(const std::string& text, int64_t low, uint64_t high, int64_t& value);
// "from 1 to 16", or "of at least 0" without an upper limit.
std::string WholeNumberRangeText(int64_t low, uint64_t high);

} // namespace velmora::cli
