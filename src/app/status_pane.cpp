#include "status_pane.h"

#include "model/param_text.h"

#include <algorithm>
#include <cctype>

namespace velmora::app {

std::string DeviceStatusText(bool connected, bool statusValid, int selectedIndex, int kind) {
    const std::string name(ModelCaption(kind));
    if (connected)
        return name + ":Connected<" + (statusValid ? "Connected" : "Disconnected") + ">";
    if (selectedIndex == -1)
        return "No device";
    return name + ":Disconnected";
}

bool StatusPaneText::Update(const std::string& text) {
    const bool same = text.size() == text_.size() &&
                      std::equal(text.begin(), text.end(), text_.begin(), [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
    if (same)
        return false;
    text_ = text;
    return true;
}

} // namespace velmora::app
