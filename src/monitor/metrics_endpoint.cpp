#include "monitor/metrics_endpoint.h"

#include "monitor/listen_socket.h"
#include "monitor/metrics_landing_page.h"
#include "monitor/metrics_text.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <thread>
#include <vector>

namespace velmora::monitor {

namespace {

// An answer that the client does not take within this time is given up.
constexpr time_t kWriteTimeoutSeconds = 5;
// A thread without a connection for this long ends.
constexpr auto kIdleThreadLife = std::chrono::seconds(30);

// The task queue of the server: each connection gets a thread at once, up to a bound, so a
// few clients that hold their connection cannot keep a scrape waiting behind them (a fixed
// pool of N threads is held by N idle connections). Threads are made as connections come and
// end when none came for a while, so an endpoint scraped now and then keeps one or none.
class ConnectionThreads final : public httplib::TaskQueue {
public:
    explicit ConnectionThreads(size_t maxThreads) : maxThreads_(maxThreads) {}
    ~ConnectionThreads() override { shutdown(); }

    void enqueue(std::function<void()> fn) override {
        std::unique_lock<std::mutex> lock(mutex_);
        JoinEnded(lock);
        jobs_.push_back(std::move(fn));
        // Each waiting thread takes one connection; more connections than that get new ones.
        if (jobs_.size() > idle_ && threads_.size() < maxThreads_) {
            const size_t id = nextId_++;
            threads_.emplace(id, std::thread([this, id] { Work(id); }));
        }
        wake_.notify_one();
    }

    void shutdown() override {
        std::unique_lock<std::mutex> lock(mutex_);
        stopping_ = true;
        wake_.notify_all();
        std::map<size_t, std::thread> threads;
        threads.swap(threads_);
        lock.unlock();
        for (auto& [id, thread] : threads)
            thread.join();
        lock.lock();
        ended_.clear();
    }

private:
    void Work(size_t id) {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            if (jobs_.empty()) {
                ++idle_;
                const bool woken = wake_.wait_for(lock, kIdleThreadLife,
                                                  [this] { return stopping_ || !jobs_.empty(); });
                --idle_;
                if (!woken && jobs_.empty()) {
                    ended_.push_back(id); // joined by the next enqueue or by shutdown
                    return;
                }
            }
            if (jobs_.empty()) // stopping, with nothing left to do
                return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    // Joins the threads that ended for lack of work (they no longer touch the queue).
    void JoinEnded(std::unique_lock<std::mutex>& lock) {
        std::vector<std::thread> done;
        for (const size_t id : ended_) {
            auto it = threads_.find(id);
            if (it != threads_.end()) {
                done.push_back(std::move(it->second));
                threads_.erase(it);
            }
        }
        ended_.clear();
        if (done.empty())
            return;
        lock.unlock();
        for (std::thread& t : done)
            t.join();
        lock.lock();
    }

    const size_t maxThreads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::map<size_t, std::thread> threads_;
    std::vector<size_t> ended_;
    size_t idle_ = 0;
    size_t nextId_ = 0;
    bool stopping_ = false;
};

// The body of an error answer: the status and a hint where the page is.
std::string ErrorText(int status) {
    switch (status) {
    case 404:
        return "404 Not Found: the metrics are at /metrics\n";
    case 400:
        return "400 Bad Request\n";
    case 414:
        return "414 URI Too Long\n";
    default:
        return std::to_string(status) + "\n";
    }
}

} // namespace

MetricsEndpoint::MetricsEndpoint()
    : text_(std::make_shared<const std::string>()),
      landing_(std::make_shared<const std::string>(LandingPage({}))) {}

MetricsEndpoint::~MetricsEndpoint() {
    Stop();
}

void MetricsEndpoint::SetText(std::string text) {
    auto page = std::make_shared<const std::string>(std::move(text));
    const std::lock_guard<std::mutex> lock(mutex_);
    text_.swap(page);
}

void MetricsEndpoint::SetLandingPage(std::string html) {
    auto page = std::make_shared<const std::string>(std::move(html));
    const std::lock_guard<std::mutex> lock(mutex_);
    landing_.swap(page);
}

void MetricsEndpoint::SetInstruments(std::span<const InstrumentSnapshot> instruments) {
    SetText(MetricsText(instruments));
    SetLandingPage(LandingPage(instruments));
}

std::shared_ptr<const std::string> MetricsEndpoint::Text() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return text_;
}

std::shared_ptr<const std::string> MetricsEndpoint::LandingHtml() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return landing_;
}

bool MetricsEndpoint::Start(const ListenAddress& address, std::string& error) {
    Stop();
    auto server = std::make_unique<httplib::Server>();
    server->new_task_queue = [] { return new ConnectionThreads(kEndpointMaxThreads); };
    server->set_socket_options(
        [](socket_t socket) { ListeningSocketOptions(static_cast<std::intptr_t>(socket)); });
    // A client that sends nothing (or pauses within its request) is dropped after a second;
    // one answer per connection, so no connection holds a thread between scrapes.
    server->set_read_timeout(kEndpointClientTimeoutSeconds, 0);
    server->set_write_timeout(kWriteTimeoutSeconds, 0);
    server->set_keep_alive_timeout(kEndpointClientTimeoutSeconds);
    server->set_keep_alive_max_count(1);
    // A scrape is a GET without a body; nothing bigger is read.
    server->set_payload_max_length(8192);
    server->Get("/metrics", [this](const httplib::Request&, httplib::Response& response) {
        const std::shared_ptr<const std::string> page = Text();
        response.set_content(*page, kMetricsContentType);
        scrapes_.fetch_add(1);
    });
    server->Get("/", [this](const httplib::Request&, httplib::Response& response) {
        const std::shared_ptr<const std::string> page = LandingHtml();
        response.set_content(*page, kLandingPageContentType);
    });
    // The pages are only read: other methods are told which one to use.
    const auto notAllowed = [](const httplib::Request&, httplib::Response& response) {
        response.status = 405;
        response.set_header("Allow", "GET, HEAD");
        response.set_content("405 Method Not Allowed: the pages are read with GET\n",
                             "text/plain; charset=utf-8");
    };
    for (const char* path : {"/metrics", "/"}) {
        server->Post(path, notAllowed);
        server->Put(path, notAllowed);
        server->Patch(path, notAllowed);
        server->Delete(path, notAllowed);
        server->Options(path, notAllowed);
    }
    server->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.body.empty())
            response.set_content(ErrorText(response.status), "text/plain; charset=utf-8");
    });
    int port = address.port;
    if (port == 0)
        port = server->bind_to_any_port(address.host);
    else if (!server->bind_to_port(address.host, port))
        port = -1;
    if (port <= 0) {
        error = "cannot listen on " + address.ToString() + ": " + BindFailure(address);
        return false;
    }
    port_ = port;
    server_ = std::move(server);
    listenEnded_ = false;
    thread_ = std::thread([this, s = server_.get()] {
        s->listen_after_bind();
        listenEnded_ = true;
    });
    return true;
}

void MetricsEndpoint::Stop() {
    if (!thread_.joinable())
        return;
    // The server takes no notice of a stop that comes before its thread has begun to listen,
    // and that thread would then listen for ever: wait until it listens (or has ended).
    while (!server_->is_running() && !listenEnded_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server_->stop();
    thread_.join();
    server_.reset();
    port_ = 0;
}

} // namespace velmora::monitor
