#pragma once
// The simulator's command console: the lines typed into a program's standard input (or any
// input descriptor) while it runs, read as they arrive. On Linux the program's own loop waits
// until the descriptor is readable and then lets the reader read; on Windows, where a console or
// a pipe cannot be waited on together with the program's events, the reader reads on a thread
// of its own.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// A line longer than this is no command: it is dropped.
constexpr size_t kMaxConsoleLine = 256;

class ConsoleLineReader {
public:
    // Receives the complete lines of one read, without their line ends; on Windows it is called
    // on the reading thread.
    using LinesHandler = std::function<void(std::vector<std::string>)>;

    // Reads `fd`; -1 reads nothing (lines come only through Feed). On Windows the reading
    // thread starts here.
    ConsoleLineReader(int fd, LinesHandler onLines);
    // Windows: hands nothing more to onLines and cancels a read that waits for the operator;
    // where it cannot be cancelled, the thread is left to end with the program.
    ~ConsoleLineReader();
    ConsoleLineReader(const ConsoleLineReader&) = delete;
    ConsoleLineReader& operator=(const ConsoleLineReader&) = delete;

    // The descriptor the caller's loop waits on before calling ReadAvailable; -1 when there is
    // none to wait on (no input, or Windows, where the reader's thread does the waiting).
    int waitFd() const;
    // Reads what arrived on waitFd() and hands its complete lines to onLines; false at the end of
    // the input or when it cannot be read: nothing more will come.
    bool ReadAvailable();

    // Appends `chunk` to the partial line left before and hands the lines it completes to
    // onLines: LF ends a line, a CR before it is dropped, and a partial line that grows beyond
    // kMaxConsoleLine is dropped.
    void Feed(std::string_view chunk);

    // The platform's reading (defined in the platform's file).
    struct Platform;

private:
    LinesHandler onLines_;
    std::string pending_;
    std::unique_ptr<Platform> platform_;
};

} // namespace velmora
