#pragma once
// One instrument attached as /dev/hidraw0 on USB port 1-1, for the tests of the whole link on
// the hidapi backend: listed by the fake hidapi functions (which are reset first) and laid out
// in the fake sysfs with the given report descriptor (none: sysfs holds none).
#include "fake_hidapi.h"
#include "fake_sysfs.h"

#include "link/hid_device_api.h"

#include <cstdint>
#include <optional>
#include <vector>

inline void AttachOneFakeInstrument(FakeSysfs& sysfs,
                                    const std::optional<std::vector<uint8_t>>& descriptor) {
    using velmora::kInstrumentProductId;
    using velmora::kInstrumentVendorId;
    fake_hidapi::Reset();
    fake_hidapi::Fake().devices.push_back(
        {"/dev/hidraw0", kInstrumentVendorId, kInstrumentProductId, L"ZELQ4M Meter", false});
    sysfs.AddHidraw(
        "hidraw0",
        UsbHidrawDevpath("1-1", 0, kInstrumentVendorId, kInstrumentProductId, 1, "hidraw0"),
        descriptor);
}
