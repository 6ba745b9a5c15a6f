#pragma once
// Home Assistant's MQTT discovery for the monitor's instruments: one retained sensor config
// per quantity that an instrument reports, so each instrument appears as a device with its
// sensors without any configuration on the Home Assistant side.
#include "monitor/instrument_snapshot.h"
#include "monitor/mqtt_topics.h"

#include <string>
#include <string_view>

namespace velmora::monitor {

// The maker and the model named in every device block: the family's maker and the product
// string's family name that every monitored instrument reports.
inline constexpr std::string_view kDiscoveryManufacturer = "Kelbrin";
inline constexpr std::string_view kDiscoveryModel = "ZELQ4M";
// The origin block names the program that publishes the configs.
inline constexpr std::string_view kDiscoveryOriginName = "velmora";
inline constexpr std::string_view kDefaultDiscoveryPrefix = "homeassistant";
// The shortest time after which Home Assistant shows a sensor that got no new state as
// unavailable.
constexpr int kMinExpireAfterSeconds = 30;

// What every config of one monitor shares.
struct DiscoverySettings {
    // The topic prefix that Home Assistant watches: <prefix>/sensor/.../config, and its
    // birth and last-will messages on <prefix>/status.
    std::string prefix{kDefaultDiscoveryPrefix};
    // Seconds without a new state after which a sensor is unavailable (expire_after).
    int expireAfterSeconds = kMinExpireAfterSeconds;
};

// Three poll intervals, so that one or two slow polls do not blank a sensor, and at least
// kMinExpireAfterSeconds.
int ExpireAfterSeconds(int pollIntervalSeconds);

// <prefix>/sensor/velmora_<key>_<quantity>/config
std::string DiscoveryTopic(std::string_view prefix, std::string_view key, MqttQuantity q);
// <prefix>/status, where Home Assistant says "online" when it (re)starts.
std::string HomeAssistantStatusTopic(std::string_view prefix);

// The sensor config of one quantity: device_class (none for the stored records, which are
// bookkeeping: entity_category "diagnostic"), unit_of_measurement, state_class "measurement",
// the state topic with a value_template that gives "None" (unknown) while the state lacks the
// quantity, unique_id, expire_after, the availability of both the instrument and its monitor
// process (mode "all", so a crashed monitor shows its instruments unavailable through its last
// will), the device block (identifiers, the test name or else the serial number as its name,
// manufacturer, model, serial_number; the instruments report no firmware version, so there is
// no sw_version) and the origin block (o: name "velmora", sw the program's version). Texts that
// are not UTF-8 are mended, never passed on.
std::string DiscoveryConfig(const InstrumentIdentity& id, std::string_view key,
                            std::string_view bridgeKey, MqttQuantity q,
                            const DiscoverySettings& settings = {});

} // namespace velmora::monitor
