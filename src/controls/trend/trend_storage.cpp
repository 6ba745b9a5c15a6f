// The chart's sample storage: one typed buffer per channel (16-bit, 32-bit or float elements,
// capacity + 2 of them) and the x array, with the stores into them and the reads back.
#include "trend_state.h"

#include <algorithm>
#include <cstring>

namespace velmora::trend {

int ElementWidth(int elementType) {
    return elementType == kElementInt16 ? 2 : 4;
}

bool TrendState::SetStorage(int newChannelCount, int newSampleCount, const int* types) {
    if (newChannelCount < 1 || newChannelCount > kMaxChannels || newSampleCount < 0) {
        return false;
    }
    const int newCapacity = std::min(newSampleCount, kMaxSamples);
    if (newCapacity != capacity || xArray.empty()) {
        xArray.assign(static_cast<std::size_t>(newCapacity + kBufferExtra), 0);
    } else {
        std::fill(xArray.begin(), xArray.end(), 0);
    }
    for (int i = 0; i < newChannelCount; ++i) {
        Channel& ch = channels[i];
        std::size_t oldSize = 0;
        if (i < channelCount) {
            oldSize = ch.buffer.size();
            if (types != nullptr) {
                ch.elementType = types[i];
            }
        } else {
            ch.elementType = types != nullptr ? types[i] : kElementInt16;
        }
        const std::size_t newSize = static_cast<std::size_t>(newCapacity + kBufferExtra) *
                                    static_cast<std::size_t>(ElementWidth(ch.elementType));
        if (newSize != oldSize) {
            ch.buffer.assign(newSize, 0);
        }
        ch.visible = true;
    }
    for (int i = newChannelCount; i < channelCount; ++i) {
        channels[i].buffer.clear();
        channels[i].buffer.shrink_to_fit();
    }
    windowAscending_ = false;
    capacity = newCapacity;
    sampleCount = newCapacity;
    channelCount = newChannelCount;
    selectedSample = -1;
    // The visible window is recomputed by the next SetXRange or SetXSpan; until then it must
    // not name samples that no longer exist.
    firstVisible = std::clamp(firstVisible, 0, std::max(sampleCount - 1, 0));
    visibleCount = std::clamp(visibleCount, 0, sampleCount - firstVisible);
    readoutSample = std::clamp(readoutSample, 0, std::max(sampleCount - 1, 0));
    RecomputeScrollBar();
    return true;
}

void TrendState::SetSampleValue(int index, float value) {
    if (!IsConfigured(selectedChannel) || index < 0 || index >= capacity + kBufferExtra) {
        return;
    }
    Channel& ch = channels[selectedChannel];
    if (ch.elementType != kElementFloat || ch.buffer.empty()) {
        return;
    }
    std::memcpy(ch.buffer.data() + static_cast<std::size_t>(index) * 4, &value, 4);
}

void TrendState::SetSampleInteger(int index, std::int32_t value) {
    if (!IsConfigured(selectedChannel) || index < 0 || index >= capacity + kBufferExtra) {
        return;
    }
    Channel& ch = channels[selectedChannel];
    if (ch.buffer.empty()) {
        return;
    }
    if (ch.elementType == kElementInt16) {
        const auto v = static_cast<std::int16_t>(std::clamp<std::int32_t>(value, -32768, 32767));
        std::memcpy(ch.buffer.data() + static_cast<std::size_t>(index) * 2, &v, 2);
    } else if (ch.elementType == kElementInt32) {
        std::memcpy(ch.buffer.data() + static_cast<std::size_t>(index) * 4, &value, 4);
    }
}

void TrendState::SetSampleX(int index, std::int32_t x) {
    if (index < 0 || static_cast<std::size_t>(index) >= xArray.size()) {
        return;
    }
    xArray[static_cast<std::size_t>(index)] = x;
    windowAscending_ = false; // known again at the next window computation
}

void TrendState::SetSampleValues(int first, std::span<const float> values) {
    if (!IsConfigured(selectedChannel)) {
        return;
    }
    Channel& ch = channels[selectedChannel];
    if (ch.elementType != kElementFloat || ch.buffer.empty()) {
        return;
    }
    // The samples SetSampleValue would store: indices from 0 to below capacity + kBufferExtra.
    const std::int64_t end = std::min<std::int64_t>(
        {std::int64_t{first} + static_cast<std::int64_t>(values.size()),
         std::int64_t{capacity} + kBufferExtra, static_cast<std::int64_t>(ch.buffer.size() / 4)});
    const std::int64_t begin = std::max<std::int64_t>(first, 0);
    if (begin >= end) {
        return;
    }
    std::memcpy(ch.buffer.data() + static_cast<std::size_t>(begin) * 4,
                values.data() + (begin - first), static_cast<std::size_t>(end - begin) * 4);
}

void TrendState::SetSampleXs(int first, std::span<const std::int32_t> xs) {
    const std::int64_t end =
        std::min<std::int64_t>(std::int64_t{first} + static_cast<std::int64_t>(xs.size()),
                               static_cast<std::int64_t>(xArray.size()));
    const std::int64_t begin = std::max<std::int64_t>(first, 0);
    if (begin >= end) {
        return;
    }
    std::copy(xs.begin() + (begin - first), xs.begin() + (end - first),
              xArray.begin() + static_cast<std::ptrdiff_t>(begin));
    windowAscending_ = false; // known again at the next window computation
}

// ---- Reads ------------------------------------------------------------------------------

int TrendState::XPositionOf(int sample) const {
    if (timeLabels) {
        return sample;
    }
    if (sample < 0 || static_cast<std::size_t>(sample) >= xArray.size()) {
        return 0;
    }
    return xArray[static_cast<std::size_t>(sample)];
}

std::int32_t TrendState::XArrayAt(int sample) const {
    if (sample < 0 || static_cast<std::size_t>(sample) >= xArray.size()) {
        return 0;
    }
    return xArray[static_cast<std::size_t>(sample)];
}

float TrendState::Value(int channel, int sample) const {
    if (channel < 0 || channel >= kMaxChannels || sample < 0 || visibleCount <= 0) {
        return 0.0f;
    }
    const Channel& ch = channels[channel];
    if (ch.buffer.empty()) {
        return 0.0f;
    }
    const auto k = static_cast<std::size_t>(ClampToWindow(sample));
    const std::uint8_t* p = ch.buffer.data();
    switch (ch.elementType) {
    case kElementInt16:
        if ((k + 1) * 2 <= ch.buffer.size()) {
            std::int16_t v;
            std::memcpy(&v, p + k * 2, 2);
            return static_cast<float>(v);
        }
        return 0.0f;
    case kElementInt32:
        if ((k + 1) * 4 <= ch.buffer.size()) {
            std::int32_t v;
            std::memcpy(&v, p + k * 4, 4);
            return static_cast<float>(v);
        }
        return 0.0f;
    case kElementFloat:
        if ((k + 1) * 4 <= ch.buffer.size()) {
            float v;
            std::memcpy(&v, p + k * 4, 4);
            return v;
        }
        return 0.0f;
    default:
        return 0.0f;
    }
}

} // namespace velmora::trend
