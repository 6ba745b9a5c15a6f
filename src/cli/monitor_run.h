#pragma once
// `velmora-cli monitor`: every attached instrument polled until SIGINT or SIGTERM, served as
// metrics over HTTP, logged to CSV and handed to MQTT and InfluxDB.
#include "instrument_options.h"

#include <string>

namespace velmora::cli {

constexpr int kDefaultMonitorIntervalSeconds = 10;
constexpr int kMaxMonitorIntervalSeconds = 86400;

struct MonitorCommandOptions {
    int intervalSeconds = kDefaultMonitorIntervalSeconds;
    std::string listen;           // ADDRESS:PORT of the metrics endpoint
    std::string log;              // the CSV log; empty for none
    bool verbose = false;         // one line per poll and instrument
    std::string mqtt;             // HOST[:PORT] of the broker; empty for none
    std::string mqttUser;         // empty: no user name
    std::string mqttPasswordFile; // empty: VELMORA_MQTT_PASSWORD or no password
    std::string mqttCafile;       // empty: no TLS
    // Home Assistant's discovery prefix: configs under <prefix>/sensor/, its status on
    // <prefix>/status.
    std::string mqttDiscoveryPrefix = "homeassistant";
    // The monitor's own name, the level of its availability topic velmora/bridge/<name>/...;
    // empty: "<host>-<port of --listen>". One monitor per name and machine (with --mqtt).
    std::string name;
    std::string influx;             // http://HOST[:PORT][/PATH] of InfluxDB; empty for none
    std::string influxDatabase;     // empty: "velmora"
    std::string influxUser;         // empty: no authentication
    std::string influxPasswordFile; // empty: VELMORA_INFLUX_PASSWORD
};

// Runs the monitor; the exit status: 0 after a stop signal, 1 when it cannot start, 2 for
// options that cannot work.
int RunMonitor(const InstrumentOptions& instrument, const MonitorCommandOptions& options);

} // namespace velmora::cli
