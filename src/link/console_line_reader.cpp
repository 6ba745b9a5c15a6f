#include "link/console_line_reader.h"

namespace velmora {

void ConsoleLineReader::Feed(std::string_view chunk) {
    pending_.append(chunk);
    std::vector<std::string> lines;
    for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    if (pending_.size() > kMaxConsoleLine)
        pending_.clear();
    if (!lines.empty())
        onLines_(std::move(lines));
}

} // namespace velmora
