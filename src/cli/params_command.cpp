// `velmora-cli params [--record] [--json]`: the instrument's current parameters, or those of
// its stored recording.
#include "commands.h"
#include "global_options.h"
#include "instrument_session.h"
#include "param_form_edits.h"
#include "recording_json.h"

#include "model/param_text.h"

#include <algorithm>
#include <iostream>
#include <memory>

namespace velmora::cli {

namespace {

void PrintParams(const ParamBlock& block, int kind, bool json) {
    if (json) {
        Json doc = Json::object();
        doc["kind"] = kind;
        doc["params"] = ParamsJson(block);
        doc["paramRows"] = ParamRowsJson(block, kind);
        std::cout << JsonText(doc) << "\n";
        return;
    }
    ParamText texts;
    FormatParams(&block, kind, texts);
    for (int row : ParamRowsForKind(kind)) {
        std::string label(ParamLabel(static_cast<size_t>(row)));
        label.resize(std::max<size_t>(label.size(), 20), ' ');
        std::cout << label << texts[static_cast<size_t>(row)] << "\n";
    }
}

} // namespace

void AddParamsCommand(CLI::App& app, CliContext& context) {
    struct Options {
        bool record = false;
        bool form = false;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand("params", "the instrument's current parameters");
    CLI::Option* record = command->add_flag("--record", options->record,
                                            "the parameters of the instrument's stored recording");
    command
        ->add_flag("--form", options->form,
                   "the current parameters as the Set Parameters dialog shows them")
        ->excludes(record);
    AddJsonOption(*command, context.json, "the parameter fields and rows as JSON");
    AddInstrumentOptions(*command, context.instrument);
    command->callback([options, &context] {
        const bool record = options->record;
        context.status = RunOnInstrument(context.instrument, true, [&](InstrumentSession& s) {
            const int before = s.ports.warnings;
            if (!s.link->OnReadParameters())
                return s.Fail(before, "could not read the instrument's parameters");
            const StatusBlock& st = s.state.currentStatus;
            if (record && !st.holdsRecording())
                return s.Fail(before, "the instrument holds no recording");
            if (!record && !st.holdsParams())
                return s.Fail(before, "the instrument holds no current parameters");
            if (options->form) {
                const ParamBlock& shown = s.state.currentParams;
                if (context.json)
                    std::cout << JsonText(FormRowsJson(shown, s.state.DeviceKind)) << "\n";
                else
                    std::cout << FormRowsText(shown, s.state.DeviceKind);
                return 0;
            }
            PrintParams(record ? s.state.recordParams : s.state.currentParams, s.state.DeviceKind,
                        context.json);
            return 0;
        });
    });
}

} // namespace velmora::cli
