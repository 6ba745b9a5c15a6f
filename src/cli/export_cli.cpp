// `export` on the command line.
#include "export_command.h"
#include "record_view_commands.h"
#include "replace_question.h"

#include <iostream>
#include <memory>

namespace velmora::cli {

void AddExportCommand(CLI::App& app, CliContext& context) {
    struct Options {
        std::string file;
        std::string out;
        std::string format;
        RangeOptions range;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "export", "the Record view of a record file exported to OUT: .xls (Excel 97-2003), "
                  ".xlsx (Office Open XML) or any other name as UTF-16 text; or the format "
                  "that --format names");
    command->add_option("FILE", options->file, "the record file")->required();
    command->add_option("OUT", options->out, "the file to write")->required();
    command
        ->add_option("--format", options->format,
                     "xls, xlsx, text (UTF-16) or csv (UTF-8, the list as rows --csv prints "
                     "it); default: by the name of OUT")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"xls", "xlsx", "text", "csv"}));
    // The tool's --yes, also accepted after the command.
    command->add_flag("-y,--yes", context.instrument.yes, "replace an existing OUT without asking");
    AddRangeOptions(*command, options->range);
    command->callback([options, &context] {
        ExportOptions exportOptions;
        exportOptions.format = ExportFormatNamed(options->format);
        exportOptions.yes = context.instrument.yes;
        exportOptions.terminal = OnTerminal() ? &std::cin : nullptr;
        context.status = RunExportCommand(options->file, options->out, options->range,
                                          exportOptions, std::cout, std::cerr);
    });
}

} // namespace velmora::cli
