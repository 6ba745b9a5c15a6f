#include "command_program_main.h"

#include "console.h"
#include "global_options.h"
#include "help_formatter.h"

namespace velmora::cli {

int CommandProgramMain(int argc, char** argv,
                       const std::function<void(CLI::App&, CliContext&)>& addCommand) {
    std::vector<std::string> arguments = ProgramArguments(argc, argv);
    std::vector<char*> utf8 = ArgumentPointers(arguments);
    argv = utf8.data();
    CLI::App app("record files and instruments of the Velmora Communication Tool", "velmora-cli");
    app.formatter(MakeHelpFormatter());
    // "/path" is a path on every platform, never a Windows-style option.
    app.allow_windows_style_options(false);
    app.require_subcommand(1);
    CliContext context;
    AddGlobalOptions(app, context);
    addCommand(app, context);
    RefuseUndeclaredGlobalOptions(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 prints the help text or the fault; a fault is wrong usage.
        return app.exit(error) == 0 ? 0 : 2;
    }
    return context.status;
}

} // namespace velmora::cli
