// What the monitor reads back from the broker: Home Assistant's status payloads, retained
// discovery configs of an earlier run (and hostile look-alikes), and the pacing of the
// re-publications that a flood of "online" could otherwise multiply.
#include "monitor/ha_discovery.h"
#include "monitor/mqtt_inbound.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora::monitor {
namespace {

TEST(MqttInboundTest, OnlyTheExactOnlinePayloadIsABirth) {
    const struct {
        std::string payload;
        bool online;
    } cases[] = {
        {"online", true},      {"offline", false},
        {"ONLINE", false},     {"online\n", false},
        {" online", false},    {"", false},
        {"\"online\"", false}, {std::string("online\0", 7), false},
        {"onlin", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsHomeAssistantOnline(c.payload), c.online) << c.payload;
}

TEST(MqttInboundTest, RetainedConfigsOfThisMonitorNameTheirInstrument) {
    const InstrumentIdentity id{"0012345678", "1-1.2", "Lab"};
    const std::string ours = DiscoveryConfig(id, "0012345678", "lab-pc", MqttQuantity::Temperature);
    const std::string bridge = "velmora/bridge/lab-pc/availability";
    const std::string topic = "homeassistant/sensor/velmora_0012345678_temperature/config";
    const auto withAvailability = [](const std::string& list) {
        return R"({"name":"x","availability":)" + list + "}";
    };
    const struct {
        const char* what;
        std::string topic, payload;
        std::string expected; // "" for none
    } cases[] = {
        {"ours", topic, ours, "velmora/0012345678/availability"},
        {"another monitor's", topic,
         DiscoveryConfig(id, "0012345678", "other-pc", MqttQuantity::Temperature), ""},
        {"under another prefix", "elsewhere/sensor/velmora_0012345678_temperature/config", ours,
         ""},
        {"not one of our sensors", "homeassistant/sensor/kitchen_temperature/config", ours, ""},
        {"not a config", "homeassistant/sensor/velmora_0012345678_temperature/state", ours, ""},
        {"not JSON", topic, "online", ""},
        {"not UTF-8", topic, "{\"availability\":\"\xff\"}", ""},
        {"an array", topic, "[1,2]", ""},
        {"nested deeply", topic, std::string(60000, '['), ""},
        {"too big", topic, ours + std::string(kMaxInboundPayload, ' '), ""},
        {"a wildcard key", topic,
         withAvailability(R"([{"topic":")" + bridge + R"("},{"topic":"velmora/+/availability"}])"),
         ""},
        {"a key of several levels", topic,
         withAvailability(R"([{"topic":")" + bridge +
                          R"("},{"topic":"velmora/a/b/availability"}])"),
         ""},
        {"the bridge's own level", topic,
         withAvailability(R"([{"topic":")" + bridge +
                          R"("},{"topic":"velmora/bridge/availability"}])"),
         ""},
        {"a topic that is no string", topic,
         withAvailability(R"([{"topic":")" + bridge + R"("},{"topic":7}])"), ""},
        {"a third availability", topic,
         withAvailability(R"([{"topic":")" + bridge +
                          R"("},{"topic":"velmora/a/availability"},{"topic":"x"}])"),
         ""},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> found =
            OwnInstrumentAvailabilityTopic(c.topic, c.payload, "homeassistant", bridge);
        EXPECT_EQ(found.value_or(""), c.expected) << c.what;
    }
}

TEST(MqttInboundTest, RediscoveriesAreServedAtOnceThenAtMostOncePerSpacing) {
    RediscoveryPacer pacer;
    EXPECT_FALSE(pacer.Take(0)); // nothing asked
    pacer.Request();
    EXPECT_TRUE(pacer.Take(1000));
    EXPECT_FALSE(pacer.Take(1001));
    // A flood within the spacing: one re-publication, when the spacing has passed.
    for (int i = 0; i < 1000; ++i)
        pacer.Request();
    EXPECT_FALSE(pacer.Take(1000 + kRediscoverySpacingMs - 1));
    EXPECT_TRUE(pacer.Take(1000 + kRediscoverySpacingMs));
    EXPECT_FALSE(pacer.Take(1000 + 10 * kRediscoverySpacingMs));
    // A clock that went back does not hold a request forever.
    pacer.Request();
    EXPECT_TRUE(pacer.Take(0));
}

} // namespace
} // namespace velmora::monitor
