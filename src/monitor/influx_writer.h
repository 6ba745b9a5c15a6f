#pragma once
// The monitor's InfluxDB output: every poll's readings as one write in line protocol (the
// measurement "velmora", tagged by serial number, fields in base units), sent over HTTP by a
// thread of its own so that the poll never waits on the network.
//
// A write that fails is kept and tried again after a delay that starts at 1 s and doubles up
// to 2 minutes; the polls' points gather meanwhile (up to kMaxInfluxPendingBytes, the oldest
// dropped beyond) and go out together, in writes of at most kMaxInfluxWriteBytes, once the
// server takes them. A failure is said once, when it begins, and the recovery once, when a
// write is accepted again; a write the server rejects as malformed (400) is dropped, since
// sending it again cannot succeed. Only a 2xx answer counts as written.
#include "monitor/influx_options.h"
#include "monitor/instrument_snapshot.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>

namespace velmora::monitor {

constexpr size_t kMaxInfluxPendingBytes = 16u << 20;
constexpr size_t kMaxInfluxWriteBytes = 1u << 20;
constexpr int64_t kInfluxFirstRetryMs = 1'000;
constexpr int64_t kInfluxMaxRetryMs = 120'000;

// The line protocol of the instruments that are up with a reading (not a condition code):
// one line each, at the reading's time.
std::string InfluxLinesOf(std::span<const InstrumentSnapshot> snapshots);

class InfluxWriter {
public:
    using Say = std::function<void(const std::string&)>;
    InfluxWriter(InfluxOptions options, Say say);
    ~InfluxWriter();
    InfluxWriter(const InfluxWriter&) = delete;
    InfluxWriter& operator=(const InfluxWriter&) = delete;

    // Starts the sending thread.
    void Start();
    // Queues one poll's lines (nothing for an empty text) and wakes the thread.
    void Write(std::string lines);
    // Ends the thread after the write in progress; says how many points were never written.
    void Stop();

    // Writes the server has accepted since the start (for the caller's summary).
    uint64_t accepted() const;

private:
    enum class Outcome { Written, Rejected, Failed };
    void Run();
    Outcome Send(const std::string& body, std::string& why);

    InfluxOptions options_;
    Say say_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> pending_; // one poll's lines each, oldest first
    size_t pendingBytes_ = 0;
    bool dropping_ = false; // the oldest points are being dropped (said once)
    bool stopping_ = false;
    uint64_t accepted_ = 0;
    std::thread thread_;
};

} // namespace velmora::monitor
