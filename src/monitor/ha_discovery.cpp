#include "ha_discovery.h"

#include "model/program_version.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace velmora::monitor {

namespace {

struct SensorInfo {
    const char* name;
    const char* deviceClass; // nullptr: no device class
    const char* unit;        // nullptr: no unit
    int precision;
    bool diagnostic; // bookkeeping of the instrument, not a measurement of the room
};

SensorInfo InfoOf(MqttQuantity q) {
    switch (q) {
    case MqttQuantity::Temperature:
        return {"Temperature", "temperature", "\u00B0C", 1, false};
    case MqttQuantity::Humidity:
        return {"Humidity", "humidity", "%", 1, false};
    case MqttQuantity::DewPoint:
        return {"Dew point", "temperature", "\u00B0C", 1, false};
    case MqttQuantity::Pressure:
        return {"Air pressure", "atmospheric_pressure", "hPa", 1, false};
    case MqttQuantity::Co2:
        return {"CO2", "carbon_dioxide", "ppm", 0, false};
    case MqttQuantity::Records:
        return {"Stored records", nullptr, nullptr, 0, true};
    }
    return {"", nullptr, nullptr, 0, false};
}

} // namespace

int ExpireAfterSeconds(int pollIntervalSeconds) {
    return std::max(kMinExpireAfterSeconds, 3 * std::max(0, pollIntervalSeconds));
}

std::string DiscoveryTopic(std::string_view prefix, std::string_view key, MqttQuantity q) {
    return std::string(prefix) + "/sensor/velmora_" + std::string(key) + "_" +
           std::string(QuantityKey(q)) + "/config";
}

std::string HomeAssistantStatusTopic(std::string_view prefix) {
    return std::string(prefix) + "/status";
}

std::string DiscoveryConfig(const InstrumentIdentity& id, std::string_view key,
                            std::string_view bridgeKey, MqttQuantity q,
                            const DiscoverySettings& settings) {
    using Json = nlohmann::ordered_json;
    const SensorInfo info = InfoOf(q);
    const std::string quantity(QuantityKey(q));
    Json config = Json::object();
    config["name"] = info.name;
    config["unique_id"] = "velmora_" + std::string(key) + "_" + quantity;
    config["state_topic"] = StateTopic(key);
    config["value_template"] = "{{ value_json." + quantity + " | default(none) }}";
    if (info.deviceClass != nullptr)
        config["device_class"] = info.deviceClass;
    if (info.unit != nullptr)
        config["unit_of_measurement"] = info.unit;
    config["state_class"] = "measurement";
    config["suggested_display_precision"] = info.precision;
    if (info.diagnostic)
        config["entity_category"] = "diagnostic";
    config["expire_after"] = settings.expireAfterSeconds;
    config["availability"] = Json::array({Json{{"topic", BridgeAvailabilityTopic(bridgeKey)}},
                                          Json{{"topic", AvailabilityTopic(key)}}});
    config["availability_mode"] = "all";
    config["payload_available"] = kPayloadOnline;
    config["payload_not_available"] = kPayloadOffline;
    Json device = Json::object();
    device["identifiers"] = Json::array({"velmora_" + std::string(key)});
    device["name"] = id.name.empty() ? (id.serial.empty() ? std::string(key) : id.serial) : id.name;
    device["manufacturer"] = kDiscoveryManufacturer;
    device["model"] = kDiscoveryModel;
    if (!id.serial.empty())
        device["serial_number"] = id.serial;
    config["device"] = std::move(device);
    config["o"] = Json{{"name", kDiscoveryOriginName}, {"sw", kProgramVersion}};
    // A test name or serial number that is not UTF-8 gets U+FFFD where its bytes fail.
    return config.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace velmora::monitor
