#pragma once
// The MQTT side of the monitor, as topic names and payloads: each instrument publishes under
// velmora/<key>/, where <key> is its serial number made safe for a topic level and for a Home
// Assistant object id; its state is one JSON object in base units.
#include "model/live_reading.h"
#include "monitor/instrument_snapshot.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velmora::monitor {

// The longest key made from a serial number or a host name, in bytes.
constexpr size_t kMaxTopicKeyLength = 64;

// A text as one topic level that is also a valid Home Assistant object id: letters, digits,
// '_' and '-' stay, every other byte (MQTT's '+', '#', '/', control characters, spaces, the
// bytes of non-ASCII or malformed UTF-8) becomes '_'; cut to kMaxTopicKeyLength. An empty
// text gives "unnamed".
std::string TopicKey(std::string_view text);

// Gives every instrument its own key for as long as the process runs: the serial number's
// key, or, when another instrument (another port) already holds that key, the key followed by
// '_' and the port's key (and a number if that is taken too). The same identity always gets
// the same key back, so a re-plugged instrument keeps its topics.
class TopicKeyRegistry {
public:
    const std::string& KeyFor(const InstrumentIdentity& id);
    // Hands the key of `from` to `to` (an instrument moved to another port); nothing when
    // `from` has none or `to` has one already.
    void Move(const InstrumentIdentity& from, const InstrumentIdentity& to);
    // The key already given to an identity; empty when it has none.
    std::string Find(const InstrumentIdentity& id) const;

private:
    bool Taken(const std::string& key) const;
    std::map<std::pair<std::string, std::string>, std::string> keys_; // (serial, port) -> key
};

std::string StateTopic(std::string_view key);        // velmora/<key>/state
std::string AvailabilityTopic(std::string_view key); // velmora/<key>/availability
// The availability of one monitor process, the last will of its broker connection:
// velmora/bridge/<bridgeKey>/availability.
std::string BridgeAvailabilityTopic(std::string_view bridgeKey);

inline constexpr std::string_view kPayloadOnline = "online";
inline constexpr std::string_view kPayloadOffline = "offline";

// A quantity of the state payload: its JSON member name and its value in a reading, rounded
// to the decimals that the reading log writes. `records` is always present.
enum class MqttQuantity { Temperature, Humidity, DewPoint, Pressure, Co2, Records };
inline constexpr MqttQuantity kMqttQuantities[] = {
    MqttQuantity::Temperature, MqttQuantity::Humidity, MqttQuantity::DewPoint,
    MqttQuantity::Pressure,    MqttQuantity::Co2,      MqttQuantity::Records};
std::string_view QuantityKey(MqttQuantity q); // "temperature", ..., "dew_point", "co2", "records"
std::optional<double> QuantityValue(const LiveReading& reading, MqttQuantity q);

// {"temperature":22.5,"humidity":45.0,"dew_point":9.9,"pressure":1013.0,"co2":650,
//  "records":9144,"time":"2026-12-15T07:42:43+01:00"}: the quantities the reading holds
// (absent ones left out), CO2 and records as whole numbers, the time in the PC's local time.
std::string StatePayload(const LiveReading& reading);

} // namespace velmora::monitor
