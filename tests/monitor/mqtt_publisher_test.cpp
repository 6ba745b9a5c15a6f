// The publisher against a real mosquitto broker on a loopback port, watched by a subscriber:
// discovery, state and availability; a broker restart; a broker that is not there yet; wrong
// credentials; and the last will when the process holding the publisher is killed.
#include "monitor/ha_discovery.h"
#include "monitor/mqtt_publisher.h"
#include "mosquitto_broker.h"
#include "publisher_fixture.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace velmora::monitor {
namespace {

using Json = nlohmann::json;
using velmora::testing::ClimateSnapshot;
using velmora::testing::EventLines;
using velmora::testing::MosquittoBroker;
using velmora::testing::MqttSubscriber;
using velmora::testing::ScratchDir;

constexpr int64_t kMorning = 1797316963; // 07:42:43 in Berlin

size_t OpenDescriptors() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

MqttOptions LocalBroker(int port) {
    MqttOptions o;
    o.host = "127.0.0.1";
    o.port = port;
    o.bridgeName = "test";
    o.maxReconnectDelaySeconds = 2;
    return o;
}

class MqttPublisherTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(broker.Start()) << broker.Log(); }
    ScratchDir dir;
    MosquittoBroker broker{dir.path().string()};
};

TEST_F(MqttPublisherTest, PublishesDiscoveryStateAndAvailabilityRetained) {
    MqttSubscriber live;
    ASSERT_TRUE(live.Connect(broker.port()));
    EventLines events;
    MqttPublisher publisher(LocalBroker(broker.port()), events.Sink());
    std::string error;
    ASSERT_TRUE(publisher.Start(error)) << error;
    EXPECT_EQ(publisher.bridgeAvailabilityTopic(), "velmora/bridge/test/availability");
    EXPECT_TRUE(events.WaitFor("MQTT: connected to 127.0.0.1:" + std::to_string(broker.port())));

    InstrumentSnapshot a = ClimateSnapshot("0012345678", kMorning, 22.5);
    InstrumentSnapshot b = ClimateSnapshot("0087654321", kMorning, 19.0);
    b.last->co2 = std::nullopt;
    publisher.Publish(a);
    publisher.Publish(b);
    const std::string stateA = R"({"temperature":22.5,"humidity":45.0,"dew_point":9.9,)"
                               R"("co2":650,"records":9144,"time":"2026-12-15T07:42:43+01:00"})";
    ASSERT_TRUE(live.WaitForPayload("velmora/0012345678/state", stateA));
    ASSERT_TRUE(live.WaitFor([&] { return live.Latest("velmora/0087654321/state") != ""; }));
    EXPECT_EQ(live.Latest("velmora/bridge/test/availability"), "online");
    EXPECT_EQ(live.Latest("velmora/0012345678/availability"), "online");

    // A subscriber that comes later gets all of it from the broker's retained messages.
    MqttSubscriber late;
    ASSERT_TRUE(late.Connect(broker.port()));
    ASSERT_TRUE(late.WaitForPayload("velmora/0012345678/state", stateA));
    const auto configs = [&] {
        size_t n = 0;
        for (const auto& m : late.Messages())
            n += m.topic.rfind("homeassistant/sensor/", 0) == 0 ? 1 : 0;
        return n;
    };
    // No pressure sensor for either, no CO2 sensor for b.
    ASSERT_TRUE(late.WaitFor([&] { return configs() >= 5u + 4u; }));
    for (const auto& m : late.Messages()) {
        EXPECT_TRUE(m.retained) << m.topic;
        if (m.topic.rfind("homeassistant/sensor/", 0) != 0)
            continue;
        const Json config = Json::parse(m.payload);
        EXPECT_EQ(config["device"]["model"], "ZELQ4M");
        EXPECT_EQ(config["state_class"], "measurement");
    }
    EXPECT_EQ(configs(), 5u + 4u);
    EXPECT_EQ(late.Latest("homeassistant/sensor/velmora_0087654321_co2/config"), "");
    const Json co2 = Json::parse(late.Latest("homeassistant/sensor/velmora_0012345678_co2/config"));
    EXPECT_EQ(co2["device_class"], "carbon_dioxide");
    EXPECT_EQ(co2["device"]["name"], "Room 0012345678");

    // Unplugged, then the monitor ends: everything offline, then disconnected cleanly (no will).
    publisher.Offline(b.id);
    ASSERT_TRUE(live.WaitForPayload("velmora/0087654321/availability", "offline"));
    EXPECT_EQ(live.Latest("velmora/0012345678/availability"), "online");
    publisher.Stop();
    EXPECT_EQ(live.Latest("velmora/0012345678/availability"), "offline");
    EXPECT_TRUE(live.WaitForPayload("velmora/bridge/test/availability", "offline"));
    EXPECT_TRUE(events.WaitFor("MQTT: disconnected from"));
    EXPECT_EQ(publisher.counters().connections, 1u);
    EXPECT_EQ(publisher.counters().statesSent, 2u);
}

TEST_F(MqttPublisherTest, ReconnectsAfterABrokerRestartWithOnlyTheLatestState) {
    MqttSubscriber live;
    ASSERT_TRUE(live.Connect(broker.port()));
    EventLines events;
    MqttPublisher publisher(LocalBroker(broker.port()), events.Sink());
    std::string error;
    ASSERT_TRUE(publisher.Start(error)) << error;
    ASSERT_TRUE(events.WaitFor("MQTT: connected"));
    publisher.Publish(ClimateSnapshot("0012345678", kMorning, 20.0));
    ASSERT_TRUE(live.WaitFor([&] { return live.Latest("velmora/0012345678/state") != ""; }));

    broker.Stop();
    ASSERT_TRUE(events.WaitFor("MQTT: lost the connection to 127.0.0.1:"));
    EXPECT_FALSE(publisher.Connected());
    // Readings while the broker is away are not kept: only the last one is published.
    for (int i = 1; i <= 100; ++i)
        publisher.Publish(ClimateSnapshot("0012345678", kMorning + i, 20.0 + i / 10.0));
    const size_t before = live.Total();
    ASSERT_TRUE(broker.Start(broker.port())) << broker.Log();
    const std::string last = R"({"temperature":30.0,"humidity":45.0,"dew_point":9.9,"co2":650,)"
                             R"("records":9144,"time":"2026-12-15T07:44:23+01:00"})";
    ASSERT_TRUE(live.WaitForPayload("velmora/0012345678/state", last, 20)) << events.All();
    // The restarted broker had lost its retained messages; all of them came again.
    ASSERT_TRUE(live.WaitFor([&] {
        return live.Latest("homeassistant/sensor/velmora_0012345678_temperature/config") != "" &&
               live.Latest("velmora/bridge/test/availability") == "online";
    }));
    EXPECT_EQ(live.Count("velmora/0012345678/state", before), 1u);
    EXPECT_EQ(publisher.counters().connections, 2u);
    EXPECT_EQ(publisher.counters().statesSent, 2u);

    // More restarts leave no descriptor behind.
    const size_t descriptors = OpenDescriptors();
    for (int restart = 3; restart <= 5; ++restart) {
        broker.Stop();
        ASSERT_TRUE(broker.Start(broker.port())) << broker.Log();
        ASSERT_TRUE(live.WaitFor(
            [&] { return publisher.counters().connections == static_cast<uint64_t>(restart); }, 20))
            << events.All();
    }
    EXPECT_EQ(OpenDescriptors(), descriptors);
}

TEST(MqttPublisherBrokerTest, WaitsForABrokerThatIsNotThereYet) {
    ScratchDir dir;
    MosquittoBroker broker(dir.path().string());
    const int port = velmora::testing::FreeLoopbackPort();
    EventLines events;
    MqttPublisher publisher(LocalBroker(port), events.Sink());
    std::string error;
    ASSERT_TRUE(publisher.Start(error)) << error;
    EXPECT_TRUE(events.WaitFor("MQTT: cannot reach the broker at 127.0.0.1:" +
                               std::to_string(port) + ": Connection refused"))
        << events.All();
    for (int i = 0; i < 50; ++i)
        publisher.Publish(ClimateSnapshot("0012345678", kMorning + i, 21.0));

    ASSERT_TRUE(broker.Start(port)) << broker.Log();
    MqttSubscriber live;
    ASSERT_TRUE(live.Connect(port));
    ASSERT_TRUE(live.WaitFor(
        [&] {
            return live.Latest("velmora/0012345678/state").find("07:43:32+01:00") !=
                   std::string::npos;
        },
        20))
        << events.All();
    EXPECT_EQ(publisher.counters().statesSent, 1u);
    // The refusal was reported once, not at every attempt.
    const std::string all = events.All();
    EXPECT_EQ(all.find("Connection refused"), all.rfind("Connection refused")) << all;
}

TEST(MqttPublisherBrokerTest, AServerThatDoesNotAnswerIsGivenUpAfterTheKeepAlive) {
    // A listening socket that nobody accepts on: the connection is made, CONNECT unanswered.
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(server, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(server, 4), 0);
    ASSERT_EQ(getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    MqttOptions options = LocalBroker(ntohs(addr.sin_port));
    options.keepAliveSeconds = 5;
    EventLines events;
    MqttPublisher publisher(options, events.Sink());
    std::string error;
    ASSERT_TRUE(publisher.Start(error)) << error;
    EXPECT_TRUE(events.WaitFor("does not answer (is it an MQTT broker?)", 15)) << events.All();
    EXPECT_FALSE(publisher.Connected());
    publisher.Stop();
    close(server);
}

TEST(MqttPublisherBrokerTest, WrongCredentialsAreRefusedClearlyAndRightOnesWork) {
    ScratchDir dir;
    MosquittoBroker broker(dir.path().string());
    broker.RequirePassword("velmora", "right horse battery");
    ASSERT_TRUE(broker.Start()) << broker.Log();

    const struct {
        const char* user;
        const char* password;
    } refused[] = {{"velmora", "wrong"}, {"", ""}};
    for (const auto& c : refused) {
        EventLines events;
        MqttOptions options = LocalBroker(broker.port());
        options.user = c.user;
        options.password = c.password;
        MqttPublisher publisher(options, events.Sink());
        std::string error;
        ASSERT_TRUE(publisher.Start(error)) << error;
        EXPECT_TRUE(events.WaitFor("refused the connection: Connection Refused: not authorised. "
                                   "(check the MQTT user and password)"))
            << events.All();
        EXPECT_EQ(events.All().find("wrong"), std::string::npos); // no password in the log
        EXPECT_FALSE(publisher.Connected());
    }

    // The password from a file that cannot be read at first: reported, and taken once it
    // can be read.
    EventLines events;
    MqttOptions options = LocalBroker(broker.port());
    options.user = "velmora";
    options.passwordFile = dir.File("mqtt-password");
    MqttPublisher publisher(options, events.Sink());
    std::string error;
    ASSERT_TRUE(publisher.Start(error)) << error;
    EXPECT_TRUE(events.WaitFor("MQTT: cannot read the MQTT password file " + options.passwordFile +
                               ": No such file or directory (trying again)"))
        << events.All();
    velmora::testing::WriteBytes(options.passwordFile, "right horse battery\n");
    EXPECT_TRUE(events.WaitFor("MQTT: connected", 15)) << events.All();
    EXPECT_EQ(events.All().find("right horse"), std::string::npos);
}

TEST(MqttPublisherBrokerTest, TlsWithTheBrokersCaAndNotWithAnother) {
    ScratchDir dir;
    MosquittoBroker broker(dir.path().string());
    ASSERT_TRUE(broker.AddTlsListener());
    ASSERT_TRUE(broker.Start()) << broker.Log();
    MqttSubscriber live; // on the plain listener of the same broker
    ASSERT_TRUE(live.Connect(broker.port()));

    ASSERT_TRUE(velmora::testing::MakeCertificateAuthority(dir.path().string(), "other"));
    EventLines refused;
    MqttOptions stranger = LocalBroker(broker.tlsPort());
    stranger.cafile = dir.File("other.pem");
    stranger.bridgeName = "stranger";
    MqttPublisher untrusting(stranger, refused.Sink());
    std::string error;
    ASSERT_TRUE(untrusting.Start(error)) << error;
    EXPECT_TRUE(refused.WaitFor("TLS failed (check the CA file")) << refused.All();
    EXPECT_FALSE(untrusting.Connected());

    EventLines events;
    MqttOptions options = LocalBroker(broker.tlsPort());
    options.cafile = broker.caFile();
    MqttPublisher publisher(options, events.Sink());
    ASSERT_TRUE(publisher.Start(error)) << error;
    ASSERT_TRUE(events.WaitFor("MQTT: connected")) << events.All();
    publisher.Publish(ClimateSnapshot("0012345678", kMorning, 22.5));
    EXPECT_TRUE(live.WaitFor([&] { return live.Latest("velmora/0012345678/state") != ""; }));
    EXPECT_EQ(live.Latest("velmora/bridge/stranger/availability"), "");
}

TEST_F(MqttPublisherTest, LastWillMarksTheMonitorOfflineWhenItsProcessIsKilled) {
    MqttSubscriber live;
    ASSERT_TRUE(live.Connect(broker.port()));
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        execl(VELMORA_MQTT_PUBLISH_HELPER, VELMORA_MQTT_PUBLISH_HELPER,
              std::to_string(broker.port()).c_str(), "0011111111", "0022222222", nullptr);
        _exit(127);
    }
    close(out[1]);
    char ready[16] = {};
    ASSERT_GT(read(out[0], ready, sizeof ready - 1), 0);
    close(out[0]);
    EXPECT_STREQ(ready, "ready\n");
    ASSERT_TRUE(live.WaitForPayload("velmora/bridge/helper/availability", "online"));
    ASSERT_TRUE(live.WaitFor([&] { return live.Latest("velmora/0022222222/state") != ""; }));

    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The broker publishes the will at once: the connection closed without a DISCONNECT.
    ASSERT_TRUE(live.WaitForPayload("velmora/bridge/helper/availability", "offline"));
    // Every sensor lists the monitor's availability, so Home Assistant shows them unavailable.
    const Json config =
        Json::parse(live.Latest("homeassistant/sensor/velmora_0011111111_temperature/config"));
    EXPECT_EQ(config["availability"][0]["topic"], "velmora/bridge/helper/availability");
    EXPECT_EQ(config["availability_mode"], "all");
    // A subscriber that comes later sees it too: the will is retained.
    MqttSubscriber late;
    ASSERT_TRUE(late.Connect(broker.port()));
    EXPECT_TRUE(late.WaitForPayload("velmora/bridge/helper/availability", "offline"));
}

// Home Assistant restarts and says "online" on its status topic: every config and the latest
// state come again. Any other payload there (wrong case, a line break, JSON, binary, a big
// one, a retained "online" from before) asks for nothing, and a flood of "online" is paced.
TEST_F(MqttPublisherTest, HomeAssistantsBirthMessageBringsEveryConfigAgain) {
    MqttSubscriber ha;
    ASSERT_TRUE(ha.Connect(broker.port()));
    ASSERT_TRUE(ha.Publish("homeassistant/status", "online", true));  // retained from before
    ASSERT_TRUE(ha.WaitForPayload("homeassistant/status", "online")); // the broker holds it
    EventLines events;
    MqttPublisher publisher(LocalBroker(broker.port()), events.Sink());
    std::string error;
    ASSERT_TRUE(publisher.Start(error)) << error;
    ASSERT_TRUE(events.WaitFor("MQTT: connected"));
    publisher.Publish(ClimateSnapshot("0012345678", kMorning, 22.5));
    const std::string config = "homeassistant/sensor/velmora_0012345678_temperature/config";
    const std::string state = "velmora/0012345678/state";
    ASSERT_TRUE(ha.WaitFor([&] { return ha.Count(config) == 1 && ha.Count(state) == 1; }))
        << ha.Count(config) << " configs, " << ha.Count(state) << " states, "
        << publisher.counters().rediscoveries << " re-publications";

    for (const std::string& hostile :
         {std::string("ONLINE"), std::string("online\n"), std::string("offline"),
          std::string(R"({"status":"online"})"), std::string("\xff\xfeonline"),
          std::string("online\0", 7), std::string(200'000, 'o'), std::string()})
        ASSERT_TRUE(ha.Publish("homeassistant/status", hostile, false));
    // The status under another prefix is another installation's.
    ASSERT_TRUE(ha.Publish("site/ha/status", "online", false));
    ASSERT_TRUE(ha.Publish("homeassistant/status", "online", false));
    ASSERT_TRUE(ha.WaitFor([&] { return ha.Count(config) == 2 && ha.Count(state) == 2; }));
    EXPECT_EQ(publisher.counters().rediscoveries, 1u);
    EXPECT_EQ(ha.Latest("velmora/0012345678/availability"), "online");

    // Two hundred at once, once the spacing since the last one has passed: served at once, and
    // once more when the spacing has passed again.
    std::this_thread::sleep_for(std::chrono::milliseconds(kRediscoverySpacingMs + 200));
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(ha.Publish("homeassistant/status", "online", false));
    ASSERT_TRUE(ha.WaitFor([&] { return publisher.counters().rediscoveries >= 3; }, 20));
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kRediscoverySpacingMs));
    EXPECT_EQ(publisher.counters().rediscoveries, 3u);
    EXPECT_EQ(ha.Count(config), 4u);
    EXPECT_TRUE(publisher.Connected());
}

// After a crash the broker still holds the configs and a retained "online" of instruments that
// are gone. The restarted monitor (the same name) sets those offline; its attached instruments,
// and the instruments of another monitor, keep theirs; look-alike configs change nothing.
TEST_F(MqttPublisherTest, InstrumentsOfAnEarlierRunThatAreGoneBecomeOffline) {
    MqttSubscriber earlier;
    ASSERT_TRUE(earlier.Connect(broker.port()));
    const auto leave = [&](const std::string& key, const std::string& bridge) {
        const InstrumentIdentity id{key, "1-1." + key, ""};
        for (MqttQuantity q : {MqttQuantity::Temperature, MqttQuantity::Humidity})
            ASSERT_TRUE(earlier.Publish(DiscoveryTopic("homeassistant", key, q),
                                        DiscoveryConfig(id, key, bridge, q), true));
        ASSERT_TRUE(earlier.Publish(AvailabilityTopic(key), "online", true));
    };
    leave("0012345678", "test");  // attached again in this run
    leave("0099999999", "test");  // gone
    leave("0077777777", "other"); // another monitor's
    // A config that names this monitor and a wildcard "instrument".
    ASSERT_TRUE(earlier.Publish("homeassistant/sensor/velmora_x_temperature/config",
                                R"({"availability":[{"topic":"velmora/bridge/test/availability"},)"
                                R"({"topic":"velmora/#/availability"}]})",
                                true));
    ASSERT_TRUE(earlier.Publish("homeassistant/sensor/velmora_y_temperature/config",
                                "not json at all", true));
    ASSERT_TRUE(earlier.WaitFor([&] {
        return earlier.Latest(AvailabilityTopic("0077777777")) == "online" &&
               earlier.Latest("homeassistant/sensor/velmora_y_temperature/config") != "";
    }));

    EventLines events;
    MqttPublisher publisher(LocalBroker(broker.port()), events.Sink());
    std::string error;
    ASSERT_TRUE(publisher.Start(error)) << error;
    ASSERT_TRUE(events.WaitFor("MQTT: connected"));
    // Before the first poll has ended nothing is set offline: an instrument attached again
    // would otherwise be shown offline until its first poll.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(publisher.counters().earlierOffline, 0u);
    EXPECT_EQ(earlier.Latest(AvailabilityTopic("0012345678")), "online");
    EXPECT_EQ(earlier.Count(AvailabilityTopic("0012345678")), 1u);
    publisher.Publish(ClimateSnapshot("0012345678", kMorning, 22.5));
    publisher.PollDone();
    ASSERT_TRUE(earlier.WaitForPayload(AvailabilityTopic("0099999999"), "offline")) << events.All();
    // Said once, although two configs name it.
    ASSERT_TRUE(earlier.WaitFor([&] { return publisher.counters().earlierOffline == 1; }));
    EXPECT_EQ(earlier.Count(AvailabilityTopic("0099999999")), 2u); // "online", then "offline"
    EXPECT_EQ(earlier.Latest(AvailabilityTopic("0012345678")), "online");
    EXPECT_EQ(earlier.Latest(AvailabilityTopic("0077777777")), "online");
    EXPECT_TRUE(publisher.Connected());
}

} // namespace
} // namespace velmora::monitor
