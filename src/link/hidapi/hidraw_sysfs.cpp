/*
 * Resolves a hidraw device file to its folder under the sysfs root and reads its devpath or raw
 * report descriptor from there. Both lookups go through NodeEntry first, which checks the name and
 * follows the symbolic link to the real folder. No result is cached, so each call looks at the
 * tree as it is at that moment.
 */
#include "link/hidapi/hidraw_sysfs.h"

#include "link/hidapi/report_descriptor.h"

#include <fstream>
#include <system_error>

namespace velmora {
namespace {

constexpr std::string_view kDeviceFolder = "/dev/";
constexpr std::string_view kHidrawPrefix = "hidraw";

} // namespace

HidrawSysfs::HidrawSysfs(std::filesystem::path root) : root_(std::move(root)) {}

std::optional<std::filesystem::path> HidrawSysfs::NodeEntry(std::string_view nodePath) const {
    if (!nodePath.starts_with(kDeviceFolder))
        return std::nullopt;
    const std::string_view name = nodePath.substr(kDeviceFolder.size());
    // A further slash is refused so that the name stays a single entry of the class folder.
    if (!name.starts_with(kHidrawPrefix) || name.size() == kHidrawPrefix.size() ||
        name.find('/') != std::string_view::npos)
        return std::nullopt;
    std::error_code error;
    // canonical needs an existing target, so a node that has gone ends here as an error code, not
    // an exception.
    const std::filesystem::path entry =
        std::filesystem::canonical(root_ / "class" / "hidraw" / std::string(name), error);
    if (error)
        return std::nullopt;
    return entry;
}

std::optional<std::string> HidrawSysfs::Devpath(std::string_view nodePath) const {
    const auto entry = NodeEntry(nodePath);
    if (!entry)
        return std::nullopt;
    std::error_code error;
    // The entry is already canonical, so the root must be too; otherwise a root reached through a
    // link would not match as a prefix.
    const std::string root = std::filesystem::canonical(root_, error).string();
    const std::string full = entry->string();
    // The slash test stops the root "/sys" from matching "/system/x". That slash stays as the
    // first character of the result.
    if (error || !full.starts_with(root) || full.size() <= root.size() || full[root.size()] != '/')
        return std::nullopt;
    return full.substr(root.size());
}

std::optional<std::vector<uint8_t>> HidrawSysfs::ReportDescriptor(std::string_view nodePath) const {
    const auto entry = NodeEntry(nodePath);
    if (!entry)
        return std::nullopt;
    // <HID device>/hidraw/hidrawN: the descriptor belongs to the HID device two levels up.
    std::ifstream file(entry->parent_path().parent_path() / "report_descriptor", std::ios::binary);
    if (!file)
        return std::nullopt;
    // Read one byte more than the largest descriptor to notice one that is too long.
    std::vector<uint8_t> bytes(kMaxReportDescriptorSize + 1);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const auto count = static_cast<size_t>(file.gcount());
    // A descriptor shorter than the buffer sets the stream's fail state, which is the normal case,
    // so the byte count decides.
    if (count == 0 || count > kMaxReportDescriptorSize)
        return std::nullopt;
    bytes.resize(count);
    return bytes;
}

} // namespace velmora
