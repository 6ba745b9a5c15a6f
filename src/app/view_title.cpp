#include "view_title.h"

namespace velmora::app {

std::string RecordNameOfPath(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos)
        name = name.substr(0, dot);
    return std::string(name);
}

std::optional<std::string> ViewTitle(int activeViewIndex, bool viewExists, bool recordLoaded,
                                     std::string_view recordPath) {
    if ((activeViewIndex != kMeterViewIndex && activeViewIndex != kRecordViewIndex) || !viewExists)
        return std::nullopt;
    if (activeViewIndex == kMeterViewIndex)
        return std::string("Meter");
    if (!recordLoaded)
        return std::string("Record");
    return "Record[" + RecordNameOfPath(recordPath) + "]";
}

} // namespace velmora::app

namespace velmora::app {

bool IsRecordFileName(std::string_view name) {
    constexpr std::string_view kEnding = ".vrec";
    if (name.size() <= kEnding.size())
        return false;
    const std::string_view tail = name.substr(name.size() - kEnding.size());
    for (size_t i = 0; i < kEnding.size(); ++i) {
        const char c = tail[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != kEnding[i])
            return false;
    }
    return true;
}

std::string WithRecordExtension(std::string_view name) {
    std::string out(name);
    if (!IsRecordFileName(name))
        out += ".VRec";
    return out;
}

} // namespace velmora::app
