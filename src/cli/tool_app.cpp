#include "tool_app.h"

#include "console.h"
#include "global_options.h"
#include "help_formatter.h"
#include "unknown_command.h"

#include "model/program_version.h"

#include <iostream>
#include <string>
#include <vector>

namespace velmora::cli {

namespace {

constexpr const char* kDescription =
    "record files and instruments of the Velmora Communication Tool";
constexpr const char* kExitStatus = "Exit status: 0 success, 1 the command failed, 2 wrong usage.";

} // namespace

int RunToolApp(int argc, char** argv, const CommandAdder& addCommands) {
    std::vector<std::string> arguments = ProgramArguments(argc, argv);
    std::vector<char*> utf8 = ArgumentPointers(arguments);
    argv = utf8.data();
    CLI::App app(kDescription, "velmora-cli");
    app.formatter(MakeHelpFormatter());
    // "/path" is a path on every platform, never a Windows-style option.
    app.allow_windows_style_options(false);
    app.footer(kExitStatus);
    app.set_version_flag("--version", std::string("velmora-cli ") + kProgramVersion);
    app.require_subcommand(1);
    CliContext context;
    context.arguments.assign(argv + 1, argv + argc);
    AddGlobalOptions(app, context);
    addCommands(app, context);
    RefuseUndeclaredGlobalOptions(app);
    if (const auto word = UnknownCommand(app, argc, argv)) {
        std::cerr << UnknownCommandText(app, *word);
        return 2;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // No command at all: the list of commands rather than the parser's "A subcommand is
        // required".
        if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr &&
            app.get_subcommands().empty()) {
            std::cerr << NoCommandText(app);
            return 2;
        }
        // CLI11 prints the help text or the fault; a fault is wrong usage.
        return app.exit(error) == 0 ? 0 : 2;
    }
    return context.status;
}

} // namespace velmora::cli
