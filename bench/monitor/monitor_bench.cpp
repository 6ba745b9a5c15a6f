// The monitor's own costs for 16 instruments:
//  - one scrape: a client's GET /metrics over loopback (a fresh connection each time, as
//    the worst case) answered from the page of 16 instruments, while 0, 16 or 60 slow clients
//    keep a request open, each trickling a header byte every 100 ms (they hold threads of
//    their own, not the scrape's);
//  - the page itself;
//  - one poll of all 16 (status exchanges with the simulated instruments, snapshots, CSV
//    lines, the page rebuilt) against the 16 status exchanges alone: the difference is the
//    monitor's work beyond the exchanges, once per interval.
#include "monitor/metrics_endpoint.h"
#include "monitor/metrics_text.h"
#include "monitor/monitor_core.h"
#include "monitor/reading_log_file.h"

#include "link/hid_link.h"
#include "link/manual_link_clock.h"
#include "link/report_ids.h"
#include "link/sim/simulated_device_api.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace velmora;
using namespace velmora::monitor;

constexpr int kInstruments = 16;

// 16 simulated instruments taken up by a first poll.
struct Sixteen {
    Sixteen() {
        clock.KeepSleeps(false);
        for (int i = 1; i <= kInstruments; ++i) {
            sim::InstrumentConfig config = sim::NumberedInstrumentConfig(i);
            config.keepReports = false;
            api.Attach(config);
        }
        api.TakeEvents();
        poller.PollAll();
        poller.TakeEvents();
    }
    ManualLinkClock clock{1'000'000};
    sim::SimulatedDeviceApi api{clock};
    InstrumentPoller poller{api, clock};
};

// A connection to the port on loopback; -1 when refused.
int ConnectToLoopback(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const std::string& bytes) {
    return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool Scrape(int port) {
    const int fd = ConnectToLoopback(port);
    if (fd < 0)
        return false;
    bool ok = SendAll(fd, "GET /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    char buffer[65536];
    size_t total = 0;
    for (ssize_t n; ok && (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
        total += static_cast<size_t>(n);
    close(fd);
    return ok && total > 0;
}

// A loopback client with a request left open; -1 when it could not start one.
int OpenSlowClient(int port) {
    const int fd = ConnectToLoopback(port);
    if (fd >= 0 && !SendAll(fd, "GET /metrics HTTP/1.1\r\nHost: x\r\nX-Slow: ")) {
        close(fd);
        return -1;
    }
    return fd;
}

void BM_ScrapeOf16Instruments(benchmark::State& state) {
    Sixteen sixteen;
    MetricsEndpoint endpoint;
    std::string error;
    if (!endpoint.Start({"127.0.0.1", 0}, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    endpoint.SetText(MetricsText(sixteen.poller.Snapshots()));
    std::vector<int> slow;
    std::mutex slowMutex;
    std::atomic<bool> stop{false};
    std::thread trickle([&] {
        while (!stop) {
            {
                const std::lock_guard<std::mutex> lock(slowMutex);
                for (const int fd : slow)
                    send(fd, "a", 1, MSG_NOSIGNAL);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    // One at a time, each taken in (a scrape answered behind it) before the next.
    bool ok = true;
    for (int64_t i = 0; ok && i < state.range(0); ++i) {
        const int fd = OpenSlowClient(endpoint.port());
        {
            const std::lock_guard<std::mutex> lock(slowMutex);
            slow.push_back(fd);
        }
        ok = fd >= 0 && Scrape(endpoint.port());
    }
    if (!ok)
        state.SkipWithError("a slow client could not connect, or a scrape failed");
    for (auto _ : state) {
        if (!ok || !Scrape(endpoint.port())) {
            state.SkipWithError("scrape failed");
            break;
        }
    }
    stop = true;
    trickle.join();
    for (const int fd : slow)
        close(fd);
}
BENCHMARK(BM_ScrapeOf16Instruments)
    ->Arg(0)
    ->Arg(16)
    ->Arg(60)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_MetricsPageOf16Instruments(benchmark::State& state) {
    Sixteen sixteen;
    const std::vector<InstrumentSnapshot> all = sixteen.poller.Snapshots();
    for (auto _ : state)
        benchmark::DoNotOptimize(MetricsText(all));
}
BENCHMARK(BM_MetricsPageOf16Instruments)->Unit(benchmark::kMicrosecond);

void BM_PollOf16Instruments(benchmark::State& state) {
    Sixteen sixteen;
    MetricsEndpoint endpoint; // not serving: SetText alone, as the poller does it
    ReadingLogFile log;
    std::string error;
    log.Open("/dev/null", error);
    MonitorCore core(sixteen.poller, {&endpoint, &log, {}});
    for (auto _ : state) {
        core.Cycle();
        sixteen.clock.Advance(1000);
    }
}
BENCHMARK(BM_PollOf16Instruments)->Unit(benchmark::kMicrosecond);

void BM_StatusExchangesOf16Instruments(benchmark::State& state) {
    Sixteen sixteen;
    std::vector<std::unique_ptr<HidLink>> links;
    for (int i = 0; i < kInstruments; ++i) {
        links.push_back(std::make_unique<HidLink>(sixteen.api, sixteen.clock));
        links.back()->selectedIndex = i;
        links.back()->EnsureOpen();
    }
    for (auto _ : state) {
        for (auto& link : links)
            benchmark::DoNotOptimize(link->FetchReport(report_id::kStatus));
        sixteen.clock.Advance(1000);
    }
}
BENCHMARK(BM_StatusExchangesOf16Instruments)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
