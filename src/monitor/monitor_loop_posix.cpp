#include "monitor/monitor_loop.h"

#include "link/console_line_reader.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace velmora::monitor {

namespace {

// The write end of the pipe the stop signals write to; -1 when no loop catches them.
std::atomic<int> gSignalPipe{-1};

extern "C" void OnStopSignal(int) {
    const int saved = errno;
    const int fd = gSignalPipe.load();
    if (fd >= 0) {
        const char byte = 's';
        [[maybe_unused]] const ssize_t n = write(fd, &byte, 1);
    }
    errno = saved;
}

} // namespace

MonitorLoop::MonitorLoop(LinkClock& clock, int64_t intervalMs, std::function<void()> cycle)
    : clock_(clock), intervalMs_(std::max<int64_t>(intervalMs, 1)), cycle_(std::move(cycle)) {
    if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        wakePipe_[0] = wakePipe_[1] = -1;
}

MonitorLoop::~MonitorLoop() {
    if (gSignalPipe.load() == wakePipe_[1]) {
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        gSignalPipe.store(-1);
    }
    for (const int fd : wakePipe_) {
        if (fd >= 0)
            close(fd);
    }
}

void MonitorLoop::Watch(int fd, std::function<bool()> onReadable) {
    if (fd >= 0)
        watched_.push_back({fd, std::move(onReadable)});
}

void MonitorLoop::WatchInputLines(std::function<void(const std::string&)> onLine) {
    auto reader = std::make_shared<ConsoleLineReader>(
        STDIN_FILENO, [onLine = std::move(onLine)](std::vector<std::string> lines) {
            for (const std::string& line : lines)
                onLine(line);
        });
    Watch(reader->waitFd(), [reader] { return reader->ReadAvailable(); });
}

void MonitorLoop::Every(int64_t periodMs, std::function<void()> task) {
    everyMs_ = periodMs;
    every_ = std::move(task);
}

bool MonitorLoop::CatchStopSignals() {
    if (wakePipe_[1] < 0)
        return false;
    gSignalPipe.store(wakePipe_[1]);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}

void MonitorLoop::RequestStop() {
    if (wakePipe_[1] >= 0) {
        const char byte = 's';
        [[maybe_unused]] const ssize_t n = write(wakePipe_[1], &byte, 1);
    }
}

uint64_t MonitorLoop::Run() {
    uint64_t polls = 0;
    int64_t next = clock_.NowMs();
    int64_t nextTask = everyMs_ > 0 ? next + everyMs_ : INT64_MAX;
    bool stop = false;
    while (!stop) {
        cycle_();
        ++polls;
        next = NextPollSlot(next, clock_.NowMs(), intervalMs_);
        while (!stop) {
            int64_t now = clock_.NowMs();
            if (now >= nextTask) {
                every_();
                nextTask = now + everyMs_;
            }
            if (now >= next)
                break;
            std::vector<pollfd> fds;
            fds.push_back({wakePipe_[0], POLLIN, 0});
            for (const Watched& w : watched_)
                fds.push_back({w.fd, POLLIN, 0});
            const int64_t wait = std::min(next, nextTask) - now;
            const int ready = poll(fds.data(), fds.size(),
                                   static_cast<int>(std::clamp<int64_t>(wait, 0, 60'000)));
            if (ready < 0 && errno != EINTR)
                break;
            if (ready <= 0)
                continue;
            if (fds[0].revents != 0) {
                stop = true;
                break;
            }
            for (size_t i = 1; i < fds.size(); ++i) {
                if (fds[i].revents == 0)
                    continue;
                const int fd = fds[i].fd;
                auto it = std::find_if(watched_.begin(), watched_.end(),
                                       [&](const Watched& w) { return w.fd == fd; });
                if (it != watched_.end() && !it->onReadable())
                    watched_.erase(it);
            }
        }
    }
    return polls;
}

} // namespace velmora::monitor
