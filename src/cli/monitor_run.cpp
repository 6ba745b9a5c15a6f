#include "monitor_run.h"

#include "console.h"
#include "instrument_session.h"

#include "link/backend.h"
#include "link/device_lock.h"
#include "link/link_clock.h"
#include "link/sim/sim_console.h"
#include "link/sim/simulated_device_api.h"
#include "model/reading_log.h"
#include "monitor/ha_discovery.h"
#include "monitor/influx_options.h"
#include "monitor/influx_writer.h"
#include "monitor/instrument_poller.h"
#include "monitor/listen_address.h"
#include "monitor/metrics_endpoint.h"
#include "monitor/monitor_core.h"
#include "monitor/monitor_loop.h"
#include "monitor/mqtt_options.h"
#include "monitor/mqtt_publisher.h"
#include "monitor/mqtt_topics.h"
#include "monitor/reading_log_file.h"
#include "monitor/service_notify.h"

#ifdef VELMORA_HAVE_UDEV
#include "link/hidapi/udev_device_monitor.h"
#endif

#include <algorithm>
#include <array>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velmora::cli {

namespace {

constexpr const char* kPrefix = "velmora-cli: ";
// The lock that keeps a monitor's name to one process on the machine (a file beside the
// instruments' locks).
constexpr const char* kMonitorNameLockPrefix = "monitor:";
// How often a metrics address that could not be bound is tried again.
constexpr int64_t kRebindPeriodMs = 30'000;
// How often the loop's own tasks run between polls (at most).
constexpr int64_t kTaskPeriodMs = 1'000;
// One line on standard error, whole: the MQTT publisher's thread writes too.
void Say(const std::string& line) {
    static std::mutex mutex;
    const std::string text = kPrefix + line + "\n";
    const std::lock_guard<std::mutex> lock(mutex);
    std::cerr << text << std::flush;
}

// "22.5 °C, 45 %RH, dew point 9.9 °C, 1013 hPa, 650 ppm, 9144 records" in the log's units.
std::string ReadingSummary(const monitor::InstrumentSnapshot& s) {
    if (!s.up || !s.last)
        return "no reading";
    const LiveReading& r = *s.last;
    if (r.statusCode != 0)
        return "status code " + std::to_string(r.statusCode) + ", " + std::to_string(r.records) +
               " records";
    // The CSV line holds exactly the values a person wants to see.
    return ReadingLogLine(r, s.id.serial, LogUnits{});
}

} // namespace

int RunMonitor(const InstrumentOptions& instrument, const MonitorCommandOptions& options) {
    std::string error;
    const auto address = monitor::ParseListenAddress(options.listen, error);
    if (!address) {
        Say("--listen: " + error);
        return 2;
    }
    monitor::MqttOptions mqttOptions;
    mqttOptions.discoveryPrefix = options.mqttDiscoveryPrefix;
    mqttOptions.expireAfterSeconds = monitor::ExpireAfterSeconds(options.intervalSeconds);
    if (!options.mqtt.empty() && !monitor::MqttOptionsFromCommandLine(
                                     options.mqtt, options.mqttUser, options.mqttPasswordFile,
                                     options.mqttCafile, mqttOptions, error)) {
        Say(error);
        return 2;
    }
    monitor::InfluxOptions influxOptions;
    if (!options.influx.empty() && !monitor::InfluxOptionsFromCommandLine(
                                       options.influx, options.influxDatabase, options.influxUser,
                                       options.influxPasswordFile, influxOptions, error)) {
        Say(error);
        return 2;
    }
    // The monitor's own name: its availability topic, which no other monitor may switch off.
    DeviceLock nameLock;
    if (!options.mqtt.empty()) {
        const std::string name = monitor::TopicKey(
            options.name.empty()
                ? monitor::DefaultMonitorName(monitor::LocalHostName(), address->port)
                : options.name);
        mqttOptions.bridgeName = name;
        if (nameLock.Acquire(kMonitorNameLockPrefix + name) == LockResult::InUse) {
            Say("another monitor named " + name +
                " runs on this machine (its availability topic is " +
                monitor::BridgeAvailabilityTopic(name) +
                "); give this one a name of its own with --name");
            return 1;
        }
    }

    // A scraper or a reader of standard error that goes away is no reason to end.
    SurviveClosedReaders();

    SystemLinkClock clock;
    BackendProblem problem = BackendProblem::None;
    const std::optional<Backend> backend =
        MakeBackend(BackendOptionsOf(instrument), clock, problem);
    if (!backend) {
        Say(BackendProblemText(problem));
        return 1;
    }
    sim::SimulatedDeviceApi* bus = backend->simulator;
    if (bus != nullptr)
        bus->TakeEvents(); // the first poll lists them

    monitor::ReadingLogFile log;
    if (!options.log.empty() && !log.Open(options.log, error)) {
        Say(error);
        return 1;
    }

    monitor::InstrumentPoller poller(backend->api(), clock);
    monitor::MetricsEndpoint endpoint;
    monitor::MonitorOutputs outputs;
    outputs.endpoint = &endpoint;
    outputs.log = options.log.empty() ? nullptr : &log;
    // The broker is reached in the background: one that is away is no reason not to start.
    std::unique_ptr<monitor::MqttPublisher> mqtt;
    if (!options.mqtt.empty()) {
        mqtt = std::make_unique<monitor::MqttPublisher>(mqttOptions,
                                                        [](const std::string& line) { Say(line); });
        if (!mqtt->Start(error)) {
            Say(error);
            return 1;
        }
        outputs.sinks.push_back(mqtt.get());
    }
    monitor::MonitorCore core(poller, outputs);
    // InfluxDB is written in the background too: one write per poll, kept while it is away.
    std::unique_ptr<monitor::InfluxWriter> influx;
    if (!options.influx.empty()) {
        influx = std::make_unique<monitor::InfluxWriter>(
            influxOptions, [](const std::string& line) { Say(line); });
        influx->Start();
    }

    auto listen = [&] {
        std::string why;
        if (!endpoint.Start(*address, why))
            return why;
        monitor::ListenAddress bound = *address;
        bound.port = endpoint.port();
        Say("serving metrics at http://" + bound.ToString() + "/metrics");
        return std::string();
    };
    if (const std::string why = listen(); !why.empty())
        Say(why + "; polling goes on and the address is tried again every 30 s");

    const bool verbose = options.verbose;
    bool ready = false;
    auto cycle = [&] {
        core.Cycle();
        // Ready once the endpoint is bound (or refused) and the first poll is done.
        if (!ready) {
            ready = true;
            monitor::NotifyReady();
        }
        for (const monitor::MonitorEvent& event : core.TakeEvents())
            Say(event.text);
        if (influx) {
            std::vector<monitor::InstrumentSnapshot> polled;
            for (const size_t i : poller.polled())
                polled.push_back(poller.snapshot(i));
            influx->Write(monitor::InfluxLinesOf(polled));
        }
        if (verbose) {
            for (const size_t i : poller.polled()) {
                const monitor::InstrumentSnapshot& s = poller.snapshot(i);
                Say("instrument " + monitor::DescribeInstrument(s.id) + ": " + ReadingSummary(s));
            }
        }
    };
    monitor::MonitorLoop loop(clock, int64_t{options.intervalSeconds} * 1000, cycle);
    if (!loop.CatchStopSignals()) {
        Say("cannot catch the stop signals");
        return 1;
    }

#ifdef VELMORA_HAVE_UDEV
    // Plug and unplug from the kernel's own events: they come also where no udev daemon runs;
    // a device whose node is not accessible yet is tried again at the next poll.
    std::unique_ptr<UdevDeviceMonitor> devices;
    if (bus == nullptr) {
        devices = std::make_unique<UdevDeviceMonitor>(MonitorSource::Kernel);
        if (!devices->IsOpen())
            Say("no plug events (the device monitor cannot be set up); the instruments are "
                "listed again every minute");
        loop.Watch(devices->fd(), [&] {
            poller.NoteDeviceEvents(devices->ReadEvents());
            return true;
        });
    }
#else
    // No plug events here: the device list is read at every poll instead.
    if (bus == nullptr)
        poller.SetRescanPeriodMs(0);
#endif
    // Lines typed into a simulated monitor: unplug N, plug N, replug N, status-code N C...
    if (bus != nullptr) {
        loop.WatchInputLines([&](const std::string& line) {
            std::string why;
            if (!sim::ApplyConsoleCommand(*bus, line, why))
                Say("simulation: " + why);
            poller.NoteDeviceEvents(bus->TakeEvents());
        });
    }

    const int64_t watchdogMs = monitor::WatchdogPeriodMs();
    const int64_t taskPeriod =
        watchdogMs > 0 ? std::min<int64_t>(kTaskPeriodMs, watchdogMs / 2) : kTaskPeriodMs;
    int64_t nextBind = clock.NowMs() + kRebindPeriodMs;
    loop.Every(std::max<int64_t>(taskPeriod, 1), [&] {
        if (watchdogMs > 0)
            monitor::NotifyWatchdog();
        if (!endpoint.serving() && clock.NowMs() >= nextBind) {
            nextBind = clock.NowMs() + kRebindPeriodMs;
            listen();
        }
    });

    const uint64_t polls = loop.Run();
    monitor::NotifyStopping();
    core.Shutdown();
    if (mqtt)
        mqtt->Stop(); // availability offline, then a clean disconnect
    if (influx)
        influx->Stop();
    endpoint.Stop();
    for (const monitor::MonitorEvent& event : core.TakeEvents())
        Say(event.text);
    Say("monitor stopped after " + std::to_string(polls) + " polls");
    return 0;
}

} // namespace velmora::cli
