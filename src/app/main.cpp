// velmora: the desktop program. Starts up in this order: the settings and the recent-file list,
// the folders, the instrument backend, the main frame, the Meter view, then a record file named
// on the command line; writes the settings when the frame has closed.
#include "app_folders.h"
#include "main_frame.h"
#include "settings_store.h"
#include "sim_console_watcher.h"
#include "startup_options.h"

#include "link/hidapi/hidapi_device_api.h"
#include "link/hidapi/udev_device_monitor.h"
#include "link/link_clock.h"
#include "link/sim/simulated_device_api.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>

#include <iostream>
#include <memory>
#include <unistd.h>

namespace {

using namespace velmora;

std::unique_ptr<HidDeviceApi> MakeBackend(int simulate, LinkClock& clock) {
    if (simulate == 0)
        return std::make_unique<HidapiDeviceApi>();
    auto bus = std::make_unique<sim::SimulatedDeviceApi>(clock);
    for (int i = 0; i < simulate; ++i) {
        sim::InstrumentConfig config = sim::NumberedInstrumentConfig(i + 1);
        config.keepReports = false;
        bus->Attach(config);
    }
    return bus;
}

} // namespace

int main(int argc, char** argv) {
    using namespace velmora::app;
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QLatin1String(kSettingsOrganization));
    QCoreApplication::setApplicationName(QLatin1String(kSettingsApplication));

    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    std::string error;
    const auto options = ParseStartupOptions(args, error);
    if (!options) {
        std::cerr << "velmora: " << error << "\nusage: velmora [--simulate[=N]] [RECORD_FILE]\n";
        return 2;
    }

    QSettings store{QString::fromLatin1(kSettingsOrganization),
                    QString::fromLatin1(kSettingsApplication)};
    RecentFileList recent;
    LoadRecentFiles(store, recent);
    AppSettings settings = LoadSettings(store);

    const AppFolders folders = ChooseFolders(
        QCoreApplication::applicationFilePath().toStdString(),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString());

    SystemLinkClock clock;
    const std::unique_ptr<HidDeviceApi> backend = MakeBackend(options->simulate, clock);
    std::unique_ptr<UdevDeviceMonitor> monitor;
    if (options->simulate == 0)
        monitor = std::make_unique<UdevDeviceMonitor>(MonitorSource::Udev);

    int deviceKind = 0;
    int status = 0;
    {
        FrameSetup setup{*backend,       clock,
                         settings,       recent,
                         folders.appDir, folders.recDir,
                         nullptr,        nullptr,
                         nullptr,        [&store, &recent] { SaveRecentFiles(store, recent); },
                         monitor.get()};
        CMainFrame frame(std::move(setup));
        WriteApplicationLook(store);
        frame.show();
        frame.OpenMeterView();
        // Simulated instruments take commands on standard input (unplug, plug, limits).
        std::unique_ptr<SimConsoleWatcher> console;
        if (auto* simulated = dynamic_cast<sim::SimulatedDeviceApi*>(backend.get()))
            console = std::make_unique<SimConsoleWatcher>(*simulated, frame);
        if (!options->file.empty())
            frame.OpenStartupFile(options->file);
        status = QApplication::exec();
        frame.StoreSettings();
        deviceKind = frame.state().DeviceKind;
    }
    SaveSettings(store, settings, deviceKind);
    SaveRecentFiles(store, recent);
    return status;
}
