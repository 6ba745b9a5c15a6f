// velmora-cli-export: `velmora-cli export`, whose workbook writers bring large libraries, as a
// program of its own that velmora-cli runs with its arguments (command_program.h).
#include "commands.h"
#include "export_run.h"
#include "replace_question.h"
#include "tool_app.h"

#include "heap/heap_pages.h"

#include <iostream>

int main(int argc, char** argv) {
    using namespace velmora::cli;
    // Tables of tens of megabytes built and thrown away in one go: the heap on huge pages.
    velmora::heap::UseHugeHeapPages();
    return RunToolApp(argc, argv, [](CLI::App& app, CliContext& context) {
        AddExportCommand(app, context,
                         [&context](const std::string& file, const std::string& out,
                                    const std::string& format, const RangeOptions& range) {
                             ExportOptions options;
                             options.samples = SampleFormatNamed(format);
                             options.format = velmora::ExportFormatNamed(format);
                             options.yes = context.instrument.yes;
                             options.terminal = OnTerminal() ? &std::cin : nullptr;
                             return RunExportCommand(file, out, range, options, std::cout,
                                                     std::cerr);
                         });
    });
}
