#pragma once
// Under --simulate, reads simulation commands from standard input while the program runs
// ("unplug 1", "plug 1", "temp-high-limit 1 20", "status-code 1 0") and hands the resulting
// plug and unplug events to the link as the platform's device monitor would.
#include <QObject>
#include <memory>
#include <string>
#include <string_view>

namespace velmora {
class ConsoleLineReader;
}
namespace velmora::sim {
class SimulatedDeviceApi;
}

namespace velmora::app {

class CMainFrame;

class SimConsoleWatcher final : public QObject {
    Q_OBJECT
public:
    // Reads commands from `fd` as they arrive; -1 reads nothing (commands come through Feed).
    SimConsoleWatcher(sim::SimulatedDeviceApi& api, CMainFrame& frame, int fd = 0);
    ~SimConsoleWatcher() override;
    SimConsoleWatcher(const SimConsoleWatcher&) = delete;
    SimConsoleWatcher& operator=(const SimConsoleWatcher&) = delete;

    // Applies the complete lines of `chunk`; a partial last line waits for its end. A wrong
    // command is reported on standard error, kept in lastError() and changes nothing.
    void Feed(std::string_view chunk);
    const std::string& lastError() const { return lastError_; }

private:
    void ApplyLine(const std::string& line);

    sim::SimulatedDeviceApi& api_;
    CMainFrame& frame_;
    // Watched by a socket notifier on Linux; on Windows it reads on a thread of its own.
    std::unique_ptr<ConsoleLineReader> reader_;
    std::string lastError_;
};

} // namespace velmora::app
