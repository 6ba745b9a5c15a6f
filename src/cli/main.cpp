// velmora-cli: the command-line face of the Velmora Communication Tool.
#include "commands.h"
#include "global_options.h"
#include "help_formatter.h"

#include <CLI/CLI.hpp>

namespace {

constexpr const char* kDescription =
    "velmora-cli: record files and instruments of the Velmora Communication Tool.\n"
    "Exit status: 0 success, 1 the command failed, 2 wrong usage.";

} // namespace

int main(int argc, char** argv) {
    using namespace velmora::cli;
    CLI::App app(kDescription, "velmora-cli");
    app.formatter(MakeHelpFormatter());
    app.require_subcommand(1);
    CliContext context;
    AddGlobalOptions(app, context);
    AddCommands(app, context);
    RefuseUndeclaredGlobalOptions(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 prints the help text or the fault; a fault is wrong usage.
        return app.exit(error) == 0 ? 0 : 2;
    }
    return context.status;
}
