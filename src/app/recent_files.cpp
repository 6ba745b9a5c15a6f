#include "recent_files.h"

#include <algorithm>

namespace velmora::app {

namespace {
constexpr std::string_view kEllipsis = "...";
}

std::string AbbreviatePath(std::string_view path, size_t width) {
    if (path.size() <= width)
        return std::string(path);
    const size_t lastSlash = path.rfind('/');
    const std::string_view name =
        lastSlash == std::string_view::npos ? path : path.substr(lastSlash + 1);
    if (name.size() > width)
        return std::string(name.substr(0, width - kEllipsis.size())) + std::string(kEllipsis);

    // The root and first folder ("/home"), then "/...", then the longest tail that fits.
    const size_t firstEnd = path.find('/', 1);
    const std::string head(path.substr(0, firstEnd));
    std::string_view tail = path.substr(lastSlash); // "/name"
    const std::string prefix = head + "/" + std::string(kEllipsis);
    if (prefix.size() + tail.size() > width)
        return std::string(name);
    size_t start = lastSlash;
    while (start > firstEnd) {
        const size_t previous = path.rfind('/', start - 1);
        if (previous == std::string_view::npos || previous <= firstEnd)
            break;
        if (prefix.size() + (path.size() - previous) > width)
            break;
        start = previous;
    }
    return prefix + std::string(path.substr(start));
}

void RecentFileList::Add(const std::string& path) {
    if (path.empty())
        return;
    entries_.erase(std::remove(entries_.begin(), entries_.end(), path), entries_.end());
    entries_.insert(entries_.begin(), path);
    if (entries_.size() > kRecentFileCapacity)
        entries_.resize(kRecentFileCapacity);
}

void RecentFileList::Remove(size_t index) {
    if (index < entries_.size())
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

void RecentFileList::Assign(const std::vector<std::string>& paths) {
    entries_.clear();
    for (const std::string& p : paths)
        if (!p.empty() && entries_.size() < kRecentFileCapacity)
            entries_.push_back(p);
}

std::string RecentFileList::MenuText(size_t index) const {
    if (index >= entries_.size())
        return {};
    // Appended piece by piece: GCC 12 at -O3 warns falsely about "literal" + std::string
    // (-Wrestrict, GCC bug 105329).
    std::string text = "&";
    text += std::to_string(index + 1);
    text += ' ';
    text += AbbreviatePath(entries_[index]);
    return text;
}

} // namespace velmora::app
