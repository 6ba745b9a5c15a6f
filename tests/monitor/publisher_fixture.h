#pragma once
// Snapshots of simulated instruments and the event lines a publisher reports, for the tests
// against a real broker.
#include "monitor/instrument_snapshot.h"
#include "monitor/mqtt_publisher.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace velmora::testing {

inline monitor::InstrumentSnapshot ClimateSnapshot(const std::string& serial, int64_t time,
                                                   double temperature) {
    monitor::InstrumentSnapshot s;
    s.id = {serial, "1-1." + serial, "Room " + serial};
    s.up = true;
    LiveReading r;
    r.time = time;
    r.temperature = temperature;
    r.humidity = 45.0;
    r.dewPoint = 9.9;
    r.co2 = 650.0;
    r.records = 9144;
    s.last = r;
    return s;
}

// Collects a publisher's event lines, to wait for one of them.
class EventLines {
public:
    monitor::MqttPublisher::LogFn Sink() {
        return [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
            changed_.notify_all();
        };
    }
    // Waits for a line holding `part`.
    bool WaitFor(const std::string& part, int seconds = 10) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(seconds), [&] {
            for (const std::string& line : lines_)
                if (line.find(part) != std::string::npos)
                    return true;
            return false;
        });
    }
    std::string All() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::string all;
        for (const std::string& line : lines_)
            all += line + "\n";
        return all;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
};

} // namespace velmora::testing
