#include "monitor/monitor_loop.h"

#include "link/console_line_reader.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

namespace velmora::monitor {

// Lines of the standard input, read on the reader's thread (a console or a pipe cannot be
// waited on together with an event), handed to the loop between polls.
struct InputLines {
    std::mutex mutex;
    std::deque<std::string> lines;
    HANDLE wake = nullptr; // the loop's event, owned by the loop while it lives
    std::function<void(const std::string&)> onLine;
    std::unique_ptr<ConsoleLineReader> reader;
};

namespace {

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
        // A read that still waits for input is cancelled; the loop is not woken any more.
        input_->reader.reset();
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
    InputLines* input = input_.get();
    input_->reader =
        std::make_unique<ConsoleLineReader>(0, [input](std::vector<std::string> lines) {
            const std::lock_guard<std::mutex> lock(input->mutex);
            for (std::string& line : lines)
                input->lines.push_back(std::move(line));
            SetEvent(input->wake);
        });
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
