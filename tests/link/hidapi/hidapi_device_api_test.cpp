// HidapiDeviceApi built against the fake hidapi functions and a fake sysfs folder.
#include "link/hidapi/hidapi_device_api.h"

#include "fake_hidapi.h"
#include "fake_sysfs.h"

#include "support/hid_descriptors.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace velmora {
namespace {

constexpr uint16_t kVid = kInstrumentVendorId;
constexpr uint16_t kPid = kInstrumentProductId;
using testing::InstrumentReportDescriptor;

class HidapiDeviceApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake_hidapi::Reset();
        ASSERT_FALSE(sysfs.root().empty());
    }
    void TearDown() override {
        EXPECT_EQ(fake_hidapi::Fake().liveEnumerations, 0) << "an enumeration was not freed";
    }

    // An attached instrument at /dev/<node>, plugged into portPath.
    void Attach(const std::string& node, const std::wstring& product, const std::string& portPath,
                std::optional<std::vector<uint8_t>> descriptor = InstrumentReportDescriptor()) {
        fake_hidapi::Fake().devices.push_back({"/dev/" + node, kVid, kPid, product, false});
        sysfs.AddHidraw(node, UsbHidrawDevpath(portPath, 0, kVid, kPid, ++instances, node),
                        descriptor);
    }

    HidHandle OpenIndex(HidDeviceApi& api, int index) {
        HidHandle handle = kNoHidHandle;
        EXPECT_EQ(api.Open(&handle, index, kVid, kPid, 512), kHidSuccess);
        return handle;
    }

    std::string ProductAt(HidDeviceApi& api, int index) {
        std::array<char, kHidStringBufferSize> text{};
        EXPECT_EQ(api.GetHidString(index, kVid, kPid, kHidProductString, text.data(), text.size()),
                  kHidSuccess);
        return text.data();
    }

    FakeSysfs sysfs;
    int instances = 0;
};

TEST_F(HidapiDeviceApiTest, EnumeratesOnlyMatchingDevicesInLibraryOrder) {
    auto& devices = fake_hidapi::Fake().devices;
    devices.push_back({"/dev/hidraw0", kVid, 0xEA60, L"Bridge", false});
    Attach("hidraw1", L"ZELQ4M first", "1-1");
    devices.push_back({"/dev/hidraw2", 0x046D, kPid, L"Foreign vendor", false});
    Attach("hidraw3", L"ZELQ4M second", "1-2");
    Attach("hidraw4", L"Other product", "1-3");

    HidapiDeviceApi api(sysfs.root());
    EXPECT_EQ(api.GetNumHidDevices(kVid, kPid), 3);
    EXPECT_EQ(ProductAt(api, 0), "ZELQ4M first");
    EXPECT_EQ(ProductAt(api, 1), "ZELQ4M second");
    EXPECT_EQ(ProductAt(api, 2), "Other product");
    ASSERT_FALSE(fake_hidapi::Fake().enumerateCalls.empty());
    EXPECT_EQ(fake_hidapi::Fake().enumerateCalls.front(), std::make_pair(kVid, kPid));

    std::array<char, kHidStringBufferSize> text{};
    for (int index : {-1, 3}) {
        EXPECT_EQ(api.GetHidString(index, kVid, kPid, kHidProductString, text.data(), text.size()),
                  kHidInvalidIndex);
        HidHandle handle = kNoHidHandle;
        EXPECT_EQ(api.Open(&handle, index, kVid, kPid, 512), kHidInvalidIndex);
        EXPECT_EQ(handle, kNoHidHandle);
    }
    // hidapi reads 0 as "any id"; the interface does not.
    EXPECT_EQ(api.GetNumHidDevices(0, 0), 0);
}

TEST_F(HidapiDeviceApiTest, ProductStringsAreNarrowedToSingleBytes) {
    const std::vector<std::pair<std::wstring, std::string>> cases = {
        {L"ZELQ4M-8 Logger", "ZELQ4M-8 Logger"},
        {L"zelq4m lower", "zelq4m lower"},
        {L"Caf\u00E9 \u00FF", "Caf\xE9 \xFF"},
        {L"\u0100x\u20AC\U0001F600", "?x??"},
        {L"", ""},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        Attach("hidraw" + std::to_string(i), cases[i].first, "1-" + std::to_string(i + 1));
    HidapiDeviceApi api(sysfs.root());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ProductAt(api, static_cast<int>(i)), cases[i].second);
        // The same narrowing for an open device.
        const HidHandle handle = OpenIndex(api, static_cast<int>(i));
        std::array<char, kHidStringBufferSize> text{};
        EXPECT_EQ(api.GetString(handle, kHidProductString, text.data(), text.size()), kHidSuccess);
        EXPECT_EQ(std::string(text.data()), cases[i].second);
        api.Close(handle);
    }
}

TEST_F(HidapiDeviceApiTest, StringFailures) {
    fake_hidapi::Fake().devices.push_back({"/dev/hidraw0", kVid, kPid, std::nullopt, false});
    Attach("hidraw1", L"ZELQ4M", "1-1");
    HidapiDeviceApi api(sysfs.root());
    std::array<char, kHidStringBufferSize> text{};

    // No product string to read, and a string type that does not exist.
    EXPECT_NE(api.GetHidString(0, kVid, kPid, kHidProductString, text.data(), text.size()),
              kHidSuccess);
    EXPECT_NE(api.GetHidString(1, kVid, kPid, 5, text.data(), text.size()), kHidSuccess);

    // "ZELQ4M" needs seven bytes with its terminator.
    std::array<char, 7> exact{};
    EXPECT_EQ(api.GetHidString(1, kVid, kPid, kHidProductString, exact.data(), exact.size()),
              kHidSuccess);
    EXPECT_EQ(std::string(exact.data()), "ZELQ4M");
    std::array<char, 6> tooSmall{'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(api.GetHidString(1, kVid, kPid, kHidProductString, tooSmall.data(), tooSmall.size()),
              kHidBufferTooSmall);
    EXPECT_EQ(tooSmall[0], '\0');
    EXPECT_EQ(api.GetHidString(1, kVid, kPid, kHidProductString, nullptr, 0), kHidBufferTooSmall);

    const HidHandle handle = OpenIndex(api, 1);
    fake_hidapi::Fake().productStringFails = true;
    EXPECT_NE(api.GetString(handle, kHidProductString, text.data(), text.size()), kHidSuccess);
    EXPECT_NE(api.GetString(handle, 5, text.data(), text.size()), kHidSuccess);
    api.Close(handle);
    EXPECT_EQ(api.GetString(handle, kHidPathString, text.data(), text.size()), kHidNotOpened);
}

TEST_F(HidapiDeviceApiTest, HandlesAddressTheDevicesOpenedByIndex) {
    Attach("hidraw0", L"ZELQ4M A", "1-1");
    Attach("hidraw1", L"ZELQ4M B", "1-2");
    const std::array<uint8_t, 3> report = {4, 0, 7};
    {
        HidapiDeviceApi api(sysfs.root());
        EXPECT_FALSE(api.IsOpened(kNoHidHandle));
        EXPECT_FALSE(api.IsOpened(0));

        const HidHandle b = OpenIndex(api, 1);
        const HidHandle a = OpenIndex(api, 0);
        EXPECT_NE(a, b);
        EXPECT_GE(a, 0);
        EXPECT_LT(static_cast<size_t>(a), kMaxOpenHidDevices);
        EXPECT_TRUE(api.IsOpened(a));
        EXPECT_TRUE(api.IsOpened(b));

        EXPECT_EQ(api.SetOutputReportInterrupt(b, report.data(), report.size()), kHidSuccess);
        EXPECT_EQ(api.SetOutputReportInterrupt(a, report.data(), report.size()), kHidSuccess);
        ASSERT_EQ(fake_hidapi::Fake().writes.size(), 2u);
        EXPECT_EQ(fake_hidapi::Fake().writes[0].path, "/dev/hidraw1");
        EXPECT_EQ(fake_hidapi::Fake().writes[1].path, "/dev/hidraw0");

        api.Close(b);
        EXPECT_FALSE(api.IsOpened(b));
        EXPECT_TRUE(api.IsOpened(a));
        api.Close(b); // closing twice closes once
        api.Close(kNoHidHandle);
        api.Close(static_cast<HidHandle>(kMaxOpenHidDevices));
        EXPECT_EQ(fake_hidapi::Fake().closedPaths, std::vector<std::string>{"/dev/hidraw1"});
        EXPECT_EQ(api.SetOutputReportInterrupt(b, report.data(), report.size()), kHidNotOpened);
        EXPECT_EQ(fake_hidapi::Fake().writes.size(), 2u);

        // The freed handle is given out again.
        EXPECT_EQ(OpenIndex(api, 1), b);
    }
    // Destruction closes what is still open.
    EXPECT_EQ(fake_hidapi::Fake().liveDevices, 0);
}

TEST_F(HidapiDeviceApiTest, OpenFailuresLeaveTheHandleAlone) {
    Attach("hidraw0", L"ZELQ4M", "1-1");
    HidapiDeviceApi api(sysfs.root());

    fake_hidapi::Fake().devices[0].openFails = true;
    HidHandle handle = 5;
    EXPECT_EQ(api.Open(&handle, 0, kVid, kPid, 512), kHidDeviceNotFound);
    EXPECT_EQ(handle, 5);
    EXPECT_NE(api.Open(nullptr, 0, kVid, kPid, 512), kHidSuccess);

    // Every handle in use: the next open fails and leaves no device open behind.
    fake_hidapi::Fake().devices[0].openFails = false;
    for (size_t i = 0; i < kMaxOpenHidDevices; ++i)
        OpenIndex(api, 0);
    handle = kNoHidHandle;
    EXPECT_NE(api.Open(&handle, 0, kVid, kPid, 512), kHidSuccess);
    EXPECT_EQ(handle, kNoHidHandle);
    EXPECT_EQ(fake_hidapi::Fake().liveDevices, static_cast<int>(kMaxOpenHidDevices));
}

TEST_F(HidapiDeviceApiTest, ReportLengthsFromTheDescriptorElse65) {
    std::vector<uint8_t> inputOnly = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85,
                                      0x05, 0x75, 0x08, 0x95, 0x1F, 0x81, 0x02, 0xC0};
    struct Case {
        std::string name;
        std::optional<std::vector<uint8_t>> descriptor;
        size_t input;
        size_t output;
    };
    const std::vector<Case> cases = {
        {"instrument descriptor", InstrumentReportDescriptor(), 64, 64},
        {"no descriptor file", std::nullopt, kFallbackReportLength, kFallbackReportLength},
        {"truncated descriptor", std::vector<uint8_t>{0x06, 0x00}, kFallbackReportLength,
         kFallbackReportLength},
        {"no output report declared", inputOnly, 32, kFallbackReportLength},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        Attach("hidraw" + std::to_string(i), L"ZELQ4M", "1-" + std::to_string(i + 1),
               cases[i].descriptor);
    // Enumerated by hidapi, but without a sysfs entry at all.
    fake_hidapi::Fake().devices.push_back({"/dev/hidraw9", kVid, kPid, L"ZELQ4M", false});

    HidapiDeviceApi api(sysfs.root());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const HidHandle handle = OpenIndex(api, static_cast<int>(i));
        EXPECT_EQ(api.GetInputReportBufferLength(handle), cases[i].input);
        EXPECT_EQ(api.GetOutputReportBufferLength(handle), cases[i].output);
    }
    const HidHandle bare = OpenIndex(api, static_cast<int>(cases.size()));
    EXPECT_EQ(api.GetInputReportBufferLength(bare), kFallbackReportLength);
    EXPECT_EQ(api.GetOutputReportBufferLength(bare), kFallbackReportLength);
    // Without the descriptor's length a reply need only hold the protocol's 60 bytes after
    // the ID; fewer are a failed transfer.
    std::array<uint8_t, 256> buffer{};
    for (const auto& [bytesAfterId, expected] : {std::pair{63u, kHidSuccess},
                                                 {60u, kHidSuccess},
                                                 {59u, kHidTransferFailed},
                                                 {39u, kHidTransferFailed}}) {
        fake_hidapi::Fake().inputReports[5] = std::vector<uint8_t>(bytesAfterId, 1);
        buffer[0] = 5;
        EXPECT_EQ(api.GetInputReportControl(bare, buffer.data(), kFallbackReportLength), expected)
            << bytesAfterId;
    }
    api.Close(bare);
    EXPECT_EQ(api.GetInputReportBufferLength(bare), 0u);
    EXPECT_EQ(api.GetOutputReportBufferLength(bare), 0u);
}

TEST_F(HidapiDeviceApiTest, PathIsThePortIdentityAndSurvivesRePlug) {
    Attach("hidraw2", L"ZELQ4M", "1-1.4");
    HidapiDeviceApi api(sysfs.root());
    std::array<char, kHidStringBufferSize> text{};
    ASSERT_EQ(api.GetHidString(0, kVid, kPid, kHidPathString, text.data(), text.size()),
              kHidSuccess);
    EXPECT_EQ(std::string(text.data()), "usb:1-1.4:if0:10c4:82cd");
    const HidHandle handle = OpenIndex(api, 0);
    text.fill('\0');
    ASSERT_EQ(api.GetString(handle, kHidPathString, text.data(), text.size()), kHidSuccess);
    const std::string before = text.data();
    EXPECT_EQ(before, "usb:1-1.4:if0:10c4:82cd");
    api.Close(handle);

    // Unplugged and plugged back into the same port: a new node and HID instance.
    fake_hidapi::Fake().devices.clear();
    Attach("hidraw6", L"ZELQ4M", "1-1.4");
    const HidHandle again = OpenIndex(api, 0);
    text.fill('\0');
    ASSERT_EQ(api.GetString(again, kHidPathString, text.data(), text.size()), kHidSuccess);
    EXPECT_EQ(std::string(text.data()), before);

    // A device that sysfs does not know opens, but has no path to report.
    fake_hidapi::Fake().devices.push_back({"/dev/hidraw9", kVid, kPid, L"ZELQ4M", false});
    const HidHandle unknown = OpenIndex(api, 1);
    EXPECT_NE(api.GetString(unknown, kHidPathString, text.data(), text.size()), kHidSuccess);
    EXPECT_NE(api.GetHidString(1, kVid, kPid, kHidPathString, text.data(), text.size()),
              kHidSuccess);
}

TEST_F(HidapiDeviceApiTest, SendReportStatusAndBytes) {
    Attach("hidraw0", L"ZELQ4M", "1-1");
    HidapiDeviceApi api(sysfs.root());
    const HidHandle handle = OpenIndex(api, 0);
    std::array<uint8_t, 65> report{};
    report[0] = 3;
    report[2] = 0x40;

    struct Case {
        std::string name;
        int writeResult;
        HidStatus status;
    };
    const std::vector<Case> cases = {
        {"all bytes taken", fake_hidapi::kWriteAll, kHidSuccess},
        {"write error", -1, kHidTransferFailed},
        {"short write", 64, kHidTransferFailed},
        {"nothing written", 0, kHidTransferFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake_hidapi::Fake().writes.clear();
        fake_hidapi::Fake().writeResult = c.writeResult;
        EXPECT_EQ(api.SetOutputReportInterrupt(handle, report.data(), report.size()), c.status);
        ASSERT_EQ(fake_hidapi::Fake().writes.size(), 1u);
        EXPECT_EQ(fake_hidapi::Fake().writes[0].bytes,
                  std::vector<uint8_t>(report.begin(), report.end()));
    }
    fake_hidapi::Fake().writes.clear();
    EXPECT_NE(api.SetOutputReportInterrupt(handle, nullptr, 65), kHidSuccess);
    EXPECT_NE(api.SetOutputReportInterrupt(handle, report.data(), 0), kHidSuccess);
    EXPECT_TRUE(fake_hidapi::Fake().writes.empty());
}

TEST_F(HidapiDeviceApiTest, FetchReportByPresetIdStatusAndBytes) {
    Attach("hidraw0", L"ZELQ4M", "1-1");
    HidapiDeviceApi api(sysfs.root());
    const HidHandle handle = OpenIndex(api, 0);
    std::vector<uint8_t> status(63);
    for (size_t i = 0; i < status.size(); ++i)
        status[i] = static_cast<uint8_t>(0xA0 + i);
    fake_hidapi::Fake().inputReports[5] = status;
    std::vector<uint8_t> chunk(63);
    chunk[1] = 0x11;
    chunk[2] = 0x22;
    fake_hidapi::Fake().inputReports[6] = chunk;

    std::array<uint8_t, 256> buffer{};
    buffer[0] = 5;
    ASSERT_EQ(api.GetInputReportControl(handle, buffer.data(), 64), kHidSuccess);
    EXPECT_EQ(buffer[0], 5);
    EXPECT_TRUE(std::equal(status.begin(), status.end(), buffer.begin() + 1));
    EXPECT_EQ(buffer[64], 0) << "wrote past the requested length";
    EXPECT_EQ(fake_hidapi::Fake().inputRequestLengths, std::vector<size_t>{64});

    buffer.fill(0);
    buffer[0] = 6;
    ASSERT_EQ(api.GetInputReportControl(handle, buffer.data(), 64), kHidSuccess);
    EXPECT_EQ(buffer[0], 6);
    EXPECT_EQ(buffer[2], 0x11);
    EXPECT_EQ(buffer[3], 0x22);

    // A reply shorter than the descriptor's report is a failed transfer, however short.
    for (const size_t bytesAfterId : {62u, 39u, 19u, 0u}) {
        fake_hidapi::Fake().inputReports[8] = std::vector<uint8_t>(bytesAfterId, 0x5A);
        buffer.fill(0);
        buffer[0] = 8;
        EXPECT_EQ(api.GetInputReportControl(handle, buffer.data(), 64), kHidTransferFailed)
            << bytesAfterId;
    }

    // A report the device does not answer, and an empty answer, are failed transfers.
    buffer.fill(0);
    buffer[0] = 7;
    EXPECT_EQ(api.GetInputReportControl(handle, buffer.data(), 64), kHidTransferFailed);
    fake_hidapi::Fake().inputResult = 0;
    buffer[0] = 5;
    EXPECT_EQ(api.GetInputReportControl(handle, buffer.data(), 64), kHidTransferFailed);
    fake_hidapi::Fake().inputResult.reset();

    EXPECT_NE(api.GetInputReportControl(handle, nullptr, 64), kHidSuccess);
    api.Close(handle);
    EXPECT_EQ(api.GetInputReportControl(handle, buffer.data(), 64), kHidNotOpened);
}

TEST_F(HidapiDeviceApiTest, TimeoutsAreStoredPerHandle) {
    Attach("hidraw0", L"ZELQ4M", "1-1");
    Attach("hidraw1", L"ZELQ4M", "1-2");
    HidapiDeviceApi api(sysfs.root());
    const HidHandle a = OpenIndex(api, 0);
    const HidHandle b = OpenIndex(api, 1);
    api.SetTimeouts(a, 0, 1000);
    api.SetTimeouts(b, 250, 40);
    unsigned getMs = 99;
    unsigned setMs = 99;
    ASSERT_TRUE(api.GetTimeouts(a, &getMs, &setMs));
    EXPECT_EQ(getMs, 0u);
    EXPECT_EQ(setMs, 1000u);
    ASSERT_TRUE(api.GetTimeouts(b, &getMs, &setMs));
    EXPECT_EQ(getMs, 250u);
    EXPECT_EQ(setMs, 40u);
    api.Close(a);
    EXPECT_FALSE(api.GetTimeouts(a, &getMs, &setMs));
    api.SetTimeouts(a, 1, 2); // ignored for a closed handle
    EXPECT_EQ(OpenIndex(api, 0), a);
    ASSERT_TRUE(api.GetTimeouts(a, &getMs, &setMs));
    EXPECT_EQ(getMs, 0u) << "a reopened handle starts without the old timeouts";
}

} // namespace
} // namespace velmora
