#include "device_interface_name.h"

#include "link/hid_device_api.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace velmora::app {

namespace {

std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
    return upper;
}

} // namespace

bool NamesInstrumentInterface(std::string_view name) {
    char ids[32];
    std::snprintf(ids, sizeof ids, "VID_%04X&PID_%04X", static_cast<unsigned>(kInstrumentVendorId),
                  static_cast<unsigned>(kInstrumentProductId));
    const std::string upper = UpperAscii(name);
    const size_t at = upper.find(ids);
    if (at == std::string::npos)
        return false;
    // The ids end where the name's next part begins: PID_82CD1 is another product.
    const size_t end = at + std::char_traits<char>::length(ids);
    return end == upper.size() || upper[end] == '#' || upper[end] == '&' || upper[end] == '\\';
}

} // namespace velmora::app
