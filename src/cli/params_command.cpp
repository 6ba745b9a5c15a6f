// `velmora-cli params [--record] [--json]`: the instrument's current parameters, or those of
// its stored recording.
#include "commands.h"
#include "global_options.h"
#include "instrument_session.h"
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
    auto record = std::make_shared<bool>(false);
    CLI::App* command = app.add_subcommand("params", "the instrument's current parameters");
    command->add_flag("--record", *record, "the parameters of the instrument's stored recording");
    AddJsonOption(*command, context.json, "the parameter fields and rows as JSON");
    AddInstrumentOptions(*command, context.instrument);
    command->callback([record, &context] {
        context.status = RunOnInstrument(context.instrument, true, [&](InstrumentSession& s) {
            const int before = s.ports.warnings;
            if (!s.link->OnReadParameters())
                return s.Fail(before, "could not read the instrument's parameters");
            const StatusBlock& st = s.state.currentStatus;
            if (*record && !st.holdsRecording())
                return s.Fail(before, "the instrument holds no recording");
            if (!*record && !st.holdsParams())
                return s.Fail(before, "the instrument holds no current parameters");
            PrintParams(*record ? s.state.recordParams : s.state.currentParams, s.state.DeviceKind,
                        context.json);
            return 0;
        });
    });
}

} // namespace velmora::cli
