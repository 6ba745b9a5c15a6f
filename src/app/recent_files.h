#pragma once
// The recent-file list of the File menu: up to eight paths, newest first, shown shortened.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::app {

constexpr size_t kRecentFileCapacity = 8;
constexpr size_t kRecentNameWidth = 30;

// The path shortened to at most `width` characters: whole when it fits, otherwise its first
// folder, "...", and as many trailing folders and the file name as fit; a file name that
// alone is too long is cut at the end with "...".
std::string AbbreviatePath(std::string_view path, size_t width = kRecentNameWidth);

class RecentFileList {
public:
    // Puts the path first, dropping an older entry of the same path and the oldest entry
    // beyond the capacity.
    void Add(const std::string& path);
    // Removes entry `index`; nothing for an index out of range.
    void Remove(size_t index);
    // Replaces the entries (as read from the settings), keeping the first eight non-empty.
    void Assign(const std::vector<std::string>& paths);

    const std::vector<std::string>& entries() const { return entries_; }
    size_t size() const { return entries_.size(); }
    // The menu text of entry `index`: "&1 " and the shortened path.
    std::string MenuText(size_t index) const;

private:
    std::vector<std::string> entries_;
};

} // namespace velmora::app
