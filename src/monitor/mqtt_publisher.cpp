#include "mqtt_publisher.h"

#include <mosquitto.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace velmora::monitor {

namespace {

// How long a clean end waits for the broker to take the offline messages, then the DISCONNECT.
constexpr auto kFlushTimeout = std::chrono::seconds(2);
// How long one turn of the network loop may block; bounds how soon Stop is noticed.
constexpr int kLoopTimeoutMs = 200;

std::string BridgeKeyOf(const MqttOptions& o) {
    return TopicKey(o.bridgeName.empty() ? LocalHostName() : o.bridgeName);
}

void InitLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// Why a connection attempt or a session ended, in words.
std::string StatusText(int rc, int savedErrno) {
    switch (rc) {
    case MOSQ_ERR_ERRNO:
        return std::strerror(savedErrno);
    case MOSQ_ERR_KEEPALIVE:
        return "no answer within the keep-alive";
    case MOSQ_ERR_CONN_LOST:
        return "the connection was closed";
    case MOSQ_ERR_TLS:
    case MOSQ_ERR_TLS_HANDSHAKE:
        return "TLS failed (check the CA file and the broker's certificate and name)";
    case MOSQ_ERR_EAI:
    case MOSQ_ERR_LOOKUP:
        return "the host name was not found";
    default:
        return mosquitto_strerror(rc);
    }
}

} // namespace

MqttPublisher::MqttPublisher(MqttOptions options, LogFn log)
    : options_(std::move(options)), log_(std::move(log)),
      state_(BridgeKeyOf(options_),
             DiscoverySettings{options_.discoveryPrefix, options_.expireAfterSeconds}) {
    clientId_ = options_.clientId.empty()
                    ? "velmora-" + LocalHostName() + "-" + std::to_string(ProcessNumber())
                    : options_.clientId;
}

MqttPublisher::~MqttPublisher() {
    Stop();
    if (mosq_ != nullptr)
        mosquitto_destroy(mosq_);
}

int MqttPublisher::KeepAlive() const {
    return std::max(5, options_.keepAliveSeconds);
}

std::string MqttPublisher::BrokerText() const {
    const bool v6 = options_.host.find(':') != std::string::npos;
    return (v6 ? "[" + options_.host + "]" : options_.host) + ":" + std::to_string(options_.port);
}

std::string MqttPublisher::bridgeAvailabilityTopic() const {
    return BridgeAvailabilityTopic(state_.bridgeKey());
}

bool MqttPublisher::Start(std::string& error) {
    if (thread_.joinable() || mosq_ != nullptr) {
        error = "the MQTT publisher is already started";
        return false;
    }
    if (!CheckMqttOptions(options_, error))
        return false;
    InitLibrary();
    mosq_ = mosquitto_new(clientId_.c_str(), true, this);
    if (mosq_ == nullptr) {
        error = std::string("cannot set up the MQTT client: ") + std::strerror(errno);
        return false;
    }
    mosquitto_threaded_set(mosq_, true);
    mosquitto_connect_callback_set(mosq_, &MqttPublisher::OnConnect);
    mosquitto_publish_callback_set(mosq_, &MqttPublisher::OnPublish);
    mosquitto_message_callback_set(mosq_, &MqttPublisher::OnMessage);
    const MqttMessage will = state_.Will();
    int rc = mosquitto_will_set(mosq_, will.topic.c_str(), static_cast<int>(will.payload.size()),
                                will.payload.data(), will.qos, will.retain);
    if (rc == MOSQ_ERR_SUCCESS && !options_.cafile.empty())
        rc = mosquitto_tls_set(mosq_, options_.cafile.c_str(), nullptr, nullptr, nullptr, nullptr);
    if (rc != MOSQ_ERR_SUCCESS) {
        error = "cannot set up the MQTT client: " +
                (rc == MOSQ_ERR_NOT_SUPPORTED && !options_.cafile.empty()
                     ? std::string("TLS (--mqtt-cafile) is not available in this build")
                     : StatusText(rc, errno));
        mosquitto_destroy(mosq_);
        mosq_ = nullptr;
        return false;
    }
    stopping_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void MqttPublisher::Stop() {
    if (!thread_.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(waitMutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void MqttPublisher::Publish(const InstrumentSnapshot& snapshot) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::vector<MqttMessage> changes = state_.Update(snapshot);
    if (connected_)
        SendLocked(changes, nullptr);
}

void MqttPublisher::Offline(const InstrumentIdentity& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::vector<MqttMessage> changes = state_.Offline(id);
    if (connected_)
        SendLocked(changes, nullptr);
}

bool MqttPublisher::Connected() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connected_;
}

MqttPublisher::Counters MqttPublisher::counters() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return counters_;
}

void MqttPublisher::SendLocked(const std::vector<MqttMessage>& messages, std::set<int>* track) {
    for (const MqttMessage& m : messages) {
        int mid = 0;
        const int rc =
            mosquitto_publish(mosq_, &mid, m.topic.c_str(), static_cast<int>(m.payload.size()),
                              m.payload.data(), m.qos, m.retain);
        // A message the connection cannot take now is not kept: the next connection gets the
        // whole retained set again.
        if (rc != MOSQ_ERR_SUCCESS)
            continue;
        ++counters_.messagesSent;
        if (m.topic.size() > 6 && m.topic.compare(m.topic.size() - 6, 6, "/state") == 0)
            ++counters_.statesSent;
        if (track != nullptr && m.qos > 0)
            track->insert(mid);
    }
}

void MqttPublisher::OnConnect(struct mosquitto*, void* self, int rc) {
    auto* p = static_cast<MqttPublisher*>(self);
    p->connackArrived_ = true;
    p->connackCode_ = rc;
}

void MqttPublisher::OnPublish(struct mosquitto*, void* self, int mid) {
    static_cast<MqttPublisher*>(self)->unacknowledged_.erase(mid);
}

void MqttPublisher::OnMessage(struct mosquitto*, void* self,
                              const struct mosquitto_message* message) {
    auto* p = static_cast<MqttPublisher*>(self);
    if (message == nullptr || message->topic == nullptr || message->payloadlen < 0 ||
        static_cast<size_t>(message->payloadlen) > kMaxInboundPayload)
        return;
    const std::string_view topic(message->topic);
    const std::string_view payload(static_cast<const char*>(message->payload),
                                   message->payload == nullptr ? 0 : message->payloadlen);
    const std::string& prefix = p->options_.discoveryPrefix;
    if (topic == HomeAssistantStatusTopic(prefix)) {
        // A retained "online" is an old birth, not a restart: the connection's own
        // publication of everything has served it already.
        if (IsHomeAssistantOnline(payload) && !message->retain) {
            std::lock_guard<std::mutex> lock(p->mutex_);
            p->pacer_.Request();
        }
        return;
    }
    // Only what the broker held before this connection tells of an earlier run; the echo of
    // this run's own configs comes without the retain flag. Read without the lock, so the
    // poller never waits on a payload being parsed.
    if (!message->retain)
        return;
    const std::optional<std::string> earlier = OwnInstrumentAvailabilityTopic(
        topic, payload, prefix, BridgeAvailabilityTopic(p->state_.bridgeKey()));
    if (!earlier)
        return;
    std::lock_guard<std::mutex> lock(p->mutex_);
    if (p->polled_)
        p->ForgetEarlierLocked(*earlier);
    else
        p->earlierPending_.insert(*earlier);
}

void MqttPublisher::ForgetEarlierLocked(const std::string& availabilityTopic) {
    const std::vector<MqttMessage> offline = state_.ForgetEarlier(availabilityTopic);
    counters_.earlierOffline += offline.size();
    if (connected_)
        SendLocked(offline, nullptr);
}

void MqttPublisher::PollDone() {
    std::lock_guard<std::mutex> lock(mutex_);
    polled_ = true;
    // Without a connection they are dropped: the next one brings the retained configs again.
    if (connected_)
        for (const std::string& topic : earlierPending_)
            ForgetEarlierLocked(topic);
    earlierPending_.clear();
}

void MqttPublisher::Subscribe() {
    const std::string status = HomeAssistantStatusTopic(options_.discoveryPrefix);
    const std::string configs = DiscoveryConfigFilter(options_.discoveryPrefix);
    // A subscription that fails leaves the feature out for this connection; publishing goes on.
    mosquitto_subscribe(mosq_, nullptr, status.c_str(), 1);
    mosquitto_subscribe(mosq_, nullptr, configs.c_str(), 1);
}

void MqttPublisher::RediscoverIfDue() {
    const int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    std::lock_guard<std::mutex> lock(mutex_);
    if (!connected_ || !pacer_.Take(nowMs))
        return;
    ++counters_.rediscoveries;
    SendLocked(state_.All(), nullptr);
}

void MqttPublisher::Report(const std::string& problem) {
    // A broker that stays away is reported once, not at every attempt.
    if (problem == lastProblem_)
        return;
    lastProblem_ = problem;
    if (log_)
        log_(problem);
}

void MqttPublisher::WaitBeforeRetry(int seconds) {
    std::unique_lock<std::mutex> lock(waitMutex_);
    wake_.wait_for(lock, std::chrono::seconds(seconds), [this] { return stopping_.load(); });
}

void MqttPublisher::Run() {
    int delay = 1;
    while (!stopping_) {
        const uint64_t before = counters().connections;
        Session();
        if (stopping_)
            break;
        if (counters().connections != before)
            delay = 1;
        WaitBeforeRetry(delay);
        delay = std::min(delay * 2, std::max(1, options_.maxReconnectDelaySeconds));
    }
}

bool MqttPublisher::SetCredentials() {
    if (options_.user.empty())
        return true;
    std::string password = options_.password;
    if (!options_.passwordFile.empty()) {
        std::string error;
        if (!ReadMqttPasswordFile(options_.passwordFile, password, error)) {
            Report("MQTT: " + error + " (trying again)");
            return false;
        }
    }
    const int rc = mosquitto_username_pw_set(mosq_, options_.user.c_str(),
                                             password.empty() ? nullptr : password.c_str());
    std::fill(password.begin(), password.end(), '\0');
    if (rc != MOSQ_ERR_SUCCESS) {
        Report("MQTT: cannot use the MQTT user name: " + StatusText(rc, errno));
        return false;
    }
    return true;
}

int MqttPublisher::Session() {
    connackArrived_ = false;
    connackCode_ = 0;
    if (!SetCredentials())
        return MOSQ_ERR_AUTH;
    int rc = mosquitto_connect_async(mosq_, options_.host.c_str(), options_.port, KeepAlive());
    if (rc != MOSQ_ERR_SUCCESS) {
        Report("MQTT: cannot reach the broker at " + BrokerText() + ": " + StatusText(rc, errno) +
               " (trying again)");
        return rc;
    }
    bool accepted = false;
    while (!stopping_) {
        rc = mosquitto_loop(mosq_, kLoopTimeoutMs, 1);
        const int savedErrno = errno;
        if (connackArrived_ && connackCode_ != 0) {
            std::string why = mosquitto_connack_string(connackCode_);
            if (connackCode_ == 4 || connackCode_ == 5)
                why += " (check the MQTT user and password)";
            Report("MQTT: the broker at " + BrokerText() + " refused the connection: " + why);
            mosquitto_disconnect(mosq_);
            return MOSQ_ERR_CONN_REFUSED;
        }
        if (connackArrived_ && !accepted) {
            accepted = true;
            lastProblem_.clear();
            if (log_)
                log_("MQTT: connected to " + BrokerText());
            std::lock_guard<std::mutex> lock(mutex_);
            connected_ = true;
            ++counters_.connections;
            SendLocked(state_.All(), nullptr);
            Subscribe();
        }
        if (accepted)
            RediscoverIfDue();
        if (rc != MOSQ_ERR_SUCCESS) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                connected_ = false;
            }
            if (accepted)
                Report("MQTT: lost the connection to " + BrokerText() + ": " +
                       StatusText(rc, savedErrno) + " (reconnecting)");
            else if (rc == MOSQ_ERR_KEEPALIVE)
                // Connected, but CONNECT went unanswered for the keep-alive.
                Report("MQTT: the broker at " + BrokerText() +
                       " does not answer (is it an MQTT broker?)");
            else
                Report("MQTT: cannot reach the broker at " + BrokerText() + ": " +
                       StatusText(rc, savedErrno) + " (trying again)");
            mosquitto_disconnect(mosq_);
            return rc;
        }
    }
    EndSession();
    return MOSQ_ERR_SUCCESS;
}

void MqttPublisher::EndSession() {
    bool wasConnected = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wasConnected = connected_;
        if (connected_)
            SendLocked(state_.Shutdown(), &unacknowledged_);
        connected_ = false;
    }
    if (!wasConnected) {
        mosquitto_disconnect(mosq_);
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + kFlushTimeout;
    while (!unacknowledged_.empty() && std::chrono::steady_clock::now() < deadline)
        if (mosquitto_loop(mosq_, 50, 1) != MOSQ_ERR_SUCCESS)
            break;
    mosquitto_disconnect(mosq_);
    // Sends the DISCONNECT, after which the loop reports no connection.
    while (std::chrono::steady_clock::now() < deadline)
        if (mosquitto_loop(mosq_, 50, 1) != MOSQ_ERR_SUCCESS)
            break;
    if (log_)
        log_("MQTT: disconnected from " + BrokerText());
}

} // namespace velmora::monitor
