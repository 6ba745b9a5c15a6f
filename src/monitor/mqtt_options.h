#pragma once
// How the monitor reaches its MQTT broker, and the checks of what the operator gave for it:
// "--mqtt HOST[:PORT]", the user, the password (from a file or the environment, never from
// the command line), and a CA file for TLS.
#include <string>
#include <string_view>

namespace velmora::monitor {

constexpr int kMqttDefaultPort = 1883;
constexpr int kMqttDefaultTlsPort = 8883;
// MQTT carries a password of at most 65535 bytes.
constexpr size_t kMaxMqttPasswordLength = 65535;

struct MqttOptions {
    std::string host;
    int port = kMqttDefaultPort;
    std::string user;     // empty: connect without a user name
    std::string password; // empty: no password; never written to a log
    // A file holding the password, read again before every connection attempt, so that one
    // that cannot be read yet (or holds a changed password) is taken once it is mended; it
    // comes before `password`.
    std::string passwordFile;
    std::string cafile;   // a CA certificate file: connect with TLS and verify the broker
    std::string clientId; // empty: "velmora-<host name>-<process id>"
    // The monitor's own availability topic is velmora/bridge/<bridgeName>/availability;
    // empty: this machine's host name. The command gives --name, or DefaultMonitorName.
    std::string bridgeName;
    // Seconds (at least 5) between the client's signs of life; the broker sends the last will
    // after 1.5 times as long without one. Also the longest wait for the broker's answer to a
    // connection.
    int keepAliveSeconds = 30;
    // Longest wait between two connection attempts; the wait starts at 1 s and doubles.
    int maxReconnectDelaySeconds = 30;
    // Home Assistant's discovery prefix (--mqtt-discovery-prefix).
    std::string discoveryPrefix = "homeassistant";
    // expire_after of every sensor config: ExpireAfterSeconds of the poll interval.
    int expireAfterSeconds = 30;
};

// The longest discovery prefix, in bytes.
constexpr size_t kMaxDiscoveryPrefixLength = 128;

// A discovery prefix is one or more topic levels of letters, digits, '_', '-' and '.',
// separated by single '/': no wildcard, no empty level, no space or control byte, nothing that
// is not ASCII. False with a message otherwise.
bool CheckDiscoveryPrefix(std::string_view prefix, std::string& error);

// This machine's host name; "localhost" when it has none (host_name_*.cpp).
std::string LocalHostName();
// The number of this process, as the system shows it.
long ProcessNumber();

// The name a monitor goes by when the operator gives none (--name): "<host>-<port>" with the
// port of its metrics endpoint, so that two monitors on one machine (which cannot serve on one
// port) have names of their own, and a monitor keeps its name across restarts.
std::string DefaultMonitorName(std::string_view host, int listenPort);

// "HOST", "HOST:PORT", "[IPV6]" or "[IPV6]:PORT" (an address with several colons and no
// brackets is a host alone). The port defaults to 1883, or 8883 with TLS. False with a message
// for an empty host or a port that is not a whole number in 1..65535.
bool ParseMqttAddress(std::string_view text, bool tls, MqttOptions& options, std::string& error);

// Reads the broker password from a file that holds it alone (a trailing line break is not
// part of it). False with a message naming the file and the reason (missing, unreadable, not
// a regular file, empty, too long); the message never holds any of the file's content.
bool ReadMqttPasswordFile(const std::string& path, std::string& password, std::string& error);

// Checks the options as a whole before connecting: a host, a password (or password file)
// only with a user, a readable CA file, a valid discovery prefix. False with a message.
bool CheckMqttOptions(const MqttOptions& options, std::string& error);

// The options of the command line put together and checked: --mqtt HOST[:PORT] (8883 by
// default when a CA file asks for TLS), --mqtt-user, --mqtt-password-file or else the
// password in VELMORA_MQTT_PASSWORD, --mqtt-cafile. False with a message naming what is
// wrong. The password file is read when connecting: one that cannot be read is reported by
// the publisher, which keeps trying, while the monitor keeps polling.
bool MqttOptionsFromCommandLine(std::string_view address, const std::string& user,
                                const std::string& passwordFile, const std::string& cafile,
                                MqttOptions& options, std::string& error);

} // namespace velmora::monitor
