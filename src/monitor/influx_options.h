#pragma once
// Where the monitor writes its readings in InfluxDB line protocol, and the checks of what the
// operator gave for it: "--influx http://HOST[:PORT][/PATH]", the database, the user and the
// password (from a file or the environment, never from the command line).
#include <string>
#include <string_view>

namespace velmora::monitor {

constexpr int kInfluxDefaultPort = 8086;
constexpr const char* kInfluxDefaultDatabase = "velmora";
constexpr const char* kInfluxPasswordVariable = "VELMORA_INFLUX_PASSWORD";
// A password file holds the password alone; a longer file is not a password file.
constexpr size_t kMaxInfluxPasswordLength = 4096;

struct InfluxOptions {
    std::string host;
    int port = kInfluxDefaultPort;
    std::string basePath; // "" or "/prefix" of a server behind a proxy, without a final "/"
    std::string database = kInfluxDefaultDatabase;
    std::string user;     // empty: no authentication
    std::string password; // never written to a log

    // "http://HOST:PORT" for messages; never holds the credentials.
    std::string Describe() const;
    // The request path of a write: <basePath>/write?db=<database>&precision=ns.
    std::string WritePath() const;
};

// "http://HOST", "http://HOST:PORT", "http://[IPV6]:PORT", each optionally followed by a path.
// False with a message for another scheme (https is not supported: the monitor writes in
// plain HTTP, to a server on this machine or a trusted network), credentials in the URL, an
// empty host or a port that is not a whole number in 1..65535.
bool ParseInfluxUrl(std::string_view url, InfluxOptions& options, std::string& error);

// Reads the password from a file that holds it alone (a trailing line break is not part of
// it). False with a message naming the file and the reason, never its content.
bool ReadInfluxPasswordFile(const std::string& path, std::string& password, std::string& error);

// The options of the command line put together and checked: --influx URL, --influx-database,
// --influx-user, --influx-password-file or else the password in VELMORA_INFLUX_PASSWORD (a
// password only with a user). False with a message naming what is wrong.
bool InfluxOptionsFromCommandLine(std::string_view url, const std::string& database,
                                  const std::string& user, const std::string& passwordFile,
                                  InfluxOptions& options, std::string& error);

} // namespace velmora::monitor
