#pragma once
// Under --simulate, reads simulation commands from standard input while the program runs
// ("unplug 1", "plug 1", "temp-high-limit 1 20", "status-code 1 0") and hands the resulting
// plug and unplug events to the link as the platform's device monitor would.
#include <QObject>
#include <QSocketNotifier>
#include <string>

namespace velmora::sim {
class SimulatedDeviceApi;
}

namespace velmora::app {

class CMainFrame;

class SimConsoleWatcher final : public QObject {
    Q_OBJECT
public:
    SimConsoleWatcher(sim::SimulatedDeviceApi& api, CMainFrame& frame, int fd = 0);

private:
    void ReadAvailable();
    void ApplyLine(const std::string& line);

    sim::SimulatedDeviceApi& api_;
    CMainFrame& frame_;
    int fd_;
    QSocketNotifier notifier_;
    std::string pending_;
};

} // namespace velmora::app
