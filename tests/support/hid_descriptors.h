#pragma once
// HID report descriptors for the tests of the hidraw backend: a builder of vendor collections
// of byte reports, and the instrument's own descriptor made with it.
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace velmora::testing {

using DescriptorBytes = std::vector<uint8_t>;

// The main item prefixes of a byte report: Input or Output.
constexpr uint8_t kInputItem = 0x81;
constexpr uint8_t kOutputItem = 0x91;

inline DescriptorBytes Concat(std::initializer_list<DescriptorBytes> parts) {
    DescriptorBytes all;
    for (const DescriptorBytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A vendor collection (usage page 0xFF00, usage 1, application) around the given items.
inline DescriptorBytes VendorCollection(const DescriptorBytes& items) {
    return Concat({{0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01}, items, {0xC0}});
}

// One report of count bytes: Report ID (when id > 0), Report Size 8, Report Count, Usage, and
// the main item (kInputItem or kOutputItem).
inline DescriptorBytes ByteReport(uint8_t id, uint8_t count, uint8_t mainPrefix) {
    const DescriptorBytes fields = {0x75, 0x08, 0x95, count, 0x09, 0x01, mainPrefix, 0x02};
    if (id == 0)
        return fields;
    return Concat({{0x85, id}, fields});
}

// The instrument's descriptor: output reports 1 to 4 and input reports 5 to 8, 63 bytes each,
// so a report is 64 bytes with its ID.
inline DescriptorBytes InstrumentReportDescriptor() {
    DescriptorBytes items;
    for (uint8_t id = 1; id <= 8; ++id) {
        const DescriptorBytes report = ByteReport(id, 0x3F, id <= 4 ? kOutputItem : kInputItem);
        items.insert(items.end(), report.begin(), report.end());
    }
    return VendorCollection(items);
}

} // namespace velmora::testing
