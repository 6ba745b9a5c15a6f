#include "fake_hidapi.h"

#include "support/scratch_dir.h"

#include <hidapi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

struct hid_device_ {
    std::string path;
};

namespace fake_hidapi {

State& Fake() {
    static State state;
    return state;
}

void Reset() {
    Fake() = State{};
    // The fake devices belong to this process alone: their instrument locks live in a folder
    // of its own, so that test processes running side by side never refuse each other.
    static const velmora::testing::ScratchDir locks("velmora-fake-locks");
    setenv("VELMORA_LOCK_DIR", locks.path().c_str(), 1);
}

} // namespace fake_hidapi

using fake_hidapi::Fake;

namespace {

char* CopyString(const std::string& text) {
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

wchar_t* CopyWide(const std::wstring& text) {
    wchar_t* copy = new wchar_t[text.size() + 1];
    std::wmemcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

} // namespace

extern "C" {

// Like hidapi: 0 for an id means any id.
hid_device_info* hid_enumerate(unsigned short vendor_id, unsigned short product_id) {
    Fake().enumerateCalls.emplace_back(vendor_id, product_id);
    hid_device_info* head = nullptr;
    hid_device_info** tail = &head;
    for (const auto& device : Fake().devices) {
        if ((vendor_id != 0 && device.vendorId != vendor_id) ||
            (product_id != 0 && device.productId != product_id))
            continue;
        auto* info = new hid_device_info{};
        info->path = CopyString(device.path);
        info->vendor_id = device.vendorId;
        info->product_id = device.productId;
        info->product_string = device.product ? CopyWide(*device.product) : nullptr;
        info->bus_type = HID_API_BUS_USB;
        *tail = info;
        tail = &info->next;
    }
    ++Fake().liveEnumerations;
    return head;
}

void hid_free_enumeration(hid_device_info* devs) {
    while (devs != nullptr) {
        hid_device_info* next = devs->next;
        delete[] devs->path;
        delete[] devs->product_string;
        delete devs;
        devs = next;
    }
    --Fake().liveEnumerations;
}

hid_device* hid_open_path(const char* path) {
    const auto& devices = Fake().devices;
    const auto found = std::find_if(devices.begin(), devices.end(),
                                    [&](const auto& device) { return device.path == path; });
    if (found == devices.end() || found->openFails)
        return nullptr;
    Fake().openedPaths.push_back(path);
    ++Fake().liveDevices;
    return new hid_device_{path};
}

void hid_close(hid_device* dev) {
    Fake().closedPaths.push_back(dev->path);
    --Fake().liveDevices;
    delete dev;
}

int hid_write(hid_device* dev, const unsigned char* data, size_t length) {
    Fake().writes.push_back({dev->path, std::vector<uint8_t>(data, data + length)});
    if (Fake().writeHandler)
        return Fake().writeHandler(data, length);
    if (Fake().writeResult == fake_hidapi::kWriteAll)
        return static_cast<int>(length);
    return Fake().writeResult;
}

int hid_get_input_report(hid_device* /*dev*/, unsigned char* data, size_t length) {
    Fake().inputRequestLengths.push_back(length);
    if (Fake().inputResult)
        return *Fake().inputResult;
    if (Fake().inputHandler)
        return Fake().inputHandler(data, length);
    const auto report = Fake().inputReports.find(data[0]);
    if (report == Fake().inputReports.end())
        return -1;
    const size_t count = std::min(report->second.size(), length - 1);
    if (count > 0) // an empty report has no bytes to copy (and may have no storage)
        std::memcpy(data + 1, report->second.data(), count);
    return static_cast<int>(count + 1);
}

int hid_get_product_string(hid_device* dev, wchar_t* string, size_t maxlen) {
    if (Fake().productStringFails)
        return -1;
    for (const auto& device : Fake().devices) {
        if (device.path == dev->path && device.product) {
            const size_t count = std::min(device.product->size(), maxlen - 1);
            std::wmemcpy(string, device.product->c_str(), count);
            string[count] = L'\0';
            return 0;
        }
    }
    return -1;
}

} // extern "C"
