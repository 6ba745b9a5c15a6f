#include "monitor/metrics_endpoint.h"

#include "monitor/listen_socket.h"
#include "monitor/metrics_text.h"

#include <httplib.h>

namespace velmora::monitor {

namespace {

constexpr time_t kClientTimeoutSeconds = 5;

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

MetricsEndpoint::MetricsEndpoint() : text_(std::make_shared<const std::string>()) {}

MetricsEndpoint::~MetricsEndpoint() {
    Stop();
}

void MetricsEndpoint::SetText(std::string text) {
    auto page = std::make_shared<const std::string>(std::move(text));
    const std::lock_guard<std::mutex> lock(mutex_);
    text_.swap(page);
}

std::shared_ptr<const std::string> MetricsEndpoint::Text() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return text_;
}

bool MetricsEndpoint::Start(const ListenAddress& address, std::string& error) {
    Stop();
    auto server = std::make_unique<httplib::Server>();
    server->new_task_queue = [] { return new httplib::ThreadPool(kEndpointThreads); };
    server->set_socket_options([](socket_t socket) {
        ListeningSocketOptions(static_cast<std::intptr_t>(socket));
    });
    server->set_read_timeout(kClientTimeoutSeconds, 0);
    server->set_write_timeout(kClientTimeoutSeconds, 0);
    server->set_keep_alive_timeout(kClientTimeoutSeconds);
    // A scrape is a GET without a body; nothing bigger is read.
    server->set_payload_max_length(8192);
    server->Get("/metrics", [this](const httplib::Request&, httplib::Response& response) {
        const std::shared_ptr<const std::string> page = Text();
        response.set_content(*page, kMetricsContentType);
        scrapes_.fetch_add(1);
    });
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
    thread_ = std::thread([s = server_.get()] { s->listen_after_bind(); });
    return true;
}

void MetricsEndpoint::Stop() {
    if (!thread_.joinable())
        return;
    server_->stop();
    thread_.join();
    server_.reset();
    port_ = 0;
}

} // namespace velmora::monitor
