#pragma once
// Home Assistant's MQTT discovery for the monitor's instruments: one retained sensor config
// per quantity that an instrument reports, so each instrument appears as a device with its
// sensors without any configuration on the Home Assistant side.
#include "monitor/instrument_snapshot.h"
#include "monitor/mqtt_topics.h"

#include <string>
#include <string_view>

namespace velmora::monitor {

// The model named in every device block.
inline constexpr std::string_view kDiscoveryModel = "ZELQ4M";

// homeassistant/sensor/velmora_<key>_<quantity>/config
std::string DiscoveryTopic(std::string_view key, MqttQuantity q);

// The sensor config of one quantity: device_class (none for the stored records),
// unit_of_measurement, state_class "measurement", the state topic with a value_template that
// gives "None" (unknown) while the state lacks the quantity, unique_id, the availability of
// both the instrument and its monitor process (mode "all", so a crashed monitor shows its
// instruments unavailable through its last will), and the device block: identifiers, model,
// and the test name or else the serial number as its name. Texts that are not UTF-8 are
// mended, never passed on.
std::string DiscoveryConfig(const InstrumentIdentity& id, std::string_view key,
                            std::string_view bridgeKey, MqttQuantity q);

} // namespace velmora::monitor
