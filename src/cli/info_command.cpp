// `velmora-cli info`: the subcommand and its options; the work is RunInfo (info_run.h).
#include "commands.h"
#include "global_options.h"
#include "info_run.h"
#include "number_check.h"

#include <memory>
#include <string>

namespace velmora::cli {

void AddInfoCommand(CLI::App& app, CliContext& context) {
    struct Options {
        std::string path;
        size_t rows = 20;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "info", "describe a record file (.VRec): kind, capture time, parameters and samples");
    command->add_option("FILE", options->path, "the record file")->required();
    command->add_option("--rows", options->rows, "sample rows shown, 0 for all (default 20)")
        ->type_name("N")
        ->check(WholeNumber(0));
    AddJsonOption(*command, context.json, "print the whole recording as one JSON object");
    command->callback([options, &context] {
        context.status = RunInfo(options->path, options->rows, context.json);
    });
}

} // namespace velmora::cli
