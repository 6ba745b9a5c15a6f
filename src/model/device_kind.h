#pragma once
// The instrument variants of the family and what each one's kind selects.
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora {

constexpr int kFirstKind = 1;
constexpr int kLastKind = 8;
// The kind in force until the first instrument is connected.
constexpr int kStartupKind = 6;
// The only kind that connects over USB.
constexpr int kConnectableKind = 8;

// One bit per SampleRow slot.
enum ChannelBit : uint8_t {
    kChanTemperature = 0x01,
    kChanHumidity = 0x02,
    kChanPressure = 0x04,
    kChanDiffPressure = 0x08,
    kChanNoise = 0x10,
    kChanFlow = 0x20,
    kChanCo2 = 0x40,
};

bool IsValidKind(int kind);

// The kind whose product-string prefix the text begins with, tested in the fixed order
// "RM520K", "RM410", "RM520", "RM521", "RM523", "RM7300", "KX9400", "ZELQ4M"; none when
// no prefix matches (the caller keeps the kind it had).
std::optional<int> KindFromProductString(std::string_view product);

// Channel mask and raw sample size; kinds outside 1..8 give 0x01 and 3.
uint8_t ChannelMask(int kind);
int BytesPerSample(int kind);

// Kinds 6, 7 and 8 keep wall-clock seconds; the others calendar seconds.
bool UsesWallClock(int kind);

// Model name of a kind ("ZELQ4M" for kind 8); empty outside 1..8.
std::string_view ModelName(int kind);

} // namespace velmora
