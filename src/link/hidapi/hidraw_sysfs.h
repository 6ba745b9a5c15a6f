#pragma once
// Where the hidraw backend looks up what hidapi does not tell: the sysfs entry of a hidraw
// node, its devpath (for the device identity) and its HID report descriptor. The root is "/sys"
// on a running system; tests give a folder laid out the same way.
//
// Layout relied on, as the kernel provides it:
//   <root>/class/hidraw/hidrawN  -> symbolic link to <root><devpath>
//   <devpath> = .../<USB interface>/<HID device>/hidraw/hidrawN
//   <root>/.../<HID device>/report_descriptor  the raw report descriptor
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

inline constexpr const char* kSysfsRoot = "/sys";

class HidrawSysfs {
public:
    explicit HidrawSysfs(std::filesystem::path root = kSysfsRoot);

    // The devpath ("/devices/...", relative to the root) of the hidraw node that hidapi names
    // by its device file, e.g. "/dev/hidraw3". No result for other names or a missing entry.
    std::optional<std::string> Devpath(std::string_view nodePath) const;

    // The report descriptor of the HID device above that hidraw node (at most
    // kMaxReportDescriptorSize bytes); no result when it cannot be read.
    std::optional<std::vector<uint8_t>> ReportDescriptor(std::string_view nodePath) const;

private:
    std::optional<std::filesystem::path> NodeEntry(std::string_view nodePath) const;

    std::filesystem::path root_;
};

} // namespace velmora
