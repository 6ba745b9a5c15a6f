#include "model/device_kind.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(DeviceKind, ProductStringPrefixesInOrder) {
    struct Case {
        const char* product;
        std::optional<int> kind;
    };
    const Case cases[] = {
        {"RM520K-2", 3}, // begins with "RM520" too, but "RM520K" is tried first
        {"RM520", 1},
        {"RM520X", 1},
        {"RM521 Logger", 2},
        {"RM523", 4},
        {"RM7300", 5},
        {"RM410", 6},
        {"KX9400", 7},
        {"ZELQ4M V2", 8},
        {"xRM520", std::nullopt}, // a match must start at the first character
        {"zelq4m", std::nullopt}, // case-sensitive here; the link upper-cases first
        {"RM52", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KindFromProductString(c.product), c.kind) << c.product;
}

TEST(DeviceKind, MaskAndSampleSizeWithFallbackOutsideTheFamily) {
    const int sizes[] = {3, 3, 2, 5, 9, 2, 5, 7};
    const uint8_t masks[] = {0x03, 0x03, 0x01, 0x07, 0x3F, 0x10, 0x43, 0x47};
    for (int kind = 1; kind <= 8; ++kind) {
        EXPECT_EQ(BytesPerSample(kind), sizes[kind - 1]) << kind;
        EXPECT_EQ(ChannelMask(kind), masks[kind - 1]) << kind;
    }
    for (int kind : {0, 9, -1}) {
        EXPECT_EQ(BytesPerSample(kind), 3);
        EXPECT_EQ(ChannelMask(kind), 0x01);
    }
}

} // namespace
} // namespace velmora
