#include "fake_sysfs.h"

#include <array>
#include <cstdio>
#include <fstream>

FakeSysfs::FakeSysfs() : root_(dir_.path()) {
    if (root_.empty())
        return; // the fixture checks it
    std::filesystem::create_directories(root_ / "class" / "hidraw");
}

void FakeSysfs::AddHidraw(const std::string& node, const std::string& devpath,
                          const std::optional<std::vector<uint8_t>>& descriptor) {
    const std::filesystem::path entry = root_ / devpath.substr(1);
    std::filesystem::create_directories(entry);
    const std::filesystem::path link = root_ / "class" / "hidraw" / node;
    std::filesystem::remove(link);
    std::filesystem::create_directory_symlink(entry, link);
    if (descriptor) {
        std::ofstream file(entry.parent_path().parent_path() / "report_descriptor",
                           std::ios::binary);
        file.write(reinterpret_cast<const char*>(descriptor->data()),
                   static_cast<std::streamsize>(descriptor->size()));
    }
}

std::string UsbHidrawDevpath(const std::string& portPath, int interfaceNumber, uint16_t vendorId,
                             uint16_t productId, int instance, const std::string& node) {
    std::array<char, 64> hid{};
    std::snprintf(hid.data(), hid.size(), "0003:%04X:%04X.%04X", vendorId, productId, instance);
    const std::string bus = portPath.substr(0, portPath.find('-'));
    return "/devices/pci0000:00/0000:00:14.0/usb" + bus + "/" + portPath + "/" + portPath + ":1." +
           std::to_string(interfaceNumber) + "/" + hid.data() + "/hidraw/" + node;
}
