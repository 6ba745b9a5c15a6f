#include "mqtt_options.h"

#include "monitor/password_file.h"

#include "model/file_access.h"

#include <cstdlib>

namespace velmora::monitor {

namespace {

bool ParsePort(std::string_view text, int& port) {
    if (text.empty() || text.size() > 5)
        return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535)
        return false;
    port = value;
    return true;
}

} // namespace

std::string DefaultMonitorName(std::string_view host, int listenPort) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely about "literal" + std::string
    // (-Wrestrict, GCC bug 105329).
    std::string name(host);
    name += '-';
    name += std::to_string(listenPort);
    return name;
}

bool ParseMqttAddress(std::string_view text, bool tls, MqttOptions& options, std::string& error) {
    std::string_view host = text;
    std::string_view port;
    bool hasPort = false;
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string_view::npos) {
            error = "MQTT broker address \"" + std::string(text) + "\" lacks its closing ']'";
            return false;
        }
        host = text.substr(1, close - 1);
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') {
                error = "MQTT broker address \"" + std::string(text) + "\" is not [ADDRESS]:PORT";
                return false;
            }
            port = rest.substr(1);
            hasPort = true;
        }
    } else if (const size_t colon = text.rfind(':');
               colon != std::string_view::npos && text.find(':') == colon) {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        hasPort = true;
    }
    if (host.empty()) {
        error = "MQTT broker address \"" + std::string(text) + "\" names no host";
        return false;
    }
    int number = tls ? kMqttDefaultTlsPort : kMqttDefaultPort;
    if (hasPort && !ParsePort(port, number)) {
        error = "MQTT broker port \"" + std::string(port) + "\" is not a number in 1..65535";
        return false;
    }
    options.host = std::string(host);
    options.port = number;
    return true;
}

bool ReadMqttPasswordFile(const std::string& path, std::string& password, std::string& error) {
    return ReadPasswordFile(path, "MQTT", kMaxMqttPasswordLength, password, error);
}

bool CheckDiscoveryPrefix(std::string_view prefix, std::string& error) {
    // The messages do not repeat the text: it may hold control bytes.
    const std::string what = "the discovery prefix ";
    if (prefix.empty()) {
        error = "the discovery prefix is empty";
        return false;
    }
    if (prefix.size() > kMaxDiscoveryPrefixLength) {
        error = "the discovery prefix is longer than " + std::to_string(kMaxDiscoveryPrefixLength) +
                " bytes";
        return false;
    }
    char previous = '/';
    for (const char c : prefix) {
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (c == '/' && previous == '/') {
            error = what + "has an empty topic level";
            return false;
        }
        if (c != '/' && !word) {
            error = "the discovery prefix may hold only letters, digits, '_', '-', '.' and '/'";
            return false;
        }
        previous = c;
    }
    if (previous == '/') {
        error = what + "ends with '/'";
        return false;
    }
    return true;
}

bool CheckMqttOptions(const MqttOptions& options, std::string& error) {
    if (options.host.empty()) {
        error = "no MQTT broker named";
        return false;
    }
    if (!CheckDiscoveryPrefix(options.discoveryPrefix, error))
        return false;
    if ((!options.password.empty() || !options.passwordFile.empty()) && options.user.empty()) {
        error = "an MQTT password needs a user name (--mqtt-user)";
        return false;
    }
    if (!options.cafile.empty()) {
        const OpenedFile file = OpenForReading(options.cafile);
        if (file.kind != OpenedKind::RegularFile) {
            error = "cannot read the MQTT CA file " + options.cafile + ": " +
                    (file.kind == OpenedKind::Failed ? file.error : "it is not a regular file");
            return false;
        }
        CloseFile(file.fd);
    }
    return true;
}

bool MqttOptionsFromCommandLine(std::string_view address, const std::string& user,
                                const std::string& passwordFile, const std::string& cafile,
                                MqttOptions& options, std::string& error) {
    MqttOptions o = options;
    o.user = user;
    o.cafile = cafile;
    o.passwordFile = passwordFile;
    o.password.clear();
    if (const char* env = std::getenv("VELMORA_MQTT_PASSWORD");
        passwordFile.empty() && env != nullptr && *env != '\0')
        o.password = env;
    if (!ParseMqttAddress(address, !cafile.empty(), o, error) || !CheckMqttOptions(o, error))
        return false;
    options = std::move(o);
    return true;
}

} // namespace velmora::monitor
