// The input read on a thread of its own: a console or a pipe on Windows cannot be waited on
// together with a program's events. The thread hands the lines of each read to the handler.
#include "link/console_line_reader.h"

#include <windows.h>

#include <io.h>
#include <pthread.h>

#include <array>
#include <mutex>
#include <thread>

namespace velmora {

namespace {
constexpr DWORD kReadChunk = 512;
} // namespace

struct ConsoleLineReader::Platform {
    std::thread thread;
    // Cleared when the reader goes; the thread then hands nothing more to it.
    std::mutex lock;
    ConsoleLineReader* target = nullptr;

    void Run(HANDLE input) {
        std::array<char, kReadChunk> buffer{};
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(input, buffer.data(), kReadChunk, &got, nullptr) || got == 0)
                return; // end of input, a broken pipe, or the reader cancelled the read
            const std::lock_guard<std::mutex> guard(lock);
            if (target == nullptr)
                return;
            target->Feed(std::string_view(buffer.data(), got));
        }
    }
};

ConsoleLineReader::ConsoleLineReader(int fd, LinesHandler onLines)
    : onLines_(std::move(onLines)), platform_(std::make_unique<Platform>()) {
    if (fd < 0)
        return;
    const auto input = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (input == INVALID_HANDLE_VALUE || input == nullptr)
        return;
    platform_->target = this;
    Platform* platform = platform_.get();
    platform_->thread = std::thread([platform, input] { platform->Run(input); });
}

ConsoleLineReader::~ConsoleLineReader() {
    if (!platform_->thread.joinable())
        return;
    {
        const std::lock_guard<std::mutex> guard(platform_->lock);
        platform_->target = nullptr;
    }
    // A read that waits for the operator is cancelled; where it cannot be, the thread is left to
    // end with the program, holding the platform part, which it alone uses from now on.
    // The C++ thread is a winpthreads thread; its Windows handle is what the call takes.
    const auto handle = static_cast<HANDLE>(pthread_gethandle(platform_->thread.native_handle()));
    if (handle != nullptr && CancelSynchronousIo(handle)) {
        platform_->thread.join();
    } else {
        platform_->thread.detach();
        (void)platform_.release();
    }
}

int ConsoleLineReader::waitFd() const {
    return -1;
}

bool ConsoleLineReader::ReadAvailable() {
    return false;
}

} // namespace velmora
