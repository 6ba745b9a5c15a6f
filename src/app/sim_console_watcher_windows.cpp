// Standard input read on a thread of its own: a console or a pipe on Windows cannot be watched
// by the GUI thread's event loop. Each chunk read is handed to the GUI thread, which applies the
// commands as on Linux.
#include "sim_console_watcher.h"

#include "link/sim/simulated_device_api.h"

#include <windows.h>

#include <io.h>
#include <pthread.h>

#include <array>
#include <mutex>
#include <thread>

namespace velmora::app {

namespace {
constexpr DWORD kReadChunk = 512;
} // namespace

struct SimConsoleWatcher::Reader {
    std::thread thread;
    // Cleared when the watcher goes; the thread then hands nothing more to it.
    std::mutex lock;
    SimConsoleWatcher* target = nullptr;

    void Run(HANDLE input) {
        std::array<char, kReadChunk> buffer{};
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(input, buffer.data(), kReadChunk, &got, nullptr) || got == 0)
                return; // end of input, a broken pipe, or the watcher cancelled the read
            std::string chunk(buffer.data(), got);
            const std::lock_guard<std::mutex> guard(lock);
            if (target == nullptr)
                return;
            SimConsoleWatcher* watcher = target;
            QMetaObject::invokeMethod(
                watcher, [watcher, chunk] { watcher->Feed(chunk); }, Qt::QueuedConnection);
        }
    }
};

SimConsoleWatcher::SimConsoleWatcher(sim::SimulatedDeviceApi& api, CMainFrame& frame, int fd)
    : api_(api), frame_(frame), reader_(std::make_unique<Reader>()) {
    // Instruments attached before the program started watching arrived unseen, as they would
    // on the platform's monitor.
    api_.TakeEvents();
    if (fd < 0)
        return;
    const auto input = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (input == INVALID_HANDLE_VALUE || input == nullptr)
        return;
    reader_->target = this;
    Reader* reader = reader_.get();
    reader_->thread = std::thread([reader, input] { reader->Run(input); });
}

SimConsoleWatcher::~SimConsoleWatcher() {
    if (!reader_->thread.joinable())
        return;
    {
        const std::lock_guard<std::mutex> guard(reader_->lock);
        reader_->target = nullptr;
    }
    // A read that waits for the operator is cancelled; where it cannot be, the thread is left to
    // end with the program, holding the reader, which it alone uses from now on.
    // The C++ thread is a winpthreads thread; its Windows handle is what the call takes.
    const auto handle = static_cast<HANDLE>(pthread_gethandle(reader_->thread.native_handle()));
    if (handle != nullptr && CancelSynchronousIo(handle)) {
        reader_->thread.join();
    } else {
        reader_->thread.detach();
        (void)reader_.release();
    }
}

} // namespace velmora::app
