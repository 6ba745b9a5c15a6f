#include "monitor/influx_writer.h"

#include "report/influx_line.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace velmora::monitor {

namespace {

using report::MetricQuantity;
using Clock = std::chrono::steady_clock;

constexpr int kConnectTimeoutSeconds = 5;
constexpr int kTransferTimeoutSeconds = 15;
// The most of the server's own explanation a message quotes.
constexpr size_t kMaxReasonLength = 200;

void Set(report::InfluxFields& fields, MetricQuantity q, const std::optional<double>& value) {
    if (value)
        fields[static_cast<size_t>(q)] = report::ToMetricUnit(q, *value);
}

size_t LineCount(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The server's answer as one printable line, cut to a length a message can carry.
std::string ReasonText(const std::string& body) {
    std::string out;
    for (const char c : body) {
        if (out.size() >= kMaxReasonLength)
            break;
        const auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7F) ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// Why a request got no answer, in a few words.
std::string NoAnswerText(httplib::Error error) {
    switch (error) {
    case httplib::Error::Connection:
        return "the connection failed";
    case httplib::Error::ConnectionTimeout:
        return "the connection timed out";
    case httplib::Error::Read:
        return "no answer came";
    case httplib::Error::Write:
        return "the request could not be sent";
    default:
        return httplib::to_string(error);
    }
}

} // namespace

std::string InfluxLinesOf(std::span<const InstrumentSnapshot> snapshots) {
    std::string out;
    for (const InstrumentSnapshot& s : snapshots) {
        if (!s.up || !s.last || s.last->statusCode != 0)
            continue;
        const LiveReading& r = *s.last;
        report::InfluxFields fields;
        Set(fields, MetricQuantity::Temperature, r.temperature);
        Set(fields, MetricQuantity::Humidity, r.humidity);
        Set(fields, MetricQuantity::DewPoint, r.dewPoint);
        Set(fields, MetricQuantity::AirPressure, r.pressure);
        Set(fields, MetricQuantity::Co2, r.co2);
        report::AppendInfluxLine(out, s.id.serial, fields, r.time);
    }
    return out;
}

InfluxWriter::InfluxWriter(InfluxOptions options, Say say)
    : options_(std::move(options)), say_(std::move(say)) {}

InfluxWriter::~InfluxWriter() {
    Stop();
}

void InfluxWriter::Start() {
    if (!thread_.joinable())
        thread_ = std::thread([this] { Run(); });
}

void InfluxWriter::Write(std::string lines) {
    if (lines.empty())
        return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        pendingBytes_ += lines.size();
        pending_.push_back(std::move(lines));
        size_t dropped = 0;
        while (pendingBytes_ > kMaxInfluxPendingBytes && pending_.size() > 1) {
            pendingBytes_ -= pending_.front().size();
            dropped += LineCount(pending_.front());
            pending_.pop_front();
        }
        if (dropped > 0 && !dropping_) {
            dropping_ = true;
            say_("InfluxDB at " + options_.Describe() + ": more readings wait than are kept; " +
                 "the oldest are dropped until the server takes them again");
        }
    }
    wake_.notify_one();
}

void InfluxWriter::Stop() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (!thread_.joinable())
        return;
    thread_.join();
    size_t points = 0;
    for (const std::string& batch : pending_)
        points += LineCount(batch);
    if (points > 0)
        say_("InfluxDB at " + options_.Describe() + ": " + std::to_string(points) +
             " readings were not written");
    pending_.clear();
    pendingBytes_ = 0;
}

uint64_t InfluxWriter::accepted() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return accepted_;
}

InfluxWriter::Outcome InfluxWriter::Send(const std::string& body, std::string& why) {
    httplib::Client client(options_.host, options_.port);
    client.set_connection_timeout(kConnectTimeoutSeconds, 0);
    client.set_read_timeout(kTransferTimeoutSeconds, 0);
    client.set_write_timeout(kTransferTimeoutSeconds, 0);
    client.set_keep_alive(false);
    if (!options_.user.empty())
        client.set_basic_auth(options_.user, options_.password);
    const auto result = client.Post(options_.WritePath(), body, "text/plain; charset=utf-8");
    if (!result) {
        why = "cannot be reached (" + NoAnswerText(result.error()) + ")";
        return Outcome::Failed;
    }
    const int status = result->status;
    if (status >= 200 && status < 300)
        return Outcome::Written;
    why = "refuses the write (HTTP " + std::to_string(status);
    if (const std::string reason = ReasonText(result->body); !reason.empty())
        why += ": " + reason;
    why += ")";
    // A malformed write stays malformed; anything else (credentials, a database not created
    // yet, a server in trouble) may be mended while the monitor runs.
    return status == 400 ? Outcome::Rejected : Outcome::Failed;
}

void InfluxWriter::Run() {
    int64_t delayMs = kInfluxFirstRetryMs;
    Clock::time_point retryAt = Clock::now();
    bool failing = false;
    bool lastRound = false;
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        // Readings to write, then the end of a back-off. At the end, what the last polls
        // left is written once more unless the server is failing.
        wake_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
        if (!stopping_ && Clock::now() < retryAt)
            wake_.wait_until(lock, retryAt, [&] { return stopping_; });
        if (stopping_ && (failing || pending_.empty() || lastRound))
            return;
        lastRound = stopping_;
        // The oldest polls first, as many as one write carries (at least one).
        std::string body;
        size_t batches = 0;
        for (const std::string& batch : pending_) {
            if (batches > 0 && body.size() + batch.size() > kMaxInfluxWriteBytes)
                break;
            body += batch;
            ++batches;
        }
        lock.unlock();
        std::string why;
        const Outcome outcome = Send(body, why);
        lock.lock();
        if (outcome != Outcome::Failed) {
            for (size_t i = 0; i < batches && !pending_.empty(); ++i) {
                pendingBytes_ -= pending_.front().size();
                pending_.pop_front();
            }
        }
        const std::string where = "InfluxDB at " + options_.Describe() + " ";
        if (outcome == Outcome::Written) {
            ++accepted_;
            dropping_ = false;
            if (failing)
                say_(where + "takes the readings again");
            failing = false;
            delayMs = kInfluxFirstRetryMs;
            retryAt = Clock::now();
            continue;
        }
        if (outcome == Outcome::Rejected) {
            say_(where + why + "; " + std::to_string(LineCount(body)) +
                 " readings it cannot take are dropped");
            continue;
        }
        if (!failing)
            say_(where + why +
                 "; the readings are kept and the write is tried again, at "
                 "growing intervals up to every 2 minutes");
        failing = true;
        retryAt = Clock::now() + std::chrono::milliseconds(delayMs);
        delayMs = std::min(delayMs * 2, kInfluxMaxRetryMs);
    }
}

} // namespace velmora::monitor
