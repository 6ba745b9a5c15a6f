// A process that holds an MQTT publisher for the tests: connects to the broker on 127.0.0.1 at
// the given port with the bridge name "helper", publishes one reading for each serial number,
// prints "ready" once the broker has them, and then waits to be killed.
//   mqtt_publish_helper PORT SERIAL...
#include "publisher_fixture.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: mqtt_publish_helper PORT SERIAL...\n");
        return 2;
    }
    velmora::monitor::MqttOptions options;
    options.host = "127.0.0.1";
    options.port = std::atoi(argv[1]);
    options.bridgeName = "helper";
    velmora::monitor::MqttPublisher publisher(
        options, [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    std::string error;
    if (!publisher.Start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    for (int i = 2; i < argc; ++i)
        publisher.Publish(velmora::testing::ClimateSnapshot(argv[i], 1797316963, 21.5));
    const uint64_t expected = static_cast<uint64_t>(argc - 2);
    for (int i = 0; i < 1000 && publisher.counters().statesSent < expected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (publisher.counters().statesSent < expected)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        pause();
}
