// The HTTP endpoint on a loopback port: the page and its type, the landing page at "/", 404
// elsewhere, bad clients (malformed request, huge request line, a port in use) answered or
// refused, and slow clients that never hold up a scrape. How fast a scrape is answered while
// slow clients wait is measured in bench/monitor, not here.
#include "monitor/metrics_endpoint.h"
#include "monitor/metrics_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace velmora::monitor {
namespace {

// A loopback TCP client that sends raw bytes and reads the answer to its end.
class RawClient {
public:
    explicit RawClient(int port) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        timeval tv{10, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~RawClient() { close(fd_); }
    bool connected() const { return connected_; }
    void Send(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            done += static_cast<size_t>(n);
        }
    }
    // The answer until the server closes, or its head when the server keeps the connection.
    std::string Receive(bool headOnly = false) {
        std::string out;
        char buffer[4096];
        for (ssize_t n; (n = recv(fd_, buffer, sizeof buffer, 0)) > 0;) {
            out.append(buffer, static_cast<size_t>(n));
            if (headOnly && out.find("\r\n\r\n") != std::string::npos)
                break;
        }
        return out;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

std::string Get(int port, const std::string& path) {
    RawClient c(port);
    c.Send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    return c.Receive();
}

class EndpointTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(endpoint.Start({"127.0.0.1", 0}, error)) << error;
        endpoint.SetText("velmora_up{serial=\"A\",port=\"p\"} 1\n");
    }
    MetricsEndpoint endpoint;
};

TEST_F(EndpointTest, ServesThePageAndNothingElse) {
    const std::string page = Get(endpoint.port(), "/metrics");
    EXPECT_EQ(page.rfind("HTTP/1.1 200", 0), 0u) << page;
    EXPECT_NE(page.find("Content-Type: text/plain; version=0.0.4; charset=utf-8"),
              std::string::npos);
    EXPECT_NE(page.find("\r\n\r\nvelmora_up{serial=\"A\",port=\"p\"} 1\n"), std::string::npos);
    endpoint.SetText("changed\n");
    EXPECT_NE(Get(endpoint.port(), "/metrics").find("\r\n\r\nchanged\n"), std::string::npos);
    EXPECT_EQ(endpoint.scrapes(), 2u);
    for (const char* path : {"/metrics/", "/favicon.ico", "/metricsx", "/index.html"}) {
        const std::string answer = Get(endpoint.port(), path);
        EXPECT_EQ(answer.rfind("HTTP/1.1 404", 0), 0u) << path << ": " << answer;
    }
    RawClient post(endpoint.port());
    post.Send(
        "POST /metrics HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    const std::string answer = post.Receive(true);
    EXPECT_EQ(answer.rfind("HTTP/1.1 405", 0), 0u) << answer;
    EXPECT_NE(answer.find("\r\nAllow: GET, HEAD\r\n"), std::string::npos) << answer;
}

// "/" for a browser: a link to /metrics and a row per instrument, every text of the instrument
// escaped (a test name is whatever the operator typed into the instrument).
TEST_F(EndpointTest, LandingPageLinksTheMetricsAndListsTheInstruments) {
    const std::string empty = Get(endpoint.port(), "/");
    EXPECT_EQ(empty.rfind("HTTP/1.1 200", 0), 0u) << empty;
    EXPECT_NE(empty.find("Content-Type: text/html; charset=utf-8"), std::string::npos);
    EXPECT_NE(empty.find("<a href=\"/metrics\">"), std::string::npos) << empty;

    InstrumentSnapshot up;
    up.id = {"ZQ1", "p1", "<script>x</script> & \"B\xC3\xBCro\"\x01"};
    up.up = up.attached = true;
    up.last = LiveReading{};
    up.last->time = 1765781000; // 2025-12-15T07:43:20+01:00 in the test's zone
    InstrumentSnapshot never;
    never.id = {"ZQ2", "p2", ""};
    endpoint.SetInstruments(std::vector<InstrumentSnapshot>{up, never});
    const std::string page = Get(endpoint.port(), "/");
    EXPECT_NE(page.find("<tr><td>ZQ1</td><td>&lt;script&gt;x&lt;/script&gt; &amp; "
                        "&quot;B\xC3\xBCro&quot;</td><td>yes</td>"
                        "<td>2025-12-15T07:43:20+01:00</td></tr>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<tr><td>ZQ2</td><td></td><td>no</td><td>none</td></tr>"),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    // The metrics page is made from the same instruments.
    EXPECT_NE(Get(endpoint.port(), "/metrics").find("velmora_up{serial=\"ZQ2\"} 0\n"),
              std::string::npos);
    RawClient put(endpoint.port());
    put.Send("PUT / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(put.Receive(true).rfind("HTTP/1.1 405", 0), 0u);
}

TEST_F(EndpointTest, BadClientsGetA4xxOrAreDroppedAndScrapesGoOn) {
    {
        RawClient garbage(endpoint.port());
        garbage.Send("this is not http\r\n\r\n");
        EXPECT_EQ(garbage.Receive(true).rfind("HTTP/1.1 400", 0), 0u);
    }
    {
        RawClient huge(endpoint.port());
        huge.Send("GET /" + std::string(100'000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n");
        const std::string answer = huge.Receive(true);
        EXPECT_EQ(answer.substr(0, 10), "HTTP/1.1 4") << answer.substr(0, 40);
    }
    // Scrapes go on (clients that are slow rather than wrong: the next test).
    EXPECT_EQ(Get(endpoint.port(), "/metrics").rfind("HTTP/1.1 200", 0), 0u);
}

// Clients in the middle of a request hold only their own thread. Slow clients are added one by
// one, up to nearly as many as the endpoint has threads, each trickling a header byte so that
// the endpoint never times it out, and a scrape after each is answered while all of them wait.
// (The endpoint accepts in order, so an answered scrape also means every slow client before it
// was taken in.) Afterwards each slow client finishes its request and is answered too, which
// shows it was still connected, mid-request, while the scrapes went through. An endpoint that
// served fewer clients at a time would leave a scrape waiting for ever (the test client gives
// up after 10 s).
TEST_F(EndpointTest, SlowClientsNeverHoldUpAScrape) {
    constexpr size_t kSlow = kEndpointMaxThreads - 4;
    std::vector<std::unique_ptr<RawClient>> slow;
    std::mutex slowMutex;
    std::atomic<bool> stop{false};
    std::thread trickle([&] {
        while (!stop) {
            {
                const std::lock_guard<std::mutex> lock(slowMutex);
                for (auto& client : slow)
                    client->Send("a");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    for (size_t i = 0; i < kSlow; ++i) {
        auto client = std::make_unique<RawClient>(endpoint.port());
        client->Send("GET /metrics HTTP/1.1\r\nHost: x\r\nX-Slow: ");
        {
            const std::lock_guard<std::mutex> lock(slowMutex);
            slow.push_back(std::move(client));
        }
        const std::string page = Get(endpoint.port(), "/metrics");
        if (page.rfind("HTTP/1.1 200", 0) != 0) {
            ADD_FAILURE() << "with " << i + 1 << " slow clients: " << page.substr(0, 40);
            break;
        }
    }
    stop = true;
    trickle.join();
    size_t answered = 0;
    for (auto& client : slow) {
        client->Send("\r\nConnection: close\r\n\r\n");
        answered += client->Receive(true).rfind("HTTP/1.1 200", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(answered, kSlow);
}

TEST_F(EndpointTest, APortInUseIsRefusedWithTheSystemsReason) {
    MetricsEndpoint second;
    std::string error;
    EXPECT_FALSE(second.Start({"127.0.0.1", endpoint.port()}, error));
    EXPECT_EQ(error, "cannot listen on 127.0.0.1:" + std::to_string(endpoint.port()) +
                         ": Address already in use");
    EXPECT_FALSE(second.serving());
    EXPECT_FALSE(second.Start({"no-such-host.invalid", 9474}, error));
    EXPECT_EQ(error.rfind("cannot listen on no-such-host.invalid:9474: ", 0), 0u) << error;
    // The first one serves on, and stops cleanly.
    EXPECT_EQ(Get(endpoint.port(), "/metrics").rfind("HTTP/1.1 200", 0), 0u);
    const int port = endpoint.port();
    endpoint.Stop();
    EXPECT_FALSE(endpoint.serving());
    EXPECT_FALSE(RawClient(port).connected());
}

// A monitor stopped right after it started (a stop signal at once, a refused second
// monitor) ends, even when its server's thread has not begun to listen yet.
TEST(EndpointStopTest, StoppedRightAfterItStartedItEnds) {
    for (int i = 0; i < 200; ++i) {
        MetricsEndpoint quick;
        std::string error;
        ASSERT_TRUE(quick.Start({"127.0.0.1", 0}, error)) << error;
        quick.Stop();
        EXPECT_FALSE(quick.serving());
    }
}

} // namespace
} // namespace velmora::monitor
