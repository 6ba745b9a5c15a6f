#include "terminal_ports.h"

#include "record_output.h"

#include <algorithm>
#include <istream>
#include <ostream>

namespace velmora::cli {

namespace {
constexpr int kBarWidth = 40;
// The link's note after every connect: worth a line only when the operator asks for detail.
constexpr const char* kConnectedText = "Connected to the device: OK";
} // namespace

TerminalPorts::TerminalPorts(const InstrumentOptions& options, std::istream& in, std::ostream& err,
                             bool errIsTerminal)
    : options_(options), in_(in), err_(err), errIsTerminal_(errIsTerminal) {}

void TerminalPorts::ShowMessage(MessageKind kind, const std::string& text) {
    if (kind == MessageKind::Information && text == kConnectedText && !options_.verbose)
        return;
    if (barShown_) {
        err_ << "\n";
        barShown_ = false;
    }
    if (kind == MessageKind::Warning) {
        ++warnings;
        err_ << "velmora-cli: " << text << "\n";
    } else {
        err_ << text << "\n";
    }
}

bool TerminalPorts::AskOkCancel(const std::string& text) {
    if (options_.yes)
        return true;
    err_ << text << " [y/N] " << std::flush;
    std::string answer;
    if (!std::getline(in_, answer))
        return false;
    return answer == "y" || answer == "Y" || answer == "yes" || answer == "ok" || answer == "OK";
}

int TerminalPorts::ChooseDevice(const std::vector<std::string>& names, int preselected) {
    if (options_.device == 0)
        return preselected;
    if (options_.device > static_cast<int>(names.size()))
        return -1;
    return options_.device - 1;
}

bool TerminalPorts::EditParameters(ParamBlock& block, int) {
    return editor ? editor(block) : false;
}

bool TerminalPorts::WriteRecording(int kind, RecordBuffer& raw, const std::string& path) {
    return WriteRecordOutput(kind, raw, path);
}

std::optional<std::string> TerminalPorts::AskSavePath(const std::string&) {
    if (options_.output.empty())
        return std::nullopt;
    return options_.output;
}

void TerminalPorts::SetLine(int index, std::string_view text) {
    if (index == 1)
        progressText_.assign(text);
}

void TerminalPorts::BeginWait(int range) {
    range_ = range;
    position_ = 0;
    drawnPercent_ = -1;
    startShown_ = false;
}

void TerminalPorts::SetPosition(int position) {
    position_ = position;
    // One redraw per percent keeps the terminal output small.
    const int percent = range_ > 0 ? std::clamp(position_, 0, range_) * 100 / range_ : 0;
    if (percent == drawnPercent_)
        return;
    drawnPercent_ = percent;
    if (errIsTerminal_) {
        DrawBar();
    } else if (!startShown_ && !progressText_.empty()) {
        // A log or a pipe gets one line at the start and one at the end, no redraws.
        DrawBar();
        err_ << "\n";
        barShown_ = false;
        startShown_ = true;
    }
}

void TerminalPorts::DrawBar() {
    const int filled = range_ > 0 ? std::clamp(position_, 0, range_) * kBarWidth / range_ : 0;
    err_ << (errIsTerminal_ ? "\r[" : "[") << std::string(static_cast<size_t>(filled), '#')
         << std::string(static_cast<size_t>(kBarWidth - filled), ' ') << "] " << progressText_
         << std::flush;
    barShown_ = true;
}

void TerminalPorts::MarkFinished() {
    if (barShown_ || startShown_)
        DrawBar(); // the final line
    if (barShown_)
        err_ << "\n";
    barShown_ = false;
    startShown_ = false;
}

} // namespace velmora::cli
