/*
 * Answers questions about a kind from one constant table, with fallback values for kinds outside
 * it. A product string is turned into a kind by trying the model names as prefixes.
 */
#include "device_kind.h"

#include <array>

namespace velmora {

namespace {

struct KindInfo {
    std::string_view model;
    int bytesPerSample;
    uint8_t channelMask;
};

// The row's position is its kind less 1, so rows must not be reordered.
constexpr std::array<KindInfo, 8> kKinds{{
    {"RM520", 3, 0x03},
    {"RM521", 3, 0x03},
    {"RM520K", 2, 0x01},
    {"RM523", 5, 0x07},
    {"RM7300", 9, 0x3F},
    {"RM410", 2, 0x10},
    {"KX9400", 5, 0x43},
    {"ZELQ4M", 7, 0x47},
}};

// "RM520K" must be tried before "RM520", which it begins with.
constexpr std::array<int, 8> kPrefixOrder{3, 6, 1, 2, 4, 5, 7, 8};

} // namespace

bool IsValidKind(int kind) {
    return kind >= kFirstKind && kind <= kLastKind;
}

std::optional<int> KindFromProductString(std::string_view product) {
    // The order list holds kinds, not table positions, hence the subtraction. The first match
    // wins: "RM520K" gives 3, while "RM520" falls through to 1.
    for (int kind : kPrefixOrder) {
        if (product.starts_with(kKinds[static_cast<size_t>(kind - 1)].model))
            return kind;
    }
    return std::nullopt;
}

uint8_t ChannelMask(int kind) {
    return IsValidKind(kind) ? kKinds[static_cast<size_t>(kind - 1)].channelMask : 0x01;
}

int BytesPerSample(int kind) {
    return IsValidKind(kind) ? kKinds[static_cast<size_t>(kind - 1)].bytesPerSample : 3;
}

bool UsesWallClock(int kind) {
    return kind >= 6 && kind <= 8;
}

std::string_view ModelName(int kind) {
    return IsValidKind(kind) ? kKinds[static_cast<size_t>(kind - 1)].model : std::string_view{};
}

} // namespace velmora
