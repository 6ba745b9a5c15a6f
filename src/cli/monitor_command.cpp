// `velmora-cli monitor`, the long-running service of every attached instrument: the subcommand
// and its options; the work is RunMonitor (monitor_run.h), in velmora-cli-monitor.
#include "commands.h"
#include "global_options.h"
#include "monitor_run.h"
#include "number_check.h"

#include "monitor/listen_address.h"

#include <memory>
#include <utility>

namespace velmora::cli {

void AddMonitorCommand(CLI::App& app, CliContext& context, MonitorRunner run) {
    // Lives as long as the command's callback, which holds it.
    auto owned = std::make_shared<MonitorCommandOptions>();
    MonitorCommandOptions& options = *owned;
    options.listen = monitor::kDefaultListenAddress;
    CLI::App* command = app.add_subcommand(
        "monitor", "poll every attached instrument and serve its readings as metrics (runs until "
                   "stopped)");
    command
        ->add_option("--interval", options.intervalSeconds,
                     "seconds between two polls of every instrument (default 10)")
        ->type_name("SECONDS")
        ->check(WholeNumber(1, kMaxMonitorIntervalSeconds));
    command
        ->add_option("--listen", options.listen,
                     "address of the metrics endpoint GET /metrics (default 127.0.0.1:9474; "
                     "0.0.0.0:PORT for every interface, port 0 for any free port)")
        ->type_name("ADDRESS:PORT");
    command
        ->add_option("--log", options.log,
                     "append one CSV line per reading to this file (°C, %RH, hPa, ppm)")
        ->type_name("FILE.csv");
    command->add_flag("-v,--verbose", options.verbose,
                      "one line per poll and instrument on standard error");
    CLI::Option* mqtt =
        command
            ->add_option("--mqtt", options.mqtt,
                         "publish to this MQTT broker (port 1883, or 8883 with --mqtt-cafile)")
            ->type_name("HOST[:PORT]")
            ->group("MQTT options");
    command->add_option("--mqtt-user", options.mqttUser, "the broker's user name")
        ->type_name("NAME")
        ->needs(mqtt)
        ->group("MQTT options");
    command
        ->add_option("--mqtt-password-file", options.mqttPasswordFile,
                     "file holding the broker's password (else the environment variable "
                     "VELMORA_MQTT_PASSWORD; never on the command line)")
        ->type_name("FILE")
        ->needs(mqtt)
        ->group("MQTT options");
    command
        ->add_option("--mqtt-cafile", options.mqttCafile,
                     "CA certificate of the broker: connect with TLS (not in the Windows build, "
                     "whose MQTT client has no TLS)")
        ->type_name("FILE")
        ->needs(mqtt)
        ->group("MQTT options");
    command
        ->add_option("--mqtt-discovery-prefix", options.mqttDiscoveryPrefix,
                     "Home Assistant's discovery prefix (default homeassistant): the sensor "
                     "configs go to PREFIX/sensor/..., and Home Assistant's \"online\" on "
                     "PREFIX/status has them sent again")
        ->type_name("PREFIX")
        ->needs(mqtt)
        ->group("MQTT options");
    command
        ->add_option("--name", options.name,
                     "this monitor's own name, kept across restarts: its availability topic is "
                     "velmora/bridge/NAME/availability (default HOST-PORT, this machine's name "
                     "and the port of --listen, e.g. pc-9474); a second monitor of the same "
                     "name on this machine refuses to start")
        ->type_name("NAME")
        ->needs(mqtt)
        ->group("MQTT options");
    CLI::Option* influx =
        command
            ->add_option("--influx", options.influx,
                         "write every poll's readings to this InfluxDB in line protocol "
                         "(measurement velmora, tag serial, fields in base units; port 8086 "
                         "when none is given)")
            ->type_name("http://HOST[:PORT]")
            ->group("InfluxDB options");
    command
        ->add_option("--influx-database", options.influxDatabase,
                     "the database written to (default velmora; it must exist)")
        ->type_name("NAME")
        ->needs(influx)
        ->group("InfluxDB options");
    command->add_option("--influx-user", options.influxUser, "the InfluxDB user name")
        ->type_name("NAME")
        ->needs(influx)
        ->group("InfluxDB options");
    command
        ->add_option("--influx-password-file", options.influxPasswordFile,
                     "file holding the InfluxDB password (else the environment variable "
                     "VELMORA_INFLUX_PASSWORD; never on the command line)")
        ->type_name("FILE")
        ->needs(influx)
        ->group("InfluxDB options");
    AddSimulationOptions(*command, context.instrument);
    command->callback([&context, owned, run = std::move(run)] {
        context.status = run(context.instrument, *owned);
    });
}

} // namespace velmora::cli
