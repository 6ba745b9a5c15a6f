#include "monitor/influx_options.h"

#include "monitor/password_file.h"

#include <charconv>
#include <cstdlib>

namespace velmora::monitor {

namespace {

constexpr std::string_view kScheme = "http://";

bool ParsePort(std::string_view text, int& port) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        value < 1 || value > 65535)
        return false;
    port = value;
    return true;
}

// Percent-encodes a query value: everything but letters, digits and "-._~".
std::string QueryValue(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

} // namespace

std::string InfluxOptions::Describe() const {
    const bool v6 = host.find(':') != std::string::npos;
    return std::string(kScheme) + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port) +
           basePath;
}

std::string InfluxOptions::WritePath() const {
    return basePath + "/write?db=" + QueryValue(database) + "&precision=ns";
}

bool ParseInfluxUrl(std::string_view url, InfluxOptions& options, std::string& error) {
    const std::string shown = "--influx " + std::string(url) + ": ";
    if (url.substr(0, 8) == "https://") {
        error = shown +
                "https is not supported; give the http:// address of a server on this machine "
                "or a trusted network";
        return false;
    }
    if (url.substr(0, kScheme.size()) != kScheme) {
        error = shown + "the address begins with http://";
        return false;
    }
    std::string_view rest = url.substr(kScheme.size());
    const size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    std::string_view path = slash == std::string_view::npos ? "" : rest.substr(slash);
    if (authority.find('@') != std::string_view::npos) {
        error = "--influx: no credentials in the address; give --influx-user and the password "
                "in --influx-password-file or VELMORA_INFLUX_PASSWORD";
        return false;
    }
    if (path.find_first_of("?#") != std::string_view::npos) {
        error = shown + "the address takes no query; the database is --influx-database";
        return false;
    }
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);

    std::string_view host = authority;
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            error = shown + "the IPv6 address lacks its \"]\"";
            return false;
        }
        host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                error = shown + "a port follows the address after \":\"";
                return false;
            }
            port = after.substr(1);
            if (port.empty()) {
                error = shown + "the port is missing after \":\"";
                return false;
            }
        }
    } else if (const size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        if (port.empty()) {
            error = shown + "the port is missing after \":\"";
            return false;
        }
    }
    if (host.empty()) {
        error = shown + "the host is missing";
        return false;
    }
    int number = kInfluxDefaultPort;
    if (!port.empty() && !ParsePort(port, number)) {
        error = shown + "the port is a whole number from 1 to 65535";
        return false;
    }
    options.host = std::string(host);
    options.port = number;
    options.basePath = std::string(path);
    return true;
}

bool ReadInfluxPasswordFile(const std::string& path, std::string& password, std::string& error) {
    return ReadPasswordFile(path, "InfluxDB", kMaxInfluxPasswordLength, password, error);
}

bool InfluxOptionsFromCommandLine(std::string_view url, const std::string& database,
                                  const std::string& user, const std::string& passwordFile,
                                  InfluxOptions& options, std::string& error) {
    InfluxOptions o;
    if (!ParseInfluxUrl(url, o, error))
        return false;
    if (!database.empty())
        o.database = database;
    o.user = user;
    const char* env = std::getenv(kInfluxPasswordVariable);
    if (!passwordFile.empty()) {
        if (!ReadInfluxPasswordFile(passwordFile, o.password, error))
            return false;
    } else if (env != nullptr && *env != '\0') {
        o.password = env;
    }
    if (!o.password.empty() && o.user.empty()) {
        error = "an InfluxDB password needs a user name (--influx-user)";
        return false;
    }
    if (!o.user.empty() && o.password.empty()) {
        error = "the InfluxDB user " + o.user +
                " needs a password: --influx-password-file or VELMORA_INFLUX_PASSWORD";
        return false;
    }
    options = std::move(o);
    return true;
}

} // namespace velmora::monitor
