#pragma once
// A link-time stand-in for the hidapi functions that HidapiDeviceApi calls: a list of attached
// devices, scripted replies and a record of every call.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fake_hidapi {

struct Device {
    std::string path; // "/dev/hidrawN"
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::optional<std::wstring> product; // none: hidapi could not read it
    bool openFails = false;
};

// What the fake does with a write: accept every byte, fail, or accept fewer bytes.
constexpr int kWriteAll = -2;

struct Write {
    std::string path;
    std::vector<uint8_t> bytes;
};

struct State {
    std::vector<Device> devices;

    // Replies of open devices.
    int writeResult = kWriteAll;
    // Input reports by report ID: the bytes after the ID. A missing ID makes the fetch fail.
    std::map<uint8_t, std::vector<uint8_t>> inputReports;
    std::optional<int> inputResult; // forces the return value of hid_get_input_report
    bool productStringFails = false;
    // When set, writes and input reports of open devices go to these instead (an instrument
    // behind the fake): the write handler returns what hid_write would, the input handler
    // fills the buffer after the preset ID and returns what hid_get_input_report would.
    std::function<int(const uint8_t* data, size_t length)> writeHandler;
    std::function<int(uint8_t* data, size_t length)> inputHandler;

    // Record of calls.
    std::vector<std::pair<unsigned short, unsigned short>> enumerateCalls;
    std::vector<std::string> openedPaths;
    std::vector<std::string> closedPaths;
    std::vector<Write> writes;
    std::vector<size_t> inputRequestLengths;
    int liveDevices = 0;
    int liveEnumerations = 0;
};

// The state that the fake functions act on; Reset before each test.
State& Fake();
void Reset();

} // namespace fake_hidapi
