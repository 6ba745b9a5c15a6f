#pragma once
// What the broker should hold for the monitor: for every instrument seen, its discovery
// configs, its availability and its latest state, all retained; and the availability of the
// monitor process itself. It turns each snapshot into the messages that bring the broker up to
// date, and gives the whole set again for a fresh connection, so nothing needs to be queued
// while the broker is away: its size is bounded by the instruments, not by the time away.
#include "monitor/ha_discovery.h"
#include "monitor/instrument_snapshot.h"
#include "monitor/mqtt_topics.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace velmora::monitor {

struct MqttMessage {
    std::string topic;
    std::string payload;
    int qos = 1;
    bool retain = true;

    bool operator==(const MqttMessage&) const = default;
};

class MqttRetainedState {
public:
    explicit MqttRetainedState(std::string bridgeKey, DiscoverySettings discovery = {});

    const std::string& bridgeKey() const { return bridgeKey_; }
    const DiscoverySettings& discovery() const { return discovery_; }

    // Records a snapshot and returns what changed on the broker's side: discovery configs of
    // quantities reported for the first time, the availability when it changed (online while
    // the last poll succeeded), and the state when the reading is a new one.
    std::vector<MqttMessage> Update(const InstrumentSnapshot& snapshot);
    // The instrument has left: its availability becomes offline (nothing for one never seen).
    // When it comes back in another port, its entry moves there and keeps its topics, so
    // Home Assistant keeps one device for it.
    std::vector<MqttMessage> Offline(const InstrumentIdentity& id);
    // Everything, for a connection that just came up: the monitor online, then per instrument
    // its discovery configs, availability and latest state.
    std::vector<MqttMessage> All() const;
    // An instrument's availability topic that a retained config of an earlier run names: when
    // no instrument of this run publishes there, it becomes offline (once), since whatever was
    // attached then is not attached now.
    std::vector<MqttMessage> ForgetEarlier(const std::string& availabilityTopic);
    // For a clean end: every instrument still online goes offline (one already said offline is
    // not said again), then the monitor itself.
    std::vector<MqttMessage> Shutdown();
    // The topic and payload of the connection's last will.
    MqttMessage Will() const;

private:
    struct Entry {
        InstrumentIdentity id;
        std::string key;
        bool online = false;
        bool availabilitySent = false;
        bool unplugged = false; // left through Offline, free to move to another port
        std::set<MqttQuantity> announced;
        std::optional<LiveReading> reading;
    };
    Entry& EntryFor(const InstrumentIdentity& id);
    void AppendDiscovery(const Entry& e, MqttQuantity q, std::vector<MqttMessage>& out) const;
    static MqttMessage Availability(const Entry& e);
    static MqttMessage State(const Entry& e);

    std::string bridgeKey_;
    DiscoverySettings discovery_;
    TopicKeyRegistry keys_;
    std::set<std::string> forgotten_; // availability topics of earlier runs set offline
    std::map<std::pair<std::string, std::string>, Entry> entries_; // by (serial, port)
};

} // namespace velmora::monitor
