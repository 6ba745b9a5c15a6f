// Standard input watched by a socket notifier on the GUI thread.
#include "sim_console_watcher.h"

#include "link/sim/simulated_device_api.h"

#include <QSocketNotifier>

#include <array>
#include <unistd.h>

namespace velmora::app {

namespace {
constexpr size_t kReadChunk = 512;
} // namespace

struct SimConsoleWatcher::Reader {
    int fd = -1;
    QSocketNotifier* notifier = nullptr;
};

SimConsoleWatcher::SimConsoleWatcher(sim::SimulatedDeviceApi& api, CMainFrame& frame, int fd)
    : api_(api), frame_(frame), reader_(std::make_unique<Reader>()) {
    // Instruments attached before the program started watching arrived unseen, as they would
    // on the platform's monitor.
    api_.TakeEvents();
    if (fd < 0)
        return;
    reader_->fd = fd;
    reader_->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(reader_->notifier, &QSocketNotifier::activated, this, [this] {
        std::array<char, kReadChunk> buffer{};
        const ssize_t n = ::read(reader_->fd, buffer.data(), buffer.size());
        if (n <= 0) {
            // End of input (or no input at all): nothing more to watch.
            reader_->notifier->setEnabled(false);
            return;
        }
        Feed(std::string_view(buffer.data(), static_cast<size_t>(n)));
    });
}

SimConsoleWatcher::~SimConsoleWatcher() = default;

} // namespace velmora::app
