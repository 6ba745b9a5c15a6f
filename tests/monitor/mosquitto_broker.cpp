#include "mosquitto_broker.h"

#include <mosquitto.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace velmora::testing {

namespace {

bool CanConnect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

std::string UserName() {
    const passwd* pw = getpwuid(geteuid());
    return pw != nullptr ? pw->pw_name : "root";
}

// Runs a program; its standard output and error go to `output` when one is named.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& output = "") {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (!output.empty()) {
            const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (fd >= 0) {
                dup2(fd, STDOUT_FILENO);
                dup2(fd, STDERR_FILENO);
            }
        }
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

} // namespace

int FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}

bool RunProgram(const std::vector<std::string>& argv, const std::string& output) {
    const pid_t pid = Spawn(argv, output);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

bool MakeCertificateAuthority(const std::string& dir, const std::string& name) {
    return RunProgram({VELMORA_OPENSSL, "req", "-x509", "-newkey", "ec", "-pkeyopt",
                       "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                       "/CN=" + name, "-keyout", dir + "/" + name + ".key", "-out",
                       dir + "/" + name + ".pem"},
                      dir + "/openssl.log");
}

MosquittoBroker::MosquittoBroker(std::string dir) : dir_(std::move(dir)) {}

MosquittoBroker::~MosquittoBroker() {
    Stop();
}

void MosquittoBroker::RequirePassword(const std::string& user, const std::string& password) {
    passwordFile_ = dir_ + "/passwords";
    std::vector<std::string> argv{VELMORA_MOSQUITTO_PASSWD, "-b", passwordFile_, user, password};
    if (!std::ifstream(passwordFile_))
        argv.insert(argv.begin() + 1, "-c");
    RunProgram(argv);
}

bool MosquittoBroker::AddTlsListener() {
    const std::string ext = dir_ + "/server.ext";
    std::ofstream(ext) << "subjectAltName=IP:127.0.0.1\n";
    const std::string log = dir_ + "/openssl.log";
    if (!MakeCertificateAuthority(dir_, "ca") ||
        !RunProgram({VELMORA_OPENSSL, "req", "-newkey", "ec", "-pkeyopt",
                     "ec_paramgen_curve:prime256v1", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout",
                     dir_ + "/server.key", "-out", dir_ + "/server.csr"},
                    log) ||
        !RunProgram({VELMORA_OPENSSL, "x509", "-req", "-in", dir_ + "/server.csr", "-CA",
                     dir_ + "/ca.pem", "-CAkey", dir_ + "/ca.key", "-CAcreateserial", "-days", "2",
                     "-extfile", ext, "-out", dir_ + "/server.pem"},
                    log))
        return false;
    tlsPort_ = FreeLoopbackPort();
    return tlsPort_ != 0;
}

bool MosquittoBroker::Start(int port) {
    Stop();
    port_ = port != 0 ? port : FreeLoopbackPort();
    const std::string config = dir_ + "/mosquitto.conf";
    {
        std::ofstream out(config);
        out << "listener " << port_ << " 127.0.0.1\n"
            << "persistence false\n"
            // As root the broker would change to its own user, which cannot read this folder.
            << "user " << UserName() << "\n"
            << "log_dest file " << dir_ << "/mosquitto.log\n"
            << "log_type error\nlog_type warning\nlog_type notice\nlog_type information\n";
        if (tlsPort_ != 0)
            out << "listener " << tlsPort_ << " 127.0.0.1\n"
                << "cafile " << dir_ << "/ca.pem\ncertfile " << dir_ << "/server.pem\n"
                << "keyfile " << dir_ << "/server.key\n";
        if (passwordFile_.empty())
            out << "allow_anonymous true\n";
        else
            out << "allow_anonymous false\npassword_file " << passwordFile_ << "\n";
    }
    pid_ = Spawn({VELMORA_MOSQUITTO, "-c", config}, dir_ + "/mosquitto.log");
    if (pid_ <= 0)
        return false;
    for (int i = 0; i < 200; ++i) {
        if (CanConnect(port_))
            return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

void MosquittoBroker::Stop() {
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::string MosquittoBroker::Log() const {
    std::ifstream in(dir_ + "/mosquitto.log");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

MqttSubscriber::MqttSubscriber() {
    mosquitto_lib_init();
    mosq_ = mosquitto_new(nullptr, true, this);
    mosquitto_connect_callback_set(mosq_, &MqttSubscriber::OnConnect);
    mosquitto_message_callback_set(mosq_, &MqttSubscriber::OnMessage);
    mosquitto_reconnect_delay_set(mosq_, 1, 1, false);
}

MqttSubscriber::~MqttSubscriber() {
    mosquitto_disconnect(mosq_);
    mosquitto_loop_stop(mosq_, true);
    mosquitto_destroy(mosq_);
}

bool MqttSubscriber::Connect(int port) {
    if (mosquitto_connect(mosq_, "127.0.0.1", port, 10) != MOSQ_ERR_SUCCESS ||
        mosquitto_loop_start(mosq_) != MOSQ_ERR_SUCCESS)
        return false;
    return WaitFor([this] { return Connections() > 0; });
}

bool MqttSubscriber::Publish(const std::string& topic, const std::string& payload, bool retain) {
    return mosquitto_publish(mosq_, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                             payload.data(), 1, retain) == MOSQ_ERR_SUCCESS;
}

void MqttSubscriber::OnConnect(struct mosquitto* mosq, void* self, int rc) {
    if (rc != 0)
        return;
    mosquitto_subscribe(mosq, nullptr, "velmora/#", 1);
    mosquitto_subscribe(mosq, nullptr, "homeassistant/#", 1);
    auto* s = static_cast<MqttSubscriber*>(self);
    std::lock_guard<std::mutex> lock(s->mutex_);
    ++s->connections_;
    s->changed_.notify_all();
}

void MqttSubscriber::OnMessage(struct mosquitto*, void* self, const struct mosquitto_message* m) {
    auto* s = static_cast<MqttSubscriber*>(self);
    ReceivedMessage r{
        m->topic,
        std::string(static_cast<const char*>(m->payload), static_cast<size_t>(m->payloadlen)),
        m->retain};
    std::lock_guard<std::mutex> lock(s->mutex_);
    s->latest_[r.topic] = r.payload;
    s->messages_.push_back(std::move(r));
    s->changed_.notify_all();
}

bool MqttSubscriber::WaitFor(const std::function<bool()>& done, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        if (done())
            return true;
        std::unique_lock<std::mutex> lock(mutex_);
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // A short wait: a message may have come between the check and the lock.
        changed_.wait_for(lock, std::chrono::milliseconds(50));
    }
}

bool MqttSubscriber::WaitForPayload(const std::string& topic, const std::string& payload,
                                    int seconds) {
    return WaitFor([&] { return Latest(topic) == payload; }, seconds);
}

std::string MqttSubscriber::Latest(const std::string& topic) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = latest_.find(topic);
    return it == latest_.end() ? std::string() : it->second;
}

std::vector<ReceivedMessage> MqttSubscriber::Messages() {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

size_t MqttSubscriber::Count(const std::string& topic, size_t since) {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (size_t i = since; i < messages_.size(); ++i)
        n += messages_[i].topic == topic ? 1 : 0;
    return n;
}

size_t MqttSubscriber::Total() {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_.size();
}

int MqttSubscriber::Connections() {
    std::lock_guard<std::mutex> lock(mutex_);
    return connections_;
}

} // namespace velmora::testing
