#include "mqtt_retained_state.h"

#include "monitor/ha_discovery.h"

namespace velmora::monitor {

MqttRetainedState::MqttRetainedState(std::string bridgeKey, DiscoverySettings discovery)
    : bridgeKey_(std::move(bridgeKey)), discovery_(std::move(discovery)) {}

MqttRetainedState::Entry& MqttRetainedState::EntryFor(const InstrumentIdentity& id) {
    const auto ident = std::make_pair(id.serial, id.port);
    auto it = entries_.find(ident);
    if (it == entries_.end()) {
        // The same serial number, unplugged from another port: the instrument has moved.
        for (auto moved = entries_.begin(); moved != entries_.end(); ++moved) {
            if (moved->second.id.serial != id.serial || !moved->second.unplugged)
                continue;
            Entry e = std::move(moved->second);
            keys_.Move(e.id, id);
            entries_.erase(moved);
            e.id = id;
            e.unplugged = false;
            return entries_.emplace(ident, std::move(e)).first->second;
        }
        Entry e;
        e.id = id;
        e.key = keys_.KeyFor(id);
        it = entries_.emplace(ident, std::move(e)).first;
    }
    return it->second;
}

void MqttRetainedState::AppendDiscovery(const Entry& e, MqttQuantity q,
                                        std::vector<MqttMessage>& out) const {
    out.push_back({DiscoveryTopic(discovery_.prefix, e.key, q),
                   DiscoveryConfig(e.id, e.key, bridgeKey_, q, discovery_), 1, true});
}

MqttMessage MqttRetainedState::Availability(const Entry& e) {
    return {AvailabilityTopic(e.key), std::string(e.online ? kPayloadOnline : kPayloadOffline), 1,
            true};
}

MqttMessage MqttRetainedState::State(const Entry& e) {
    return {StateTopic(e.key), StatePayload(*e.reading), 0, true};
}

std::vector<MqttMessage> MqttRetainedState::Update(const InstrumentSnapshot& snapshot) {
    std::vector<MqttMessage> out;
    Entry& e = EntryFor(snapshot.id);
    e.unplugged = false;
    // A test name changed since the instrument was last read renames its device.
    const bool renamed = e.id.name != snapshot.id.name;
    e.id = snapshot.id;
    if (snapshot.last) {
        for (MqttQuantity q : kMqttQuantities) {
            const bool known = e.announced.count(q) != 0;
            if ((!known && QuantityValue(*snapshot.last, q)) || (known && renamed)) {
                e.announced.insert(q);
                AppendDiscovery(e, q, out);
            }
        }
    }
    if (!e.availabilitySent || e.online != snapshot.up) {
        e.online = snapshot.up;
        e.availabilitySent = true;
        out.push_back(Availability(e));
    }
    if (snapshot.last && snapshot.last != e.reading) {
        e.reading = snapshot.last;
        out.push_back(State(e));
    }
    return out;
}

std::vector<MqttMessage> MqttRetainedState::Offline(const InstrumentIdentity& id) {
    const auto it = entries_.find(std::make_pair(id.serial, id.port));
    if (it == entries_.end())
        return {};
    it->second.unplugged = true;
    if (it->second.availabilitySent && !it->second.online)
        return {};
    it->second.online = false;
    it->second.availabilitySent = true;
    return {Availability(it->second)};
}

std::vector<MqttMessage> MqttRetainedState::All() const {
    std::vector<MqttMessage> out{
        {BridgeAvailabilityTopic(bridgeKey_), std::string(kPayloadOnline), 1, true}};
    for (const auto& [ident, e] : entries_) {
        for (MqttQuantity q : e.announced)
            AppendDiscovery(e, q, out);
        out.push_back(Availability(e));
        if (e.reading)
            out.push_back(State(e));
    }
    return out;
}

std::vector<MqttMessage> MqttRetainedState::ForgetEarlier(const std::string& availabilityTopic) {
    for (const auto& [ident, e] : entries_)
        if (AvailabilityTopic(e.key) == availabilityTopic)
            return {};
    if (!forgotten_.insert(availabilityTopic).second)
        return {};
    return {{availabilityTopic, std::string(kPayloadOffline), 1, true}};
}

std::vector<MqttMessage> MqttRetainedState::Shutdown() {
    std::vector<MqttMessage> out;
    for (auto& [ident, e] : entries_) {
        if (e.availabilitySent && !e.online)
            continue;
        e.online = false;
        e.availabilitySent = true;
        out.push_back(Availability(e));
    }
    out.push_back(Will());
    return out;
}

MqttMessage MqttRetainedState::Will() const {
    return {BridgeAvailabilityTopic(bridgeKey_), std::string(kPayloadOffline), 1, true};
}

} // namespace velmora::monitor
