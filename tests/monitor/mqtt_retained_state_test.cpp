// What the publisher sends for a sequence of snapshots, and what a fresh connection and a
// clean end get, without a broker.
#include "monitor/ha_discovery.h"
#include "monitor/mqtt_retained_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::monitor {
namespace {

// "topic=payload" for retained QoS 1 messages, "topic=payload (qos 0)" otherwise; payloads of
// discovery configs are left out (their content is tested on its own).
std::vector<std::string> Texts(const std::vector<MqttMessage>& messages) {
    std::vector<std::string> out;
    for (const MqttMessage& m : messages) {
        std::string text = m.topic;
        if (m.topic.rfind("homeassistant/", 0) != 0)
            text += "=" + m.payload;
        if (m.qos != 1 || !m.retain)
            text += " (qos " + std::to_string(m.qos) + (m.retain ? ")" : ", not retained)");
        out.push_back(text);
    }
    return out;
}

InstrumentSnapshot Climate(int64_t time, double temperature, bool up = true) {
    InstrumentSnapshot s;
    s.id = {"0012345678", "1-1.2", "Lab"};
    s.up = up;
    LiveReading r;
    r.time = time;
    r.temperature = temperature;
    r.humidity = 40.0;
    r.dewPoint = 8.0;
    r.records = 7;
    s.last = r;
    return s;
}

const char* const kState0 = R"(velmora/0012345678/state={"temperature":21.0,"humidity":40.0,)"
                            R"("dew_point":8.0,"records":7,"time":"2026-12-15T07:42:43+01:00"})"
                            R"( (qos 0))";

TEST(MqttRetainedStateTest, SendsOnlyWhatChanged) {
    MqttRetainedState state("pc");
    InstrumentSnapshot s = Climate(1797316963, 21.0);

    // First sight: the sensors of the quantities it reports, online, the state.
    EXPECT_EQ(
        Texts(state.Update(s)),
        (std::vector<std::string>{"homeassistant/sensor/velmora_0012345678_temperature/config",
                                  "homeassistant/sensor/velmora_0012345678_humidity/config",
                                  "homeassistant/sensor/velmora_0012345678_dew_point/config",
                                  "homeassistant/sensor/velmora_0012345678_records/config",
                                  "velmora/0012345678/availability=online", kState0}));
    // The same reading again (a poll between two readings): nothing.
    EXPECT_TRUE(state.Update(s).empty());
    // A failed poll keeps the last reading: only the availability changes.
    s.up = false;
    EXPECT_EQ(Texts(state.Update(s)),
              (std::vector<std::string>{"velmora/0012345678/availability=offline"}));
    // Back, with CO2 reported for the first time: its sensor, online, the new state.
    s.up = true;
    s.last->time += 10;
    s.last->co2 = 800.0;
    EXPECT_EQ(Texts(state.Update(s)),
              (std::vector<std::string>{
                  "homeassistant/sensor/velmora_0012345678_co2/config",
                  "velmora/0012345678/availability=online",
                  R"(velmora/0012345678/state={"temperature":21.0,"humidity":40.0,)"
                  R"("dew_point":8.0,"co2":800,"records":7,"time":"2026-12-15T07:42:53+01:00"})"
                  R"( (qos 0))"}));
    // A reading with a status code instead of values: new state, no sensor withdrawn.
    s.last->time += 10;
    s.last->temperature = s.last->humidity = s.last->dewPoint = s.last->co2 = std::nullopt;
    s.last->statusCode = 2;
    EXPECT_EQ(Texts(state.Update(s)),
              (std::vector<std::string>{R"(velmora/0012345678/state={"records":7,)"
                                        R"("time":"2026-12-15T07:43:03+01:00"} (qos 0))"}));
    // A renamed instrument announces its sensors again under the new device name.
    s.id.name = "Lab 2";
    EXPECT_EQ(state.Update(s).size(), 5u);
}

TEST(MqttRetainedStateTest, OfflineOnceAndOnlyForKnownInstruments) {
    MqttRetainedState state("pc");
    const InstrumentSnapshot s = Climate(1797316963, 21.0);
    EXPECT_TRUE(state.Offline(s.id).empty()); // never seen
    state.Update(s);
    EXPECT_EQ(Texts(state.Offline(s.id)),
              (std::vector<std::string>{"velmora/0012345678/availability=offline"}));
    EXPECT_TRUE(state.Offline(s.id).empty());
    // Re-plugged: the same topics, online again; the reading had not changed.
    EXPECT_EQ(Texts(state.Update(s)),
              (std::vector<std::string>{"velmora/0012345678/availability=online"}));
}

// Moved to another port: the same topics (one Home Assistant device), online again. Only an
// instrument that was unplugged moves; one that merely failed its poll keeps its entry, and
// another instrument of the same serial number gets topics of its own.
TEST(MqttRetainedStateTest, AnInstrumentMovedToAnotherPortKeepsItsTopics) {
    MqttRetainedState state("pc");
    InstrumentSnapshot s = Climate(1797316963, 21.0);
    state.Update(s);
    state.Offline(s.id);
    s.id.port = "2-4";
    EXPECT_EQ(Texts(state.Update(s)),
              (std::vector<std::string>{"velmora/0012345678/availability=online"}));
    EXPECT_EQ(Texts(state.Shutdown()),
              (std::vector<std::string>{"velmora/0012345678/availability=offline",
                                        "velmora/bridge/pc/availability=offline"}));

    MqttRetainedState failing("pc");
    InstrumentSnapshot a = Climate(1797316963, 21.0);
    failing.Update(a);
    a.up = false;
    failing.Update(a); // attached, not answering
    InstrumentSnapshot twin = Climate(1797316963, 21.0);
    twin.id.port = "2-4";
    const std::vector<std::string> twinTexts = Texts(failing.Update(twin));
    EXPECT_EQ(twinTexts.front(), "homeassistant/sensor/velmora_0012345678_2-4_temperature/config");
}

TEST(MqttRetainedStateTest, AFreshConnectionGetsEverythingAndACleanEndTakesAllOffline) {
    MqttRetainedState state("pc");
    InstrumentSnapshot a = Climate(1797316963, 21.0);
    InstrumentSnapshot b = a;
    b.id.port = "1-1.3"; // the same serial number in another port
    b.last->co2 = 900.0;
    b.up = false;
    InstrumentSnapshot none; // up, but no reading yet
    none.id = {"55", "2-1", ""};
    none.up = true;
    state.Update(a);
    state.Update(b);
    state.Update(none);

    EXPECT_EQ(state.Will(), (MqttMessage{"velmora/bridge/pc/availability", "offline", 1, true}));
    const std::vector<std::string> all = Texts(state.All());
    const std::vector<std::string> expected = {
        "velmora/bridge/pc/availability=online",
        "homeassistant/sensor/velmora_0012345678_temperature/config",
        "homeassistant/sensor/velmora_0012345678_humidity/config",
        "homeassistant/sensor/velmora_0012345678_dew_point/config",
        "homeassistant/sensor/velmora_0012345678_records/config",
        "velmora/0012345678/availability=online",
        kState0,
        "homeassistant/sensor/velmora_0012345678_1-1_3_temperature/config",
        "homeassistant/sensor/velmora_0012345678_1-1_3_humidity/config",
        "homeassistant/sensor/velmora_0012345678_1-1_3_dew_point/config",
        "homeassistant/sensor/velmora_0012345678_1-1_3_co2/config",
        "homeassistant/sensor/velmora_0012345678_1-1_3_records/config",
        "velmora/0012345678_1-1_3/availability=offline",
        R"(velmora/0012345678_1-1_3/state={"temperature":21.0,"humidity":40.0,"dew_point":8.0,)"
        R"("co2":900,"records":7,"time":"2026-12-15T07:42:43+01:00"} (qos 0))",
        "velmora/55/availability=online",
    };
    EXPECT_EQ(all, expected);

    // The one not answering is offline already and is not said again.
    EXPECT_EQ(Texts(state.Shutdown()),
              (std::vector<std::string>{"velmora/0012345678/availability=offline",
                                        "velmora/55/availability=offline",
                                        "velmora/bridge/pc/availability=offline"}));
}

// The instruments that retained configs of an earlier run name: offline once, unless an
// instrument of this run publishes on that topic. Configs go under the chosen prefix.
TEST(MqttRetainedStateTest, InstrumentsOfAnEarlierRunGoOfflineOnce) {
    MqttRetainedState state("pc", DiscoverySettings{"site/ha", 45});
    const std::vector<MqttMessage> first = state.Update(Climate(1797316963, 21.0));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front().topic, "site/ha/sensor/velmora_0012345678_temperature/config");
    EXPECT_NE(first.front().payload.find("\"expire_after\":45"), std::string::npos);

    EXPECT_EQ(Texts(state.ForgetEarlier("velmora/0012345678/availability")),
              std::vector<std::string>{});
    EXPECT_EQ(Texts(state.ForgetEarlier("velmora/0099/availability")),
              std::vector<std::string>{"velmora/0099/availability=offline"});
    // Each of its sensors' configs names it again: said once.
    EXPECT_EQ(Texts(state.ForgetEarlier("velmora/0099/availability")), std::vector<std::string>{});
    // A clean end does not list it: it is no instrument of this run.
    EXPECT_EQ(Texts(state.Shutdown()),
              (std::vector<std::string>{"velmora/0012345678/availability=offline",
                                        "velmora/bridge/pc/availability=offline"}));
}

} // namespace
} // namespace velmora::monitor
