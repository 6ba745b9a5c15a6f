#include "sim_console_watcher.h"

#include "main_frame.h"

#include "link/console_line_reader.h"
#include "link/sim/sim_console.h"
#include "link/sim/simulated_device_api.h"

#include <QSocketNotifier>

#include <iostream>

namespace velmora::app {

SimConsoleWatcher::SimConsoleWatcher(sim::SimulatedDeviceApi& api, CMainFrame& frame, int fd)
    : api_(api), frame_(frame) {
    // Instruments attached before the program started watching arrived unseen, as they would
    // on the platform's monitor.
    api_.TakeEvents();
    // Lines read on the GUI thread are applied at once; those of the reading thread (Windows)
    // are handed to the GUI thread.
    reader_ = std::make_unique<ConsoleLineReader>(fd, [this](std::vector<std::string> lines) {
        QMetaObject::invokeMethod(
            this,
            [this, lines] {
                for (const std::string& line : lines)
                    ApplyLine(line);
            },
            Qt::AutoConnection);
    });
    if (reader_->waitFd() < 0)
        return;
    auto* notifier = new QSocketNotifier(reader_->waitFd(), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
        // End of input (or no input at all): nothing more to watch.
        if (!reader_->ReadAvailable())
            notifier->setEnabled(false);
    });
}

SimConsoleWatcher::~SimConsoleWatcher() = default;

void SimConsoleWatcher::Feed(std::string_view chunk) {
    reader_->Feed(chunk);
}

void SimConsoleWatcher::ApplyLine(const std::string& line) {
    std::string error;
    if (!sim::ApplyConsoleCommand(api_, line, error)) {
        std::cerr << "velmora: simulation: " << error << "\n";
        lastError_ = error;
    }
    for (const DeviceEvent& event : api_.TakeEvents())
        frame_.link().OnDeviceChange(event);
    frame_.UpdateCommandUi();
}

} // namespace velmora::app
