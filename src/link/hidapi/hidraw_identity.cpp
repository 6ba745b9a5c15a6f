/*
 * Turns a hidraw devpath into an identity text by string work alone, without touching the file
 * system. The path is split into its folders and searched from the end for a HID device name; the
 * folder just before it must then read as a USB interface, which gives the port path,
 * configuration and interface number. Formatting is a separate step, so a caller can compare the
 * ids before it builds the text. A path of another shape gives an empty optional.
 */
#include "link/hidapi/hidraw_identity.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <vector>

namespace velmora {
namespace {

// Bus type of USB in the HID device name.
constexpr uint32_t kHidBusUsb = 0x0003;
// Room for ":if<interface>:<vendor>:<product>" with a ten-digit interface number.
constexpr size_t kIdentityTailSize = 32;

// The views point into the caller's path and are valid only as long as its characters are. Empty
// pieces are dropped: "/a//b/" gives "a" and "b".
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return parts;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsDecimal(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::optional<uint32_t> ParseNumber(std::string_view text, int base) {
    uint32_t value = 0;
    // from_chars stops at the first character it cannot use, so the end check is what rejects "1a"
    // in base 10. A value beyond 32 bits comes back as an error instead of wrapping.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "BBBB:VVVV:PPPP.IIII", every field four hex digits.
struct HidDeviceName {
    uint32_t bus;
    uint16_t vendorId;
    uint16_t productId;
};

std::optional<HidDeviceName> ParseHidDeviceName(std::string_view name) {
    constexpr size_t kLength = 19;
    // The length is tested first, which keeps the fixed index reads in range.
    if (name.size() != kLength || name[4] != ':' || name[9] != ':' || name[14] != '.')
        return std::nullopt;
    // This also covers the four instance digits after the dot, which are not parsed below.
    for (size_t i = 0; i < kLength; ++i)
        if (i != 4 && i != 9 && i != 14 && !IsHexDigit(name[i]))
            return std::nullopt;
    const auto bus = ParseNumber(name.substr(0, 4), 16);
    const auto vendor = ParseNumber(name.substr(5, 4), 16);
    const auto product = ParseNumber(name.substr(10, 4), 16);
    if (!bus || !vendor || !product)
        return std::nullopt;
    // Four hex digits give at most 0xFFFF, so the casts lose nothing.
    return HidDeviceName{*bus, static_cast<uint16_t>(*vendor), static_cast<uint16_t>(*product)};
}

// "<bus>-<port>[.<port>...]": the USB device's port path.
bool IsPortPath(std::string_view text) {
    const size_t dash = text.find('-');
    if (dash == std::string_view::npos || !IsDecimal(text.substr(0, dash)))
        return false;
    std::string_view ports = text.substr(dash + 1);
    while (true) {
        const size_t dot = ports.find('.');
        // Without a dot, substr(0, npos) takes the whole rest, so the last port is checked before
        // the loop returns. "1-1.4" checks "1" and then "4"; "1-1." fails on its empty last part.
        if (!IsDecimal(ports.substr(0, dot)))
            return false;
        if (dot == std::string_view::npos)
            return true;
        ports = ports.substr(dot + 1);
    }
}

} // namespace

std::optional<HidrawLocation> ParseHidrawDevpath(std::string_view devpath) {
    const std::vector<std::string_view> parts = SplitPath(devpath);
    // The HID device sits directly below its USB interface "<port path>:<config>.<interface>".
    for (size_t i = parts.size(); i-- > 1;) {
        // The index runs from the last part down to 1, so parts[i - 1] exists. The deepest HID
        // name decides: once one is found, a mismatch ends the search instead of trying a higher
        // folder.
        const auto hid = ParseHidDeviceName(parts[i]);
        if (!hid)
            continue;
        if (hid->bus != kHidBusUsb)
            return std::nullopt;
        const std::string_view interface = parts[i - 1];
        const size_t colon = interface.find(':');
        if (colon == std::string_view::npos)
            return std::nullopt;
        const std::string_view portPath = interface.substr(0, colon);
        const std::string_view configInterface = interface.substr(colon + 1);
        const size_t dot = configInterface.find('.');
        if (!IsPortPath(portPath) || dot == std::string_view::npos)
            return std::nullopt;
        const std::string_view configText = configInterface.substr(0, dot);
        const std::string_view interfaceText = configInterface.substr(dot + 1);
        if (!IsDecimal(configText) || !IsDecimal(interfaceText))
            return std::nullopt;
        // IsDecimal accepts digits of any length, so the conversion can still fail, for example on
        // 4294967296.
        const auto configuration = ParseNumber(configText, 10);
        const auto interfaceNumber = ParseNumber(interfaceText, 10);
        if (!configuration || !interfaceNumber)
            return std::nullopt;
        // The port path is copied because the view refers to the caller's devpath.
        return HidrawLocation{std::string(portPath), *configuration, *interfaceNumber,
                              hid->vendorId, hid->productId};
    }
    return std::nullopt;
}

std::string FormatDeviceIdentity(const HidrawLocation& location) {
    // The longest tail is 3 + 10 + 5 + 5 = 23 characters plus the terminator. The port path has no
    // such limit and is therefore joined as a string, outside this buffer.
    std::array<char, kIdentityTailSize> tail{};
    std::snprintf(tail.data(), tail.size(), ":if%u:%04x:%04x", location.interfaceNumber,
                  static_cast<unsigned>(location.vendorId),
                  static_cast<unsigned>(location.productId));
    return "usb:" + location.portPath + tail.data();
}

std::optional<std::string> DeviceIdentityFromDevpath(std::string_view devpath) {
    const auto location = ParseHidrawDevpath(devpath);
    if (!location)
        return std::nullopt;
    return FormatDeviceIdentity(*location);
}

} // namespace velmora
