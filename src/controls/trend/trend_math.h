#pragma once
// Integer arithmetic of the chart: truncation toward zero as the pixel mappings use it,
// exact integer division, and the limits on coordinates handed to the raster engine.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace velmora::trend {

// Rows and columns handed to the raster engine stay within this magnitude; anything beyond
// lies far outside every band and is clipped away anyway.
inline constexpr int kCoordinateLimit = 1 << 24;

inline int ClampCoordinate(int v) {
    return std::clamp(v, -kCoordinateLimit, kCoordinateLimit);
}

inline int ClampInt64(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

// Toward zero, saturating at the int range; NaN gives 0.
inline int TruncToInt(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (v <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

// Exact quotient toward zero, for den > 0.
inline std::int64_t TruncDiv(std::int64_t num, std::int64_t den) {
    // A double estimate, corrected to the exact quotient: far cheaper than a 64-bit
    // division in the curve loop, and never off at exact multiples.
    auto q = static_cast<std::int64_t>(static_cast<double>(num) / static_cast<double>(den));
    std::int64_t r = num - q * den;
    if (num >= 0) {
        while (r < 0) {
            --q;
            r += den;
        }
        while (r >= den) {
            ++q;
            r -= den;
        }
    } else {
        while (r > 0) {
            ++q;
            r -= den;
        }
        while (r <= -den) {
            --q;
            r += den;
        }
    }
    return q;
}

} // namespace velmora::trend
