#pragma once
// What the monitor reads back from its MQTT broker, none of which it trusts: Home Assistant's
// status message (its birth "online" after a restart asks for every discovery config again),
// and the retained discovery configs a previous run of this monitor left behind (their
// instruments may no longer be attached, yet still show a retained "online").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::monitor {

// The longest payload looked at; a bigger one is ignored unread.
constexpr size_t kMaxInboundPayload = 65536;
// The shortest time between two re-publications of everything that Home Assistant's status
// messages ask for; more requests within it are served once, at its end.
constexpr int64_t kRediscoverySpacingMs = 2000;

// True only for Home Assistant's birth message: the payload "online", exactly.
bool IsHomeAssistantOnline(std::string_view payload);

// The subscription that brings the retained discovery configs: <prefix>/sensor/+/config.
std::string DiscoveryConfigFilter(std::string_view prefix);

// For a retained message on <prefix>/sensor/velmora_<...>/config whose config names this
// monitor's own availability topic (`bridgeTopic`) in its availability list: the instrument's
// availability topic velmora/<key>/availability that the config names beside it. None for
// anything else: another prefix or program, another monitor's config, a payload that is too
// big, not JSON, or not shaped like our configs, or an instrument topic that is not one we
// would publish (a key with wildcards, levels or bytes a topic key never holds).
std::optional<std::string> OwnInstrumentAvailabilityTopic(std::string_view topic,
                                                          std::string_view payload,
                                                          std::string_view prefix,
                                                          std::string_view bridgeTopic);

// Paces the re-publications that Home Assistant's birth messages ask for, so that a client
// flooding the status topic cannot make the monitor flood the broker: a request is served at
// once when the last re-publication is at least kRediscoverySpacingMs old, otherwise once when
// that time has passed, however many requests came meanwhile.
class RediscoveryPacer {
public:
    void Request() { pending_ = true; }
    // True when a re-publication is due now; it then counts as done at `nowMs`.
    bool Take(int64_t nowMs);
    bool pending() const { return pending_; }

private:
    bool pending_ = false;
    std::optional<int64_t> lastMs_;
};

} // namespace velmora::monitor
