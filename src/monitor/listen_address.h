#pragma once
// The address the metrics endpoint listens on: "HOST:PORT", an IPv6 host in brackets
// ("[::1]:9474"). The host must be named: an empty one would mean every interface, which the
// operator has to ask for in so many words ("0.0.0.0:9474"). Port 0 asks for any free port.
#include <optional>
#include <string>
#include <string_view>

namespace velmora::monitor {

constexpr const char* kDefaultListenAddress = "127.0.0.1:9474";

struct ListenAddress {
    std::string host; // without brackets
    int port = 0;

    // "127.0.0.1:9474", "[::1]:9474".
    std::string ToString() const;
};

// The address of the text, or none with the reason in `error`.
std::optional<ListenAddress> ParseListenAddress(std::string_view text, std::string& error);

} // namespace velmora::monitor
