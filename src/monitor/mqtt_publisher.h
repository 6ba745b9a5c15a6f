#pragma once
// Publishes the monitor's snapshots to an MQTT broker through libmosquitto: each instrument's
// state, availability and Home Assistant discovery configs, all retained, and the monitor's
// own availability as the connection's last will. One thread of its own connects, reconnects
// with a growing wait when the broker goes away, and re-publishes everything the broker should
// hold once it is back. The poller's calls never wait on the network: while the broker is
// away they only update what is to be published, so nothing piles up.
// It also listens: to Home Assistant's status topic, re-publishing every discovery config and
// the latest states when Home Assistant says "online" (paced, see RediscoveryPacer), and to the
// retained discovery configs, setting offline the instruments of an earlier run of this
// monitor that no instrument of this run stands for.
#include "monitor/mqtt_inbound.h"
#include "monitor/mqtt_options.h"
#include "monitor/mqtt_retained_state.h"
#include "monitor/snapshot_sink.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct mosquitto;
struct mosquitto_message;

namespace velmora::monitor {

// In the monitor:
//   MqttOptions options;
//   if (!MqttOptionsFromCommandLine(address, user, passwordFile, cafile, options, error)) ...
//   MqttPublisher mqtt(options, [](const std::string& line) { /* to stderr as it is */ });
//   if (!mqtt.Start(error)) ...               // bad options only; the broker may be away
//   ... mqtt.Publish(snapshot) / mqtt.Offline(id) after each poll ...
//   mqtt.Stop();                              // at the end: offline, clean disconnect
class MqttPublisher final : public SnapshotSink {
public:
    // Receives one line per connection event (connected, refused, lost, an unreadable password
    // file), each starting with "MQTT: " and without a line break; a problem that repeats at
    // every attempt comes once. Called from the publisher's thread.
    using LogFn = std::function<void(const std::string&)>;

    struct Counters {
        uint64_t connections = 0;  // sessions the broker accepted
        uint64_t statesSent = 0;   // state messages handed to the connection
        uint64_t messagesSent = 0; // every message handed to the connection
        // Re-publications of everything for Home Assistant's "online" status.
        uint64_t rediscoveries = 0;
        // Instruments of an earlier run set offline.
        uint64_t earlierOffline = 0;
    };

    MqttPublisher(MqttOptions options, LogFn log);
    ~MqttPublisher() override;
    MqttPublisher(const MqttPublisher&) = delete;
    MqttPublisher& operator=(const MqttPublisher&) = delete;

    // Checks the options and starts connecting in the background. False with a message when
    // the options cannot work (see CheckMqttOptions) or the client cannot be set up; a broker
    // that is not reachable yet is no failure: the publisher keeps trying.
    bool Start(std::string& error);
    // Marks every instrument and the monitor offline (when connected), disconnects cleanly and
    // ends the thread. Safe to call more than once.
    void Stop();

    void Publish(const InstrumentSnapshot& snapshot) override;
    void Offline(const InstrumentIdentity& id) override;
    // Instruments of an earlier run are set offline only from the first poll's end on, so that
    // one attached again is not shown offline before its first poll.
    void PollDone() override;

    bool Connected() const;
    Counters counters() const;
    const std::string& clientId() const { return clientId_; }
    std::string bridgeAvailabilityTopic() const;

private:
    void Run();
    // One connection from connect to its end; returns libmosquitto's status of how it ended.
    int Session();
    // Gives the connection the user name and the password (read from its file each time);
    // false, reported, when the file cannot be read.
    bool SetCredentials();
    // Hands messages to the connection; the caller holds mutex_ and connected_ is true.
    void SendLocked(const std::vector<MqttMessage>& messages, std::set<int>* track);
    void EndSession();
    void Report(const std::string& problem);
    void WaitBeforeRetry(int seconds);
    std::string BrokerText() const;
    int KeepAlive() const; // seconds, at least 5

    static void OnConnect(struct mosquitto*, void* self, int rc);
    static void OnPublish(struct mosquitto*, void* self, int mid);
    static void OnMessage(struct mosquitto*, void* self, const struct mosquitto_message* message);
    // Subscribes to Home Assistant's status and the retained discovery configs.
    void Subscribe();
    // Serves a paced re-publication that is due; the publisher's thread only.
    void RediscoverIfDue();
    // Sets an instrument of an earlier run offline; the caller holds mutex_.
    void ForgetEarlierLocked(const std::string& availabilityTopic);

    MqttOptions options_;
    LogFn log_;
    std::string clientId_;
    struct mosquitto* mosq_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::mutex waitMutex_;
    std::condition_variable wake_;

    // Shared with the poller's thread.
    mutable std::mutex mutex_;
    MqttRetainedState state_;
    bool connected_ = false;
    Counters counters_;
    RediscoveryPacer pacer_;
    bool polled_ = false;
    std::set<std::string> earlierPending_; // availability topics, until the first poll's end

    // The publisher's thread only (the callbacks run inside its libmosquitto loop).
    bool connackArrived_ = false;
    int connackCode_ = 0;
    std::set<int> unacknowledged_;
    std::string lastProblem_;
};

} // namespace velmora::monitor
