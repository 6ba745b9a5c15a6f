#include "mqtt_topics.h"

#include "model/reading_log.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace velmora::monitor {

std::string TopicKey(std::string_view text) {
    std::string key;
    for (char c : text.substr(0, kMaxTopicKeyLength)) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '_' || c == '-';
        key += keep ? c : '_';
    }
    return key.empty() ? "unnamed" : key;
}

bool TopicKeyRegistry::Taken(const std::string& key) const {
    for (const auto& entry : keys_)
        if (entry.second == key)
            return true;
    return false;
}

const std::string& TopicKeyRegistry::KeyFor(const InstrumentIdentity& id) {
    const auto ident = std::make_pair(id.serial, id.port);
    if (auto it = keys_.find(ident); it != keys_.end())
        return it->second;
    std::string key = TopicKey(id.serial);
    if (Taken(key)) {
        const std::string withPort = TopicKey(key + "_" + TopicKey(id.port));
        key = withPort;
        for (int n = 2; Taken(key); ++n)
            key = withPort + "_" + std::to_string(n);
    }
    return keys_.emplace(ident, std::move(key)).first->second;
}

void TopicKeyRegistry::Move(const InstrumentIdentity& from, const InstrumentIdentity& to) {
    const auto it = keys_.find(std::make_pair(from.serial, from.port));
    const auto target = std::make_pair(to.serial, to.port);
    if (it == keys_.end() || keys_.count(target) != 0)
        return;
    std::string key = std::move(it->second);
    keys_.erase(it);
    keys_.emplace(target, std::move(key));
}

std::string TopicKeyRegistry::Find(const InstrumentIdentity& id) const {
    const auto it = keys_.find(std::make_pair(id.serial, id.port));
    return it == keys_.end() ? std::string() : it->second;
}

std::string StateTopic(std::string_view key) {
    return "velmora/" + std::string(key) + "/state";
}

std::string AvailabilityTopic(std::string_view key) {
    return "velmora/" + std::string(key) + "/availability";
}

std::string BridgeAvailabilityTopic(std::string_view bridgeKey) {
    return "velmora/bridge/" + std::string(bridgeKey) + "/availability";
}

std::string_view QuantityKey(MqttQuantity q) {
    switch (q) {
    case MqttQuantity::Temperature:
        return "temperature";
    case MqttQuantity::Humidity:
        return "humidity";
    case MqttQuantity::DewPoint:
        return "dew_point";
    case MqttQuantity::Pressure:
        return "pressure";
    case MqttQuantity::Co2:
        return "co2";
    case MqttQuantity::Records:
        return "records";
    }
    return {};
}

namespace {

std::optional<double> Rounded(const std::optional<double>& value, int decimals) {
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    const double scale = std::pow(10.0, decimals);
    return std::round(*value * scale) / scale;
}

} // namespace

std::optional<double> QuantityValue(const LiveReading& r, MqttQuantity q) {
    switch (q) {
    case MqttQuantity::Temperature:
        return Rounded(r.temperature, 1);
    case MqttQuantity::Humidity:
        return Rounded(r.humidity, 1);
    case MqttQuantity::DewPoint:
        return Rounded(r.dewPoint, 1);
    case MqttQuantity::Pressure:
        return Rounded(r.pressure, 1);
    case MqttQuantity::Co2:
        return Rounded(r.co2, 0);
    case MqttQuantity::Records:
        return static_cast<double>(r.records);
    }
    return std::nullopt;
}

std::string StatePayload(const LiveReading& reading) {
    nlohmann::ordered_json state = nlohmann::ordered_json::object();
    for (MqttQuantity q : kMqttQuantities) {
        const std::optional<double> value = QuantityValue(reading, q);
        if (!value)
            continue;
        const std::string key(QuantityKey(q));
        if (q == MqttQuantity::Co2 || q == MqttQuantity::Records)
            state[key] = static_cast<int64_t>(*value);
        else
            state[key] = *value;
    }
    state["time"] = FormatIsoLocalTime(reading.time);
    return state.dump();
}

} // namespace velmora::monitor
