// velmora: the desktop program. Starts up in this order: the settings and the recent-file list,
// the folders, the instrument backend, the main frame, the Meter view, then a record file named
// on the command line; writes the settings when the frame has closed.
#include "app_folders.h"
#include "device_watcher.h"
#include "main_frame.h"
#include "parent_console.h"
#include "settings_store.h"
#include "sim_console_watcher.h"
#include "startup_options.h"

#include "heap/heap_pages.h"
#include "link/backend.h"
#include "link/link_clock.h"

#include "dialogs/about_dialog.h"
#include "model/operator_messages.h"
#include "model/program_version.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

namespace {

using namespace velmora;

#ifdef __linux__
// The Qt platform the program will ask for: -platform on the command line, else QT_QPA_PLATFORM.
std::string RequestedPlatform(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--")
            break;
        if ((arg == "-platform" || arg == "--platform") && i + 1 < argc)
            return argv[i + 1];
        if (arg.rfind("-platform=", 0) == 0 || arg.rfind("--platform=", 0) == 0)
            return arg.substr(arg.find('=') + 1);
    }
    const char* env = std::getenv("QT_QPA_PLATFORM");
    return env != nullptr ? env : "";
}
#endif

// --help and --version are answered before any window exists, so they work without a display.
std::optional<int> AnswerWithoutWindow(int argc, char** argv) {
    bool help = false;
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--")
            break;
        help = help || arg == "--help" || arg == "-h";
        version = version || arg == "--version";
    }
    if (help) {
        std::cout << velmora::app::StartupUsage();
        return 0;
    }
    if (version) {
        std::cout << velmora::kApplicationTitle << " " << velmora::kProgramVersion << "\n";
        return 0;
    }
#ifdef __linux__
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value != nullptr ? value : "");
    };
    if (const auto problem = velmora::app::DisplayProblem(
            RequestedPlatform(argc, argv), variable("DISPLAY"), variable("WAYLAND_DISPLAY"))) {
        std::cerr << "velmora: " << *problem << "\n";
        return 1;
    }
#endif
    return std::nullopt;
}

#ifdef _WIN32
// The arguments in UTF-8, from the wide command line: argv holds them in the ANSI code page,
// which loses a file name outside it. Qt has taken its own options out of both.
std::vector<std::string> ProgramArguments(int, char**) {
    std::vector<std::string> args;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i)
        args.push_back(arguments[i].toStdString());
    return args;
}
#else
// The arguments as given: file names are bytes, whatever their encoding.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}
#endif

} // namespace

int main(int argc, char** argv) {
    using namespace velmora::app;
    UseParentConsole();
    if (const auto status = AnswerWithoutWindow(argc, argv))
        return *status;
    velmora::heap::UseHugeHeapPages();
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QLatin1String(kSettingsOrganization));
    QCoreApplication::setApplicationName(QLatin1String(kSettingsApplication));

    const std::vector<std::string> args = ProgramArguments(argc, argv);
    std::string error;
    const auto options = ParseStartupOptions(args, error);
    if (!options) {
        std::cerr << "velmora: " << error << "\n" << StartupUsage();
        return 2;
    }

    QSettings store{QString::fromLatin1(kSettingsOrganization),
                    QString::fromLatin1(kSettingsApplication)};
    RecentFileList recent;
    LoadRecentFiles(store, recent);
    AppSettings settings = LoadSettings(store);

    const AppFolders folders = ChooseFolders(
        QCoreApplication::applicationFilePath().toStdString(),
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation).toStdString());

    SystemLinkClock clock;
    BackendOptions backendOptions;
    backendOptions.simulate = options->simulate;
    BackendProblem problem = BackendProblem::None;
    const std::optional<Backend> backend = MakeBackend(backendOptions, clock, problem);
    if (!backend) {
        std::cerr << "velmora: " << BackendProblemText(problem) << "\n";
        return 1;
    }
    std::unique_ptr<DeviceWatcher> devices;
    if (backend->simulator == nullptr)
        devices = std::make_unique<DeviceWatcher>();

    int deviceKind = 0;
    int status = 0;
    {
        FrameSetup setup{backend->api(), clock,
                         settings,       recent,
                         folders.appDir, folders.recDir,
                         nullptr,        nullptr,
                         nullptr,        [&store, &recent] { SaveRecentFiles(store, recent); },
                         devices.get()};
        CMainFrame frame(std::move(setup));
        WriteApplicationLook(store);
        frame.show();
        frame.OpenMeterView();
        // Simulated instruments take commands on standard input (unplug, plug, limits).
        std::unique_ptr<SimConsoleWatcher> console;
        if (backend->simulator != nullptr)
            console = std::make_unique<SimConsoleWatcher>(*backend->simulator, frame);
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
