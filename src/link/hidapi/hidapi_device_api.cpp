/*
 * Carries out the link's device operations through hidapi, adding from sysfs what hidapi does not
 * supply here: an identity that outlasts the node name, and the report lengths. Calls that take an
 * index enumerate the devices again and pick by position, while calls that take a handle go
 * through Find into a fixed table of open devices. Open joins the two: it resolves an index to a
 * node path, opens it and fills a free slot whose number becomes the handle. Close empties the
 * slot, so that number can be given out again.
 */
#include "link/hidapi/hidapi_device_api.h"

#include "link/hidapi/hidraw_identity.h"
#include "link/hidapi/narrow_text.h"
#include "link/hidapi/report_descriptor.h"

#include <hidapi.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace velmora {
namespace {

// A matching device as one enumeration saw it.
struct EnumeratedDevice {
    std::string nodePath;               // hidapi's path, e.g. "/dev/hidraw3"
    std::optional<std::string> product; // narrowed product string, none when hidapi had none
};

// Collects the matching devices in hidapi's order, which is what gives an index its meaning. The
// strings are copied into the result because hidapi's list, and the text it points to, is freed
// before returning.
std::vector<EnumeratedDevice> EnumerateMatching(uint16_t vid, uint16_t pid) {
    std::vector<EnumeratedDevice> found;
    hid_device_info* list = hid_enumerate(vid, pid);
    for (const hid_device_info* info = list; info != nullptr; info = info->next) {
        // hid_enumerate treats 0 as "any"; the device interface wants exactly these ids.
        if (info->vendor_id != vid || info->product_id != pid || info->path == nullptr)
            continue;
        EnumeratedDevice device;
        device.nodePath = info->path;
        // A device without a product string is still listed, since dropping it would shift the
        // indices of those after it.
        if (info->product_string != nullptr)
            device.product = NarrowWideText(info->product_string);
        found.push_back(std::move(device));
    }
    hid_free_enumeration(list);
    return found;
}

// Copies text with its terminator into a caller's buffer.
HidStatus CopyText(std::string_view text, char* buffer, size_t bufferSize) {
    // The terminator needs its own byte: a 260-byte buffer takes at most 259 characters. Longer
    // text is refused rather than cut, because a shortened path would no longer match the same
    // device.
    if (buffer == nullptr || bufferSize < text.size() + 1) {
        // Leaves an empty string behind, so a caller that ignores the status does not read old
        // buffer contents.
        if (buffer != nullptr && bufferSize > 0)
            buffer[0] = '\0';
        return kHidBufferTooSmall;
    }
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return kHidSuccess;
}

} // namespace

HidapiDeviceApi::HidapiDeviceApi() : HidapiDeviceApi(std::filesystem::path(kSysfsRoot)) {}

HidapiDeviceApi::HidapiDeviceApi(std::filesystem::path sysfsRoot) : sysfs_(std::move(sysfsRoot)) {}

HidapiDeviceApi::~HidapiDeviceApi() {
    // Every slot number is passed, open or not, because Close does nothing for a free one.
    for (size_t i = 0; i < devices_.size(); ++i)
        Close(static_cast<HidHandle>(i));
}

// Maps a handle to its slot, or to null when it is out of range or the slot is free. A null device
// pointer is the only mark of a free slot, so the other methods rely on this check before they
// touch hidapi.
HidapiDeviceApi::OpenDevice* HidapiDeviceApi::Find(HidHandle handle) {
    if (handle < 0 || static_cast<size_t>(handle) >= devices_.size())
        return nullptr;
    OpenDevice& device = devices_[static_cast<size_t>(handle)];
    return device.device != nullptr ? &device : nullptr;
}

const HidapiDeviceApi::OpenDevice* HidapiDeviceApi::Find(HidHandle handle) const {
    // Casting const away is sound here because the other overload only looks the slot up and
    // changes nothing.
    return const_cast<HidapiDeviceApi*>(this)->Find(handle);
}

int HidapiDeviceApi::GetNumHidDevices(uint16_t vid, uint16_t pid) {
    return static_cast<int>(EnumerateMatching(vid, pid).size());
}

HidStatus HidapiDeviceApi::GetHidString(int index, uint16_t vid, uint16_t pid, int stringType,
                                        char* buffer, size_t bufferSize) {
    // The index is applied to a new enumeration, so one obtained before a device came or went may
    // now be out of range or name another device.
    const std::vector<EnumeratedDevice> devices = EnumerateMatching(vid, pid);
    if (index < 0 || static_cast<size_t>(index) >= devices.size())
        return kHidInvalidIndex;
    const EnumeratedDevice& device = devices[static_cast<size_t>(index)];
    if (stringType == kHidProductString) {
        if (!device.product)
            return kHidUnknownFailure;
        return CopyText(*device.product, buffer, bufferSize);
    }
    if (stringType == kHidPathString) {
        // The identity takes two steps, node path to sysfs path to identity, and either may fail.
        // The node path is not handed out instead, as it can change on a re-plug.
        const auto devpath = sysfs_.Devpath(device.nodePath);
        const auto identity = devpath ? DeviceIdentityFromDevpath(*devpath) : std::nullopt;
        if (!identity)
            return kHidUnknownFailure;
        return CopyText(*identity, buffer, bufferSize);
    }
    return kHidUnknownFailure;
}

HidStatus HidapiDeviceApi::Open(HidHandle* handle, int index, uint16_t vid, uint16_t pid,
                                int /*numInputBuffers*/) {
    if (handle == nullptr)
        return kHidUnknownFailure;
    const std::vector<EnumeratedDevice> devices = EnumerateMatching(vid, pid);
    if (index < 0 || static_cast<size_t>(index) >= devices.size())
        return kHidInvalidIndex;
    const std::string& nodePath = devices[static_cast<size_t>(index)].nodePath;

    // Takes the lowest free slot: with 0 and 2 in use, the new handle is 1.
    size_t slot = 0;
    while (slot < devices_.size() && devices_[slot].device != nullptr)
        ++slot;
    // A full table is detected before the device is opened, so this exit has nothing to close.
    if (slot == devices_.size())
        return kHidUnknownFailure;

    hid_device* device = hid_open_path(nodePath.c_str());
    if (device == nullptr)
        return kHidDeviceNotFound;

    // The entry is built aside and stored only when complete; until then the slot stays free and
    // *handle is untouched.
    OpenDevice opened;
    opened.device = device;
    // A missing identity does not fail the open. It stays empty, and GetString then reports a
    // failure for the path string.
    if (const auto devpath = sysfs_.Devpath(nodePath))
        opened.identity = DeviceIdentityFromDevpath(*devpath).value_or(std::string());
    const auto descriptor = sysfs_.ReportDescriptor(nodePath);
    // Zero lengths when the descriptor cannot be read or parsed. A plain struct rather than the
    // optional itself, which GCC 12 at -Os takes for possibly uninitialised.
    const ReportLengths lengths =
        descriptor ? ParseReportLengths(*descriptor).value_or(ReportLengths{}) : ReportLengths{};
    // A length of 0 keeps the fallback of 65 and leaves inputLengthKnown false, which later makes
    // GetInputReportControl accept a shorter reply.
    if (lengths.input > 0) {
        opened.inputLength = lengths.input;
        opened.inputLengthKnown = true;
    }
    if (lengths.output > 0)
        opened.outputLength = lengths.output;

    devices_[slot] = std::move(opened);
    *handle = static_cast<HidHandle>(slot);
    return kHidSuccess;
}

HidStatus HidapiDeviceApi::GetString(HidHandle handle, int stringType, char* buffer,
                                     size_t bufferSize) {
    OpenDevice* device = Find(handle);
    if (device == nullptr)
        return kHidNotOpened;
    if (stringType == kHidPathString) {
        if (device->identity.empty())
            return kHidUnknownFailure;
        return CopyText(device->identity, buffer, bufferSize);
    }
    if (stringType == kHidProductString) {
        std::array<wchar_t, kHidStringBufferSize> wide{};
        if (hid_get_product_string(device->device, wide.data(), wide.size()) != 0)
            return kHidUnknownFailure;
        // Ends the text by force, in case a product string filled the whole array and left no room
        // for a terminator.
        wide.back() = L'\0';
        return CopyText(NarrowWideText(wide.data()), buffer, bufferSize);
    }
    return kHidUnknownFailure;
}

void HidapiDeviceApi::SetTimeouts(HidHandle handle, unsigned getReportTimeoutMs,
                                  unsigned setReportTimeoutMs) {
    OpenDevice* device = Find(handle);
    if (device == nullptr)
        return;
    device->getReportTimeoutMs = getReportTimeoutMs;
    device->setReportTimeoutMs = setReportTimeoutMs;
}

bool HidapiDeviceApi::GetTimeouts(HidHandle handle, unsigned* getReportTimeoutMs,
                                  unsigned* setReportTimeoutMs) const {
    const OpenDevice* device = Find(handle);
    if (device == nullptr)
        return false;
    // Either pointer may be null when the caller wants just one of the values.
    if (getReportTimeoutMs != nullptr)
        *getReportTimeoutMs = device->getReportTimeoutMs;
    if (setReportTimeoutMs != nullptr)
        *setReportTimeoutMs = device->setReportTimeoutMs;
    return true;
}

bool HidapiDeviceApi::IsOpened(HidHandle handle) {
    return Find(handle) != nullptr;
}

size_t HidapiDeviceApi::GetInputReportBufferLength(HidHandle handle) {
    const OpenDevice* device = Find(handle);
    // 0 stands for a handle that is not open; an open device has a nonzero length, from its
    // descriptor or the fallback.
    return device != nullptr ? device->inputLength : 0;
}

size_t HidapiDeviceApi::GetOutputReportBufferLength(HidHandle handle) {
    const OpenDevice* device = Find(handle);
    return device != nullptr ? device->outputLength : 0;
}

HidStatus HidapiDeviceApi::SetOutputReportInterrupt(HidHandle handle, const uint8_t* buffer,
                                                    size_t length) {
    OpenDevice* device = Find(handle);
    if (device == nullptr)
        return kHidNotOpened;
    if (buffer == nullptr || length == 0)
        return kHidBufferTooSmall;
    // Byte 0 of the buffer is the report ID and is included in the count hidapi returns, so the
    // result is compared with length as it is.
    const int written = hid_write(device->device, buffer, length);
    // A short write sent a truncated report: as much a failure as an error.
    if (written < 0 || static_cast<size_t>(written) != length)
        return kHidTransferFailed;
    return kHidSuccess;
}

HidStatus HidapiDeviceApi::GetInputReportControl(HidHandle handle, uint8_t* buffer, size_t length) {
    OpenDevice* device = Find(handle);
    if (device == nullptr)
        return kHidNotOpened;
    if (buffer == nullptr || length == 0)
        return kHidBufferTooSmall;
    // The report ID preset in buffer[0] selects the report; hidapi leaves it in place and puts
    // the report's data after it, returning the byte count including the ID byte.
    const int read = hid_get_input_report(device->device, buffer, length);
    if (read <= 0)
        return kHidTransferFailed;
    // A short reply is a failed transfer: the bytes that never came must not read as data.
    // With a length from the descriptor the whole report must come; without one, at least the
    // bytes that every reply of the protocol carries.
    const size_t required =
        device->inputLengthKnown ? length : std::min(length, kProtocolInputReportLength);
    // With the fallback, a 65-byte request passes once min(65, kProtocolInputReportLength) bytes
    // have arrived, and bytes beyond those received are not checked here.
    if (static_cast<size_t>(read) < required)
        return kHidTransferFailed;
    return kHidSuccess;
}

void HidapiDeviceApi::Close(HidHandle handle) {
    OpenDevice* device = Find(handle);
    // Makes a second Close of the same handle harmless while its slot is still free.
    if (device == nullptr)
        return;
    // hidapi's device is closed first, while its pointer is still held. Resetting the slot then
    // marks it free and restores the fallback lengths, so the next device opened there inherits
    // nothing.
    hid_close(device->device);
    *device = OpenDevice{};
}

} // namespace velmora
