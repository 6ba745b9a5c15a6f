#pragma once
// A real mosquitto broker for the tests, on a free loopback port with its own configuration
// file, and a libmosquitto subscriber that records what the broker delivers. The broker runs
// without persistence, so a restart forgets every retained message: whatever a subscriber sees
// after a restart was published again.
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

struct mosquitto;
struct mosquitto_message;

namespace velmora::testing {

// A TCP port on 127.0.0.1 that nothing listens on at the moment of the call.
int FreeLoopbackPort();

// Runs a program with its arguments (no shell), its output going to the file `output` when
// one is named; true when it exits with status 0.
bool RunProgram(const std::vector<std::string>& argv, const std::string& output = "");

// A self-signed CA in dir/<name>.pem with its key in dir/<name>.key; false on failure.
bool MakeCertificateAuthority(const std::string& dir, const std::string& name);

class MosquittoBroker {
public:
    // dir: a folder for the configuration, the password file and the broker's log.
    explicit MosquittoBroker(std::string dir);
    ~MosquittoBroker();

    // Users and passwords the broker accepts; with any, anonymous clients are refused.
    void RequirePassword(const std::string& user, const std::string& password);
    // A second listener on 127.0.0.1 that speaks TLS with this certificate and key; false
    // when openssl cannot make them. The CA that signed the certificate is caFile(), the
    // certificate names IP 127.0.0.1.
    bool AddTlsListener();
    int tlsPort() const { return tlsPort_; }
    std::string caFile() const { return dir_ + "/ca.pem"; }
    // Starts the broker on `port` (a free one when 0) and waits until it accepts connections.
    bool Start(int port = 0);
    // SIGTERM, and waits for it to end.
    void Stop();
    int port() const { return port_; }
    std::string Log() const;

private:
    std::string dir_;
    std::string passwordFile_;
    int port_ = 0;
    int tlsPort_ = 0;
    pid_t pid_ = -1;
};

struct ReceivedMessage {
    std::string topic;
    std::string payload;
    bool retained = false;
};

// Subscribes to velmora/# and homeassistant/# (again after every reconnect) and keeps every
// message delivered; it can also publish, standing in for Home Assistant or an earlier run.
class MqttSubscriber {
public:
    MqttSubscriber();
    ~MqttSubscriber();
    bool Connect(int port);
    // Hands a QoS 1 message to the connection; false when it cannot take it.
    bool Publish(const std::string& topic, const std::string& payload, bool retain);

    // Waits up to `seconds` for `done` to hold (it may call the accessors below).
    bool WaitFor(const std::function<bool()>& done, int seconds = 10);
    // Waits until the latest payload on `topic` is `payload`.
    bool WaitForPayload(const std::string& topic, const std::string& payload, int seconds = 10);

    // The latest payload on a topic; empty when none arrived.
    std::string Latest(const std::string& topic);
    std::vector<ReceivedMessage> Messages();
    // Messages on a topic; with `since`, only those after the first `since` of all messages.
    size_t Count(const std::string& topic, size_t since = 0);
    size_t Total();
    int Connections();

private:
    static void OnConnect(struct mosquitto*, void*, int);
    static void OnMessage(struct mosquitto*, void*, const struct mosquitto_message*);

    struct mosquitto* mosq_ = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<ReceivedMessage> messages_;
    std::map<std::string, std::string> latest_;
    int connections_ = 0;
};

} // namespace velmora::testing
