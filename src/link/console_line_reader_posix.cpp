// The descriptor is read when the program's loop has seen it readable: one read, which does not
// wait.
#include "link/console_line_reader.h"

#include <array>
#include <unistd.h>

namespace velmora {

namespace {
constexpr size_t kReadChunk = 512;
} // namespace

struct ConsoleLineReader::Platform {
    int fd = -1;
};

ConsoleLineReader::ConsoleLineReader(int fd, LinesHandler onLines)
    : onLines_(std::move(onLines)), platform_(std::make_unique<Platform>()) {
    platform_->fd = fd;
}

ConsoleLineReader::~ConsoleLineReader() = default;

int ConsoleLineReader::waitFd() const {
    return platform_->fd;
}

bool ConsoleLineReader::ReadAvailable() {
    if (platform_->fd < 0)
        return false;
    std::array<char, kReadChunk> buffer{};
    const ssize_t n = ::read(platform_->fd, buffer.data(), buffer.size());
    if (n <= 0)
        return false; // end of input (or no input at all)
    Feed(std::string_view(buffer.data(), static_cast<size_t>(n)));
    return true;
}

} // namespace velmora
