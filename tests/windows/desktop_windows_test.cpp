// What the desktop program does its own way on Windows: instruments arriving and leaving as
// WM_DEVICECHANGE reports them, the settings in the current user's registry with the types the
// program has always written, the record folder under a name outside the code page, and the
// simulator's console read from a pipe on a thread.
#include "app/app_folders.h"
#include "app/device_watcher.h"
#include "app/main_frame.h"
#include "app/settings_store.h"
#include "app/sim_console_watcher.h"

#include "link/manual_link_clock.h"
#include "link/sim/simulated_device_api.h"
#include "model/file_access.h"
#include "model/windows_text.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <windows.h>

#include <dbt.h>
#include <fcntl.h>
#include <io.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace velmora::app {
namespace {

// Lets the event loop run until `done` holds or two seconds have passed.
template <typename Done> bool ProcessEventsUntil(Done done) {
    QDeadlineTimer deadline(2000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Sends the watcher's window WM_DEVICECHANGE as the system does, with an interface name.
void SendDeviceChange(const DeviceWatcher& watcher, WPARAM what, const std::wstring& name,
                      DWORD deviceType = DBT_DEVTYP_DEVICEINTERFACE) {
    std::vector<unsigned char> storage(sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) +
                                       (name.size() + 1) * sizeof(wchar_t));
    auto* message = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(storage.data());
    message->dbcc_size = static_cast<DWORD>(storage.size());
    message->dbcc_devicetype = deviceType;
    std::copy(name.begin(), name.end(), message->dbcc_name);
    SendMessageW(reinterpret_cast<HWND>(watcher.NativeWindow()), WM_DEVICECHANGE, what,
                 reinterpret_cast<LPARAM>(message));
}

TEST(DeviceWatcherWindows, InstrumentArrivalAndRemovalReachTheHandler) {
    DeviceWatcher watcher;
    ASSERT_TRUE(watcher.IsOpen());
    std::vector<DeviceEvent> events;
    watcher.SetHandler([&events](const DeviceEvent& event) { events.push_back(event); });

    const std::wstring instrument =
        LR"(\\?\hid#vid_10c4&pid_82cd#7&2a1f0c3&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})";
    const std::wstring keyboard =
        LR"(\\?\HID#VID_046D&PID_C31C#7&1&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})";
    SendDeviceChange(watcher, DBT_DEVICEARRIVAL, keyboard);
    SendDeviceChange(watcher, DBT_DEVICEARRIVAL, instrument, DBT_DEVTYP_HANDLE);
    SendDeviceChange(watcher, DBT_DEVICEQUERYREMOVE, instrument);
    SendDeviceChange(watcher, DBT_DEVICEARRIVAL, instrument);
    SendDeviceChange(watcher, DBT_DEVICEREMOVECOMPLETE, instrument);
    // Delivered from the event loop, not inside the system's call.
    EXPECT_TRUE(events.empty());
    ASSERT_TRUE(ProcessEventsUntil([&] { return events.size() >= 2; }));
    QCoreApplication::processEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, DeviceEventType::Arrival);
    EXPECT_EQ(events[0].path, Narrow(instrument));
    EXPECT_EQ(events[1].type, DeviceEventType::Removal);
    EXPECT_EQ(events[1].path, Narrow(instrument));
}

// The registry key and value types of the settings: numbers as DWORDs, texts as strings.
TEST(SettingsWindows, TheRegistryKeyOfTheDescriptionWithItsTypes) {
    const std::wstring base = L"Software\\Kelbrin\\RM410_ENU\\Velmora Communication Tool";
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Kelbrin");
    {
        QSettings store{QString::fromLatin1(kSettingsOrganization),
                        QString::fromLatin1(kSettingsApplication)};
        AppSettings settings;
        settings.ReadParamInterval = 7;
        settings.DatRecFile = "C:\\Daten\\Prüfung—测试.VRec";
        SaveSettings(store, settings, 2);
    }
    DWORD number = 0;
    DWORD size = sizeof number;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, (base + L"\\READPARAM").c_str(), L"ReadParamInterval",
                           RRF_RT_REG_DWORD, nullptr, &number, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(number, 7u);
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, (base + L"\\READPARAM").c_str(), L"DevType",
                           RRF_RT_REG_DWORD, nullptr, &number, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(number, 2u);
    wchar_t text[MAX_PATH] = {};
    DWORD textSize = sizeof text;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, (base + L"\\RECORD").c_str(), L"DatRecFile",
                           RRF_RT_REG_SZ, nullptr, text, &textSize),
              ERROR_SUCCESS);
    EXPECT_EQ(Narrow(text), "C:\\Daten\\Prüfung—测试.VRec");

    QSettings store{QString::fromLatin1(kSettingsOrganization),
                    QString::fromLatin1(kSettingsApplication)};
    const AppSettings read = LoadSettings(store);
    EXPECT_EQ(read.ReadParamInterval, 7);
    EXPECT_EQ(read.DatRecFile, "C:\\Daten\\Prüfung—测试.VRec");
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Kelbrin");
}

TEST(FoldersWindows, RecordFolderUnderANameOutsideTheCodePage) {
    QTemporaryDir dir;
    const std::string program = dir.path().toStdString() + "/Prüfung—测试/velmora.exe";
    std::filesystem::create_directories(Utf8Path(dir.path().toStdString() + "/Prüfung—测试"));
    const AppFolders folders = ChooseFolders(program, dir.path().toStdString() + "/user");
    EXPECT_FALSE(folders.perUser);
    EXPECT_EQ(folders.recDir,
              QDir::toNativeSeparators(dir.filePath("Prüfung—测试/REC")).toStdString());
    EXPECT_TRUE(std::filesystem::is_directory(Utf8Path(folders.recDir)));
    EXPECT_TRUE(FolderIsWritable(folders.recDir));
    EXPECT_FALSE(FolderIsWritable(dir.path().toStdString() + "/missing"));

    // A file named REC where the folder should be: the user's own folder instead.
    std::filesystem::remove(Utf8Path(folders.recDir));
    std::ofstream(Utf8Path(folders.recDir)) << "not a folder";
    const AppFolders instead = ChooseFolders(program, dir.path().toStdString() + "/user");
    EXPECT_TRUE(instead.perUser);
    EXPECT_EQ(instead.recDir, QDir::toNativeSeparators(dir.filePath("user/REC")).toStdString());
    EXPECT_TRUE(std::filesystem::is_directory(Utf8Path(instead.recDir)));
}

TEST(SimConsoleWindows, CommandsFromAPipeAreAppliedOnTheGuiThread) {
    ManualLinkClock clock;
    sim::SimulatedDeviceApi bus{clock};
    sim::InstrumentConfig config;
    config.keepReports = false;
    bus.Attach(config);
    AppSettings settings;
    RecentFileList recent;
    QTemporaryDir dir;
    CMainFrame frame(FrameSetup{bus,
                                clock,
                                settings,
                                recent,
                                dir.path().toStdString(),
                                dir.path().toStdString() + "/REC",
                                nullptr,
                                nullptr,
                                nullptr,
                                {},
                                nullptr});
    int ends[2] = {-1, -1};
    ASSERT_EQ(_pipe(ends, 256, _O_BINARY), 0);
    ASSERT_EQ(bus.GetNumHidDevices(kInstrumentVendorId, kInstrumentProductId), 1);
    {
        SimConsoleWatcher console(bus, frame, ends[0]);
        ASSERT_EQ(_write(ends[1], "unpl", 4), 4);
        ASSERT_EQ(_write(ends[1], "ug 1\r\n", 6), 6);
        EXPECT_TRUE(ProcessEventsUntil(
            [&] { return bus.GetNumHidDevices(kInstrumentVendorId, kInstrumentProductId) == 0; }));
        ASSERT_EQ(_write(ends[1], "plug 1\n", 7), 7);
        EXPECT_TRUE(ProcessEventsUntil(
            [&] { return bus.GetNumHidDevices(kInstrumentVendorId, kInstrumentProductId) == 1; }));
        // The watcher goes while its thread waits for more input.
    }
    _close(ends[1]);
    _close(ends[0]);
}

} // namespace
} // namespace velmora::app
