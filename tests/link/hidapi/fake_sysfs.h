#pragma once
// A temporary folder laid out like the parts of sysfs that the hidraw backend reads.
#include "support/scratch_dir.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class FakeSysfs {
public:
    // Creates the folder; root() is empty when that failed. It goes with the object.
    FakeSysfs();
    FakeSysfs(const FakeSysfs&) = delete;
    FakeSysfs& operator=(const FakeSysfs&) = delete;

    const std::filesystem::path& root() const { return root_; }

    // Adds class/hidraw/<node> as a link to <root><devpath>, whose devpath ends in
    // ".../<HID device>/hidraw/<node>", and the HID device's report descriptor when given.
    void AddHidraw(const std::string& node, const std::string& devpath,
                   const std::optional<std::vector<uint8_t>>& descriptor);

private:
    velmora::testing::ScratchDir dir_{"velmora-sysfs"};
    std::filesystem::path root_;
};

// The devpath of a USB hidraw node: port path, interface, ids, HID instance and node number.
std::string UsbHidrawDevpath(const std::string& portPath, int interfaceNumber, uint16_t vendorId,
                             uint16_t productId, int instance, const std::string& node);
