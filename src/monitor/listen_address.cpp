#include "monitor/listen_address.h"

#include <charconv>

namespace velmora::monitor {

std::string ListenAddress::ToString() const {
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::optional<ListenAddress> ParseListenAddress(std::string_view text, std::string& error) {
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        error = "a listening address is HOST:PORT, e.g. " + std::string(kDefaultListenAddress);
        return std::nullopt;
    }
    std::string_view host = text.substr(0, colon);
    const std::string_view portText = text.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    else if (host.find(':') != std::string_view::npos) {
        error = "an IPv6 address goes in brackets, e.g. [::1]:9474";
        return std::nullopt;
    }
    if (host.empty()) {
        error = "the listening address needs a host (0.0.0.0 for every interface)";
        return std::nullopt;
    }
    for (const char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':' || c == '%' ||
                        c == '_';
        if (!ok) {
            error = "the listening host has a character a host name cannot have";
            return std::nullopt;
        }
    }
    int port = -1;
    const auto r = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (portText.empty() || r.ec != std::errc() || r.ptr != portText.data() + portText.size() ||
        port < 0 || port > 65535) {
        error = "the listening port is a number from 0 to 65535";
        return std::nullopt;
    }
    return ListenAddress{std::string(host), port};
}

} // namespace velmora::monitor
