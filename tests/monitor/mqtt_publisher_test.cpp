// The publisher against a real mosquitto broker on a loopback port, watched by a subscriber:
// discovery, state and availability; a broker restart; a broker that is not there yet; wrong
// credentials; and the last will when the process holding the publisher is killed.
#include "monitor/mqtt_publisher.h"
#include "mosquitto_broker.h"
#include "publisher_fixture.h"
#include "report/scratch_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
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

    MqttSubscriber live; // anonymous: refused as well, so it watches through the publisher
    EventLines events;
    MqttOptions options = LocalBroker(broker.port());
    options.user = "velmora";
    options.password = "right horse battery";
    MqttPublisher publisher(options, events.Sink());
    std::string error;
    ASSERT_TRUE(publisher.Start(error)) << error;
    EXPECT_TRUE(events.WaitFor("MQTT: connected")) << events.All();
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

} // namespace
} // namespace velmora::monitor
