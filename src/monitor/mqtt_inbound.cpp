#include "mqtt_inbound.h"

#include "monitor/mqtt_topics.h"

#include <nlohmann/json.hpp>

namespace velmora::monitor {

namespace {

constexpr std::string_view kSensorLevel = "/sensor/velmora_";
constexpr std::string_view kConfigLevel = "/config";
constexpr std::string_view kInstrumentPrefix = "velmora/";
constexpr std::string_view kAvailabilityLevel = "/availability";

bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// velmora/<key>/availability with a key that TopicKey could have made, and not the monitors'
// own level "bridge".
bool IsInstrumentAvailabilityTopic(std::string_view topic) {
    if (!StartsWith(topic, kInstrumentPrefix) || !EndsWith(topic, kAvailabilityLevel))
        return false;
    if (topic.size() <= kInstrumentPrefix.size() + kAvailabilityLevel.size())
        return false;
    const size_t keyLength = topic.size() - kInstrumentPrefix.size() - kAvailabilityLevel.size();
    const std::string_view key = topic.substr(kInstrumentPrefix.size(), keyLength);
    return key != "bridge" && TopicKey(key) == key;
}

} // namespace

bool IsHomeAssistantOnline(std::string_view payload) {
    return payload == kPayloadOnline;
}

std::string DiscoveryConfigFilter(std::string_view prefix) {
    return std::string(prefix) + "/sensor/+/config";
}

std::optional<std::string> OwnInstrumentAvailabilityTopic(std::string_view topic,
                                                          std::string_view payload,
                                                          std::string_view prefix,
                                                          std::string_view bridgeTopic) {
    if (payload.empty() || payload.size() > kMaxInboundPayload)
        return std::nullopt;
    if (!StartsWith(topic, prefix) || !StartsWith(topic.substr(prefix.size()), kSensorLevel) ||
        !EndsWith(topic, kConfigLevel))
        return std::nullopt;
    // A payload that is not JSON (or not UTF-8) is discarded, never thrown.
    const nlohmann::json config = nlohmann::json::parse(payload, nullptr, false);
    if (config.is_discarded() || !config.is_object())
        return std::nullopt;
    const auto availability = config.find("availability");
    if (availability == config.end() || !availability->is_array() || availability->size() != 2)
        return std::nullopt;
    bool ours = false;
    std::optional<std::string> instrument;
    for (const auto& entry : *availability) {
        if (!entry.is_object())
            return std::nullopt;
        const auto t = entry.find("topic");
        if (t == entry.end() || !t->is_string())
            return std::nullopt;
        const std::string& text = t->get_ref<const std::string&>();
        if (text == bridgeTopic)
            ours = true;
        else if (IsInstrumentAvailabilityTopic(text))
            instrument = text;
    }
    return ours ? instrument : std::nullopt;
}

bool RediscoveryPacer::Take(int64_t nowMs) {
    if (!pending_)
        return false;
    if (lastMs_ && nowMs - *lastMs_ < kRediscoverySpacingMs && nowMs >= *lastMs_)
        return false;
    pending_ = false;
    lastMs_ = nowMs;
    return true;
}

} // namespace velmora::monitor
