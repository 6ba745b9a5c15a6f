// Topic keys, the state payload and the Home Assistant discovery configs, without a broker.
// The process runs in Europe/Berlin, so times carry +01:00 in winter.
#include "monitor/ha_discovery.h"
#include "monitor/mqtt_topics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace velmora::monitor {
namespace {

using Json = nlohmann::json;

// 2026-12-15 06:42:43 UTC, 07:42:43 in Berlin.
constexpr int64_t kMorning = 1797316963;

TEST(TopicKeyTest, KeepsWhatATopicLevelAndAnObjectIdAllowAndMendsTheRest) {
    const struct {
        std::string text, key;
    } cases[] = {
        {"0012345678", "0012345678"},
        {"AB-12_x", "AB-12_x"},
        {"1+2#3/4", "1_2_3_4"},                    // MQTT wildcards and the level separator
        {"$SYS", "_SYS"},                          // no system topic
        {std::string("a\0b\x1f\x7f", 5), "a_b__"}, // control characters, NUL
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         "Gr____e"},            // each byte of a non-ASCII character
        {"\xFF\xFEok", "__ok"}, // malformed UTF-8
        {" 12 ", "_12_"},
        {"", "unnamed"},
        {std::string(100, 'x'), std::string(kMaxTopicKeyLength, 'x')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TopicKey(c.text), c.key) << c.text;
}

TEST(TopicKeyTest, RegistryKeepsInstrumentsWithTheSameSerialApartAndStable) {
    TopicKeyRegistry keys;
    const InstrumentIdentity a{"1234", "1-1.2", "Lab"};
    const InstrumentIdentity b{"1234", "1-1.3", "Office"};
    const InstrumentIdentity c{"1+2", "1-4", ""};
    const InstrumentIdentity d{"1#2", "1-5", ""};           // the same key as c once mended
    const InstrumentIdentity e{"1234", "1-1.3", "Renamed"}; // b's port: b's key
    EXPECT_EQ(keys.KeyFor(a), "1234");
    EXPECT_EQ(keys.KeyFor(b), "1234_1-1_3");
    EXPECT_EQ(keys.KeyFor(c), "1_2");
    EXPECT_EQ(keys.KeyFor(d), "1_2_1-5");
    EXPECT_EQ(keys.KeyFor(a), "1234"); // re-plugged into the same port
    EXPECT_EQ(keys.KeyFor(e), "1234_1-1_3");
    EXPECT_EQ(keys.Find(b), "1234_1-1_3");
    EXPECT_EQ(keys.Find({"9", "1-9", ""}), "");

    // A third instrument whose serial and port give a key already taken gets a number.
    TopicKeyRegistry clash;
    EXPECT_EQ(clash.KeyFor({"7", "a", ""}), "7");
    EXPECT_EQ(clash.KeyFor({"7_b", "z", ""}), "7_b");
    EXPECT_EQ(clash.KeyFor({"7", "b", ""}), "7_b_2");
}

TEST(TopicsTest, NamesOfTheTopics) {
    EXPECT_EQ(StateTopic("0012345678"), "velmora/0012345678/state");
    EXPECT_EQ(AvailabilityTopic("0012345678"), "velmora/0012345678/availability");
    EXPECT_EQ(BridgeAvailabilityTopic("lab-pc"), "velmora/bridge/lab-pc/availability");
    EXPECT_EQ(DiscoveryTopic("homeassistant", "0012345678", MqttQuantity::DewPoint),
              "homeassistant/sensor/velmora_0012345678_dew_point/config");
    EXPECT_EQ(DiscoveryTopic("site/ha", "0012345678", MqttQuantity::Co2),
              "site/ha/sensor/velmora_0012345678_co2/config");
    EXPECT_EQ(HomeAssistantStatusTopic("site/ha"), "site/ha/status");
}

LiveReading FullReading() {
    LiveReading r;
    r.time = kMorning;
    r.temperature = 22.5;
    r.humidity = 45.0;
    r.dewPoint = 9.94;
    r.pressure = 1013.0;
    r.co2 = 650.0;
    r.records = 9144;
    return r;
}

TEST(StatePayloadTest, QuantitiesInBaseUnitsAbsentOnesLeftOut) {
    LiveReading climate;
    climate.time = kMorning;
    climate.temperature = static_cast<double>(22.3f); // decoded in single precision
    climate.humidity = 45.04999;
    climate.records = 0;

    LiveReading condition = FullReading(); // a status code instead of a reading
    condition.temperature = condition.humidity = condition.dewPoint = std::nullopt;
    condition.pressure = condition.co2 = std::nullopt;
    condition.statusCode = 3;

    LiveReading broken = climate;
    broken.dewPoint = std::numeric_limits<double>::quiet_NaN();
    broken.co2 = 1499.6;

    const struct {
        LiveReading reading;
        std::string json;
    } cases[] = {
        {FullReading(), R"({"temperature":22.5,"humidity":45.0,"dew_point":9.9,"pressure":1013.0,)"
                        R"("co2":650,"records":9144,"time":"2026-12-15T07:42:43+01:00"})"},
        {climate, R"({"temperature":22.3,"humidity":45.0,"records":0,)"
                  R"("time":"2026-12-15T07:42:43+01:00"})"},
        {condition, R"({"records":9144,"time":"2026-12-15T07:42:43+01:00"})"},
        {broken, R"({"temperature":22.3,"humidity":45.0,"co2":1500,"records":0,)"
                 R"("time":"2026-12-15T07:42:43+01:00"})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatePayload(c.reading), c.json);
}

TEST(DiscoveryConfigTest, EachQuantityAsAHomeAssistantSensor) {
    const InstrumentIdentity id{"0012345678", "1-1.2", "Clean room 2"};
    const struct {
        MqttQuantity q;
        const char* deviceClass;    // "" for none
        const char* unit;           // "" for none
        const char* entityCategory; // "" for none
    } cases[] = {
        {MqttQuantity::Temperature, "temperature", "\u00B0C", ""},
        {MqttQuantity::Humidity, "humidity", "%", ""},
        {MqttQuantity::DewPoint, "temperature", "\u00B0C", ""},
        {MqttQuantity::Pressure, "atmospheric_pressure", "hPa", ""},
        {MqttQuantity::Co2, "carbon_dioxide", "ppm", ""},
        {MqttQuantity::Records, "", "", "diagnostic"},
    };
    const DiscoverySettings settings{"homeassistant", ExpireAfterSeconds(20)};
    for (const auto& c : cases) {
        const std::string quantity(QuantityKey(c.q));
        SCOPED_TRACE(quantity);
        const Json config = Json::parse(DiscoveryConfig(id, "0012345678", "lab-pc", c.q, settings));
        EXPECT_EQ(config.value("device_class", ""), c.deviceClass);
        EXPECT_EQ(config.value("unit_of_measurement", ""), c.unit);
        EXPECT_EQ(config.value("entity_category", ""), c.entityCategory);
        EXPECT_EQ(config["expire_after"], 60);
        // Home Assistant deprecated object_id; unique_id alone names the entity.
        EXPECT_FALSE(config.contains("object_id"));
        EXPECT_EQ(config["state_class"], "measurement");
        EXPECT_EQ(config["state_topic"], "velmora/0012345678/state");
        EXPECT_EQ(config["value_template"], "{{ value_json." + quantity + " | default(none) }}");
        EXPECT_EQ(config["unique_id"], "velmora_0012345678_" + quantity);
        EXPECT_EQ(config["availability"],
                  Json::parse(R"([{"topic":"velmora/bridge/lab-pc/availability"},)"
                              R"({"topic":"velmora/0012345678/availability"}])"));
        EXPECT_EQ(config["availability_mode"], "all");
        EXPECT_EQ(config["payload_available"], "online");
        EXPECT_EQ(config["payload_not_available"], "offline");
        EXPECT_EQ(config["device"],
                  Json::parse(R"({"identifiers":["velmora_0012345678"],"name":"Clean room 2",)"
                              R"("manufacturer":"Kelbrin","model":"ZELQ4M",)"
                              R"("serial_number":"0012345678"})"));
        EXPECT_EQ(config["o"], Json::parse(R"({"name":"velmora","sw":"V1.1"})"));
    }
}

TEST(DiscoveryConfigTest, ExpiresAfterThreePollsAndNeverSoonerThan30Seconds) {
    const struct {
        int interval, expected;
    } cases[] = {{1, 30}, {10, 30}, {11, 33}, {60, 180}, {86400, 259200}};
    for (const auto& c : cases)
        EXPECT_EQ(ExpireAfterSeconds(c.interval), c.expected) << c.interval;
}

TEST(DiscoveryConfigTest, DeviceNameIsTheTestNameElseTheSerialAndAlwaysUtf8) {
    const struct {
        InstrumentIdentity id;
        std::string name;
    } cases[] = {
        {{"0012345678", "1-1", "B\xC3\xBCro 3"}, "B\xC3\xBCro 3"},
        {{"0012345678", "1-1", ""}, "0012345678"},
        {{"", "1-1", ""}, "unnamed"},
        {{"0012345678", "1-1",
          "Lab\xFF"
          "1"},
         "Lab\xEF\xBF\xBD"
         "1"}, // U+FFFD
    };
    for (const auto& c : cases) {
        const std::string key = TopicKey(c.id.serial);
        const Json config =
            Json::parse(DiscoveryConfig(c.id, key, "pc", MqttQuantity::Temperature));
        EXPECT_EQ(config["device"]["name"], c.name);
    }
}

} // namespace
} // namespace velmora::monitor
