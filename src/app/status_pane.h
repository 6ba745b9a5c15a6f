#pragma once
// The device status pane of the status bar: its text for a link state, and the change test
// that keeps the pane from being rewritten with the same text.
#include <string>

namespace velmora::app {

// "Meter:Connected<Connected>" while connected and answering, "...<Disconnected>" while
// connected to an instrument that stopped answering, "No device" with none selected and
// "Meter:Disconnected" otherwise.
std::string DeviceStatusText(bool connected, bool statusValid, int selectedIndex, int kind);

class StatusPaneText {
public:
    // Remembers the text and returns true when it differs from the one shown, letter case
    // ignored; the pane is rewritten only then.
    bool Update(const std::string& text);
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

} // namespace velmora::app
