// 24 simulated hours of the monitor on the manual clock: 16 simulated instruments polled every
// second, one of them unplugged for a minute every 20 minutes, while a client scrapes the
// metrics endpoint as fast as it answers. Every reading must reach the outputs exactly once,
// no poll may be lost to a scrape, and memory and descriptors must stay flat.
#include "monitor/metrics_endpoint.h"
#include "monitor/metrics_text.h"
#include "monitor/monitor_core.h"
#include "monitor/reading_log_file.h"

#include "link/manual_link_clock.h"
#include "link/sim/simulated_device_api.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace velmora::monitor {
namespace {

namespace fs = std::filesystem;

constexpr int kInstruments = 16;
constexpr int64_t kSoakSeconds = 24 * 3600;
constexpr int64_t kReplugEvery = 20 * 60; // seconds
constexpr int64_t kUnpluggedFor = 60;     // seconds

size_t OpenDescriptors() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Resident memory in KiB.
long ResidentKib() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Checks that each instrument's readings arrive once each, in order, with nothing skipped.
class CountingSink final : public SnapshotSink {
public:
    struct Seen {
        uint64_t readings = 0;
        int64_t lastTime = 0;
        uint64_t offline = 0;
    };
    std::map<std::string, Seen> seen; // by port
    uint64_t duplicates = 0, skipped = 0, backwards = 0;

    void Publish(const InstrumentSnapshot& s) override {
        if (!s.up)
            return;
        Seen& x = seen[s.id.port];
        if (s.readings == x.readings)
            ++duplicates;
        else if (s.readings != x.readings + 1)
            ++skipped;
        if (s.last->time <= x.lastTime)
            ++backwards;
        x.readings = s.readings;
        x.lastTime = s.last->time;
    }
    void Offline(const InstrumentIdentity& id) override { ++seen[id.port].offline; }
};

// Scrapes the endpoint over and over until told to stop; pauses on request so that the
// descriptors can be counted without its socket.
class Scraper {
public:
    explicit Scraper(int port) : port_(port), thread_([this] { Run(); }) {}
    ~Scraper() {
        stop_ = true;
        thread_.join();
    }
    void Pause(bool paused) {
        if (paused)
            pauseMutex_.lock();
        else
            pauseMutex_.unlock();
    }
    uint64_t scrapes() const { return scrapes_; }
    uint64_t failures() const { return failures_; }

private:
    void Run() {
        while (!stop_) {
            {
                const std::lock_guard<std::mutex> pause(pauseMutex_);
                if (ScrapeOnce())
                    ++scrapes_;
                else
                    ++failures_;
            }
            // A scrape per millisecond at most: hundreds per simulated second, and the poller
            // keeps a core of this shared machine.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    bool ScrapeOnce() {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port_));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        const std::string request = "GET /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
        ok = ok && send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                       static_cast<ssize_t>(request.size());
        std::string answer;
        char buffer[16384];
        for (ssize_t n; ok && (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<size_t>(n));
        close(fd);
        return ok && answer.rfind("HTTP/1.1 200", 0) == 0;
    }

    int port_;
    std::atomic<bool> stop_{false};
    std::mutex pauseMutex_;
    std::atomic<uint64_t> scrapes_{0};
    std::atomic<uint64_t> failures_{0};
    std::thread thread_;
};

TEST(MonitorSoak, TwentyFourHoursOfSixteenInstrumentsWithReplugsAndScrapes) {
    ManualLinkClock clock{1'000'000};
    clock.KeepSleeps(false);
    sim::SimulatedDeviceApi api{clock};
    for (int i = 1; i <= kInstruments; ++i) {
        sim::InstrumentConfig config = sim::NumberedInstrumentConfig(i);
        config.keepReports = false;
        api.Attach(config);
    }
    InstrumentPoller poller(api, clock);
    MetricsEndpoint endpoint;
    std::string error;
    ASSERT_TRUE(endpoint.Start({"127.0.0.1", 0}, error)) << error;
    ReadingLogFile log;
    ASSERT_TRUE(log.Open("/dev/null", error)) << error;
    CountingSink sink;
    MonitorCore core(poller, {&endpoint, &log, {&sink}});

    uint64_t expectedReadings = 0;
    long residentAtHour1 = 0;
    size_t descriptorsAtHour1 = 0;
    int unpluggedSlot = -1;
    // The start: every instrument opened (each with its settle delay) and polled once.
    core.Cycle();
    core.TakeEvents();
    expectedReadings += kInstruments;
    clock.Advance(1000 - clock.NowMs() % 1000);
    {
        Scraper scraper(endpoint.port());
        for (int64_t second = 0; second < kSoakSeconds; ++second) {
            const int64_t start = clock.NowMs();
            if (second % kReplugEvery == kReplugEvery / 2) {
                unpluggedSlot = static_cast<int>((second / kReplugEvery) % kInstruments);
                api.Unplug(unpluggedSlot);
            } else if (unpluggedSlot >= 0 &&
                       second % kReplugEvery == kReplugEvery / 2 + kUnpluggedFor) {
                api.Plug(unpluggedSlot);
                unpluggedSlot = -1;
            }
            poller.NoteDeviceEvents(api.TakeEvents());
            core.Cycle();
            core.TakeEvents();
            expectedReadings += kInstruments - (unpluggedSlot >= 0 ? 1 : 0);
            ASSERT_EQ(poller.count(), static_cast<size_t>(kInstruments)) << "at second " << second;
            if (second == 3600) {
                scraper.Pause(true);
                residentAtHour1 = ResidentKib();
                descriptorsAtHour1 = OpenDescriptors();
                scraper.Pause(false);
            }
            // The next second of the grid (a re-plug's settle delay is within the second).
            ASSERT_LT(clock.NowMs() - start, 1000);
            clock.Advance(1000 - (clock.NowMs() - start));
        }
        scraper.Pause(true);
        const long residentAtEnd = ResidentKib();
        const size_t descriptorsAtEnd = OpenDescriptors();
        scraper.Pause(false);
        std::cout << "resident memory after 1 h " << residentAtHour1 << " KiB, after 24 h "
                  << residentAtEnd << " KiB; descriptors " << descriptorsAtHour1 << " and "
                  << descriptorsAtEnd << "; scrapes " << scraper.scrapes() << "\n";
        EXPECT_LT(residentAtEnd - residentAtHour1, 2048);
        EXPECT_EQ(descriptorsAtEnd, descriptorsAtHour1);
        EXPECT_GT(scraper.scrapes(), 1000u);
        EXPECT_EQ(scraper.failures(), 0u);
    }

    EXPECT_EQ(core.cycles(), static_cast<uint64_t>(kSoakSeconds) + 1);
    EXPECT_EQ(sink.duplicates, 0u);
    EXPECT_EQ(sink.skipped, 0u);
    EXPECT_EQ(sink.backwards, 0u);
    uint64_t readings = 0, offline = 0;
    for (size_t i = 0; i < poller.count(); ++i) {
        const InstrumentSnapshot& s = poller.snapshot(i);
        EXPECT_EQ(s.pollErrors, 0u) << s.id.port;
        EXPECT_TRUE(s.up);
        EXPECT_EQ(sink.seen[s.id.port].readings, s.readings);
        readings += s.readings;
        offline += sink.seen[s.id.port].offline;
    }
    EXPECT_EQ(readings, expectedReadings);
    EXPECT_EQ(offline, static_cast<uint64_t>(kSoakSeconds / kReplugEvery));
}

} // namespace
} // namespace velmora::monitor
