#include "monitor/monitor_loop.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace velmora::monitor {

// Lines of the standard input, read on a thread of their own (a console or a pipe cannot be
// waited on together with an event), handed to the loop between polls.
struct InputLines {
    std::mutex mutex;
    std::deque<std::string> lines;
    bool ended = false;
    HANDLE wake = nullptr; // the loop's event, owned by the loop while it lives
    std::function<void(const std::string&)> onLine;
};

namespace {

// Longest line of the standard input kept while its end has not arrived.
constexpr size_t kMaxInputLine = 256;

// The event of the loop that Ctrl+C, Ctrl+Break, the closing of the console or a shutdown ends.
std::atomic<HANDLE> gStopEvent{nullptr};
std::atomic<bool> gStopRequested{false};

BOOL WINAPI OnConsoleEvent(DWORD) {
    gStopRequested.store(true);
    const HANDLE event = gStopEvent.load();
    if (event == nullptr)
        return FALSE;
    SetEvent(event);
    return TRUE; // the loop ends, cleanly, after the poll in progress
}

void ReadInput(std::shared_ptr<InputLines> input) {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    std::string pending;
    char buffer[512];
    for (;;) {
        DWORD got = 0;
        if (in == nullptr || in == INVALID_HANDLE_VALUE ||
            !ReadFile(in, buffer, sizeof buffer, &got, nullptr) || got == 0)
            break;
        pending.append(buffer, got);
        const std::lock_guard<std::mutex> lock(input->mutex);
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            input->lines.push_back(std::move(line));
        }
        if (pending.size() > kMaxInputLine)
            pending.clear();
        if (input->wake != nullptr)
            SetEvent(input->wake);
    }
    const std::lock_guard<std::mutex> lock(input->mutex);
    input->ended = true;
}

} // namespace

MonitorLoop::MonitorLoop(LinkClock& clock, int64_t intervalMs, std::function<void()> cycle)
    : clock_(clock), intervalMs_(std::max<int64_t>(intervalMs, 1)), cycle_(std::move(cycle)),
      wakeEvent_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

MonitorLoop::~MonitorLoop() {
    if (gStopEvent.load() == wakeEvent_) {
        SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
        gStopEvent.store(nullptr);
    }
    if (input_) {
        // The reading thread may still wait for input; it finds no loop to wake.
        const std::lock_guard<std::mutex> lock(input_->mutex);
        input_->wake = nullptr;
    }
    if (wakeEvent_ != nullptr)
        CloseHandle(static_cast<HANDLE>(wakeEvent_));
}

void MonitorLoop::Watch(int, std::function<bool()>) {}

void MonitorLoop::WatchInputLines(std::function<void(const std::string&)> onLine) {
    if (input_ || wakeEvent_ == nullptr)
        return;
    input_ = std::make_shared<InputLines>();
    input_->wake = static_cast<HANDLE>(wakeEvent_);
    input_->onLine = std::move(onLine);
    std::thread(ReadInput, input_).detach();
}

void MonitorLoop::Every(int64_t periodMs, std::function<void()> task) {
    everyMs_ = periodMs;
    every_ = std::move(task);
}

bool MonitorLoop::CatchStopSignals() {
    if (wakeEvent_ == nullptr)
        return false;
    gStopRequested.store(false);
    gStopEvent.store(static_cast<HANDLE>(wakeEvent_));
    return SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != 0;
}

void MonitorLoop::RequestStop() {
    gStopRequested.store(true);
    if (wakeEvent_ != nullptr)
        SetEvent(static_cast<HANDLE>(wakeEvent_));
}

uint64_t MonitorLoop::Run() {
    uint64_t polls = 0;
    int64_t next = clock_.NowMs();
    int64_t nextTask = everyMs_ > 0 ? next + everyMs_ : INT64_MAX;
    bool stop = gStopRequested.load();
    while (!stop) {
        cycle_();
        ++polls;
        next = NextPollSlot(next, clock_.NowMs(), intervalMs_);
        while (!stop) {
            const int64_t now = clock_.NowMs();
            if (now >= nextTask) {
                every_();
                nextTask = now + everyMs_;
            }
            if (now >= next)
                break;
            const int64_t wait = std::clamp<int64_t>(std::min(next, nextTask) - now, 0, 60'000);
            WaitForSingleObject(static_cast<HANDLE>(wakeEvent_), static_cast<DWORD>(wait));
            if (gStopRequested.load()) {
                stop = true;
                break;
            }
            if (input_) {
                std::deque<std::string> lines;
                {
                    const std::lock_guard<std::mutex> lock(input_->mutex);
                    lines.swap(input_->lines);
                }
                for (const std::string& line : lines)
                    input_->onLine(line);
            }
        }
    }
    return polls;
}

} // namespace velmora::monitor
