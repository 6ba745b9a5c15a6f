// `velmora-cli download -o FILE`: downloads the stored recording into a record file, or with
// `-o -` onto the standard output.
#include "commands.h"
#include "global_options.h"
#include "instrument_session.h"
#include "record_output.h"
#include "replace_question.h"

#include "link/command_ids.h"

#include <iostream>

namespace velmora::cli {

namespace {

// Confirm, let timer 3 fire, then run the posted transfer, as the desktop program does.
int RunDownload(InstrumentSession& s) {
    InstrumentLink& link = *s.link;
    const int before = s.ports.warnings;
    if (!link.OnDataDownload())
        return s.Fail(before, "no download");
    link.OnFrameTimer(kDownloadTimerId);
    bool saved = false;
    for (int id : s.ports.posted)
        if (id == command_id::kRecvTestData)
            saved = link.OnRecvTestData();
    if (!saved)
        return s.Fail(before, "the recording could not be downloaded");
    // With the record file on the standard output, the report goes to standard error.
    std::ostream& report = s.options.output == kStandardOutputName ? std::cerr : std::cout;
    report << "Saved " << s.frame.recordSet.rowCount() << " records to " << s.options.output
           << "\n";
    return 0;
}

} // namespace

void AddDownloadCommand(CLI::App& app, CliContext& context) {
    CLI::App* command =
        app.add_subcommand("download", "download the stored recording into a record file");
    command
        ->add_option("-o,--output", context.instrument.output,
                     "the record file to write; - for the standard output")
        ->type_name("FILE");
    AddInstrumentOptions(*command, context.instrument);
    command->callback([&context] {
        if (context.instrument.output.empty()) {
            std::cerr << "velmora-cli download: download needs -o FILE\n";
            context.status = 2;
            return;
        }
        // An output that can not take the file is refused before the instrument is touched.
        if (const auto problem = RecordOutputProblem(context.instrument.output)) {
            std::cerr << "velmora-cli: File:" << context.instrument.output
                      << "\nCan not be saved!\nvelmora-cli download: " << *problem << "\n";
            context.status = 1;
            return;
        }
        // An existing record file is replaced only with --yes or the operator's consent.
        if (context.instrument.output != kStandardOutputName &&
            !MayReplace("download", context.instrument.output, context.instrument.yes,
                        OnTerminal() ? &std::cin : nullptr, std::cerr)) {
            context.status = 1;
            return;
        }
        context.status = RunOnInstrument(context.instrument, true, RunDownload);
    });
}

} // namespace velmora::cli
