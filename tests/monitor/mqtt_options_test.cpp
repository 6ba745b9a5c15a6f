// The broker address, the password file and the option checks.
#include "monitor/mqtt_options.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace velmora::monitor {
namespace {

using velmora::testing::ScratchDir;
using velmora::testing::WriteBytes;

TEST(MqttAddressTest, HostAndPortWithTheDefaultsForPlainAndTls) {
    const struct {
        const char* text;
        bool tls;
        bool ok;
        const char* host;
        int port;
    } cases[] = {
        {"127.0.0.1", false, true, "127.0.0.1", 1883},
        {"127.0.0.1", true, true, "127.0.0.1", 8883},
        {"broker.lan:1884", false, true, "broker.lan", 1884},
        {"[::1]:18830", true, true, "::1", 18830},
        {"[::1]", false, true, "::1", 1883},
        {"::1", false, true, "::1", 1883}, // several colons without brackets: a host alone
        {"host:65535", false, true, "host", 65535},
        {"host:0", false, false, "", 0},
        {"host:65536", false, false, "", 0},
        {"host:18x3", false, false, "", 0},
        {"host:", false, false, "", 0},
        {":1883", false, false, "", 0},
        {"", false, false, "", 0},
        {"[::1", false, false, "", 0},
        {"[::1]1883", false, false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        MqttOptions options;
        std::string error;
        ASSERT_EQ(ParseMqttAddress(c.text, c.tls, options, error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(options.host, c.host);
            EXPECT_EQ(options.port, c.port);
        } else {
            EXPECT_NE(error.find("MQTT broker"), std::string::npos) << error;
        }
    }
}

TEST(MqttPasswordFileTest, ThePasswordAloneOrAClearMessageWithoutTheContent) {
    ScratchDir dir;
    WriteBytes(dir.File("plain"), "s3cret");
    WriteBytes(dir.File("line"), "s3cret\n");
    WriteBytes(dir.File("crlf"), "s3cret\r\n");
    WriteBytes(dir.File("spaces"), " s3 cret \n");
    WriteBytes(dir.File("empty"), "");
    WriteBytes(dir.File("blank"), "\n");
    WriteBytes(dir.File("huge"), std::string(kMaxMqttPasswordLength + 1, 'p'));
    WriteBytes(dir.File("largest"), std::string(kMaxMqttPasswordLength, 'p') + "\n");
    const struct {
        std::string file;
        const char* password; // nullptr: refused
        const char* reason;
    } cases[] = {
        {"plain", "s3cret", ""},
        {"line", "s3cret", ""},
        {"crlf", "s3cret", ""},
        {"spaces", " s3 cret ", ""},
        {"largest", nullptr, ""},
        {"empty", nullptr, "it is empty"},
        {"blank", nullptr, "it is empty"},
        {"huge", nullptr, "more than 65535 bytes"},
        {"missing", nullptr, "No such file or directory"},
        {".", nullptr, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir.File(c.file);
        std::string password = "unchanged", error;
        const bool ok = ReadMqttPasswordFile(path, password, error);
        if (c.file == "largest") {
            ASSERT_TRUE(ok) << error;
            EXPECT_EQ(password.size(), kMaxMqttPasswordLength);
            continue;
        }
        ASSERT_EQ(ok, c.password != nullptr) << error;
        if (ok) {
            EXPECT_EQ(password, c.password);
            continue;
        }
        EXPECT_EQ(password, "unchanged");
        EXPECT_EQ(error.rfind("cannot read the MQTT password file " + path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find("ppp"), std::string::npos); // nothing of the content
    }
}

TEST(MqttOptionsTest, RefusesWhatCannotWorkBeforeConnecting) {
    ScratchDir dir;
    WriteBytes(dir.File("ca.pem"), "-----BEGIN CERTIFICATE-----\n");
    const auto options = [](std::string host, std::string user, std::string password,
                            std::string cafile) {
        MqttOptions o;
        o.host = std::move(host);
        o.user = std::move(user);
        o.password = std::move(password);
        o.cafile = std::move(cafile);
        return o;
    };
    const struct {
        MqttOptions options;
        const char* error; // "" when accepted
    } cases[] = {
        {options("127.0.0.1", "", "", ""), ""},
        {options("127.0.0.1", "u", "", ""), ""},
        {options("127.0.0.1", "u", "p", dir.File("ca.pem")), ""},
        {options("", "", "", ""), "no MQTT broker named"},
        {options("127.0.0.1", "", "p", ""), "an MQTT password needs a user name"},
        {[&] {
             MqttOptions o = options("127.0.0.1", "", "", "");
             o.passwordFile = dir.File("pw");
             return o;
         }(),
         "an MQTT password needs a user name"},
        {options("127.0.0.1", "", "", dir.File("none.pem")), "cannot read the MQTT CA file"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(CheckMqttOptions(c.options, error), *c.error == '\0') << error;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(MqttOptionsTest, FromTheCommandLine) {
    ScratchDir dir;
    WriteBytes(dir.File("ca.pem"), "-----BEGIN CERTIFICATE-----\n");
    const std::string pw = dir.File("pw"); // read when connecting, so it need not exist yet
    const struct {
        const char* address;
        const char* user;
        std::string passwordFile, cafile;
        const char* env;   // VELMORA_MQTT_PASSWORD, nullptr for unset
        const char* error; // "" when accepted
        int port;
        const char* password;
    } cases[] = {
        {"127.0.0.1", "", "", "", nullptr, "", 1883, ""},
        {"127.0.0.1", "velmora", pw, "", nullptr, "", 1883, ""},
        {"127.0.0.1", "velmora", pw, "", "from-env", "", 1883, ""}, // the file comes first
        {"127.0.0.1", "velmora", "", "", "from-env", "", 1883, "from-env"},
        {"127.0.0.1", "velmora", "", "", "", "", 1883, ""},
        {"127.0.0.1", "velmora", pw, dir.File("ca.pem"), nullptr, "", 8883, ""},
        {"127.0.0.1:8884", "", "", dir.File("ca.pem"), nullptr, "", 8884, ""},
        {"127.0.0.1:x", "", "", "", nullptr, "MQTT broker port", 0, ""},
        {"127.0.0.1", "", pw, "", nullptr, "an MQTT password needs a user name", 0, ""},
        {"127.0.0.1", "", "", "", "from-env", "an MQTT password needs a user name", 0, ""},
        {"127.0.0.1", "", "", dir.File("nope.pem"), nullptr, "cannot read the MQTT CA file", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        if (c.env != nullptr)
            setenv("VELMORA_MQTT_PASSWORD", c.env, 1);
        else
            unsetenv("VELMORA_MQTT_PASSWORD");
        MqttOptions options;
        options.bridgeName = "kept";
        std::string error;
        const bool ok =
            MqttOptionsFromCommandLine(c.address, c.user, c.passwordFile, c.cafile, options, error);
        EXPECT_EQ(ok, *c.error == '\0') << error;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        if (!ok) {
            EXPECT_EQ(options.host, ""); // unchanged
            continue;
        }
        EXPECT_EQ(options.host, "127.0.0.1");
        EXPECT_EQ(options.port, c.port);
        EXPECT_EQ(options.user, c.user);
        EXPECT_EQ(options.passwordFile, c.passwordFile);
        EXPECT_EQ(options.password, c.password);
        EXPECT_EQ(options.cafile, c.cafile);
        EXPECT_EQ(options.bridgeName, "kept");
    }
    unsetenv("VELMORA_MQTT_PASSWORD");
}

// Two monitors on one machine serve on two ports: their default names differ, and each keeps
// its own across restarts.
TEST(MqttOptions, DefaultMonitorNameIsTheHostAndThePort) {
    EXPECT_EQ(DefaultMonitorName("lab-pc", 9474), "lab-pc-9474");
    EXPECT_NE(DefaultMonitorName("lab-pc", 9474), DefaultMonitorName("lab-pc", 9475));
    EXPECT_FALSE(LocalHostName().empty());
}

} // namespace
} // namespace velmora::monitor

namespace velmora::monitor {
namespace {

TEST(MqttOptions, DiscoveryPrefixIsTopicLevelsWithoutWildcards) {
    const struct {
        std::string prefix;
        bool valid;
    } cases[] = {
        {"homeassistant", true},
        {"site-1/home_assistant.v2", true},
        {"", false},
        {"/homeassistant", false},
        {"homeassistant/", false},
        {"a//b", false},
        {"home+assistant", false},
        {"ha/#", false},
        {"home assistant", false},
        {std::string("ha\0x", 4), false},
        {"ha\n", false},
        {"B\xC3\xBCro", false},
        {std::string(kMaxDiscoveryPrefixLength, 'a'), true},
        {std::string(kMaxDiscoveryPrefixLength + 1, 'a'), false},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(CheckDiscoveryPrefix(c.prefix, error), c.valid) << c.prefix;
        EXPECT_EQ(error.empty(), c.valid) << c.prefix;
        // The message never carries the prefix's bytes: they may be control characters.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    MqttOptions options;
    options.host = "127.0.0.1";
    options.discoveryPrefix = "ha/#";
    std::string error;
    EXPECT_FALSE(CheckMqttOptions(options, error));
    EXPECT_NE(error.find("discovery prefix"), std::string::npos) << error;
}

} // namespace
} // namespace velmora::monitor
