#pragma once
// The HTTP endpoint of the metrics page: GET /metrics answers the last page the poller
// handed over (SetText), GET / a small HTML page for a browser that links to it and lists the
// instruments (SetLandingPage), other methods on either 405 with Allow, other paths 404. It serves
// from its own threads and never waits on an instrument: the poller rebuilds the page after each
// poll and swaps it in under a mutex. Malformed requests get 400, request lines longer than
// 8 KiB 414. Slow clients cannot hold up a scrape: every connection is served by a thread of
// its own at once (up to kEndpointMaxThreads at a time), a connection that sends nothing for a
// second, or pauses a second within its request, is dropped, and each connection is closed
// after one answer, so none holds a thread between scrapes.
#include "monitor/instrument_snapshot.h"
#include "monitor/listen_address.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace velmora::monitor {

// Connections served at the same time, each on a thread of its own; threads are started as
// connections come and end after a while without one. More connections wait their turn.
constexpr size_t kEndpointMaxThreads = 64;
// How long a connection may send nothing: before its request, and within it.
constexpr int kEndpointClientTimeoutSeconds = 1;

class MetricsEndpoint {
public:
    MetricsEndpoint();
    ~MetricsEndpoint();
    MetricsEndpoint(const MetricsEndpoint&) = delete;
    MetricsEndpoint& operator=(const MetricsEndpoint&) = delete;

    // Binds the address and serves on it from now on; false with the reason in `error` when
    // it cannot be bound (the port in use, an address not of this machine).
    bool Start(const ListenAddress& address, std::string& error);
    // Stops serving and closes the socket; nothing when not serving.
    void Stop();
    bool serving() const { return thread_.joinable(); }
    // The port bound (the free port chosen for port 0); 0 when not serving.
    int port() const { return port_; }

    // The metrics page served from now on.
    void SetText(std::string text);
    // The HTML page served at "/" from now on.
    void SetLandingPage(std::string html);
    // Both pages for these instruments.
    void SetInstruments(std::span<const InstrumentSnapshot> instruments);
    // Requests for /metrics answered so far.
    uint64_t scrapes() const { return scrapes_.load(); }

private:
    std::shared_ptr<const std::string> Text() const;
    std::shared_ptr<const std::string> LandingHtml() const;

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::atomic<bool> listenEnded_{false}; // the server's thread has returned from listening
    int port_ = 0;
    mutable std::mutex mutex_;
    std::shared_ptr<const std::string> text_;
    std::shared_ptr<const std::string> landing_;
    std::atomic<uint64_t> scrapes_{0};
};

} // namespace velmora::monitor
