#include "instrument_commands.h"

#include "instrument_options.h"
#include "json_writer.h"
#include "param_assignments.h"
#include "param_form_edits.h"
#include "recording_json.h"
#include "status_json.h"
#include "terminal_ports.h"

#include "link/command_ids.h"
#include "link/instrument_link.h"
#include "link/link_clock.h"
#include "link/sim/simulated_device_api.h"
#include "link/tracing_device_api.h"
#include "model/param_text.h"

#ifdef VELMORA_HAVE_HIDAPI
#include "link/hidapi/hidapi_device_api.h"
#endif

#include <iostream>
#include <memory>

namespace velmora::cli {

namespace {

constexpr const char* kCommands[] = {"devices",  "status", "params",  "set-params",
                                     "set-time", "stop",   "download"};

// Everything one command runs on: the backend, the state, the terminal and the link.
struct Session {
    explicit Session(const InstrumentOptions& options)
        : options(options), ports(options, std::cin, std::cerr) {}

    const InstrumentOptions& options;
    SystemLinkClock clock;
    std::unique_ptr<HidDeviceApi> backend;
    std::unique_ptr<TracingDeviceApi> tracer;
    InstrumentState state;
    FrameState frame;
    TerminalPorts ports;
    std::unique_ptr<InstrumentLink> link;
};

std::unique_ptr<HidDeviceApi> MakeBackend(const InstrumentOptions& o, LinkClock& clock) {
    if (o.simulate > 0) {
        auto bus = std::make_unique<sim::SimulatedDeviceApi>(clock);
        for (int i = 0; i < o.simulate; ++i) {
            sim::InstrumentConfig config;
            config.productString = "ZELQ4M Meter " + std::to_string(i + 1);
            config.seed = sim::kDefaultSeed + static_cast<uint32_t>(i);
            config.sampling = o.simSampling;
            config.keepReports = false;
            if (o.simRecords >= 0)
                config.storedRecords = o.simRecords;
            bus->Attach(config);
        }
        return bus;
    }
#ifdef VELMORA_HAVE_HIDAPI
    return std::make_unique<HidapiDeviceApi>();
#else
    return nullptr;
#endif
}

int Fail(Session& s, int warningsBefore, const std::string& what) {
    // The operator's message, when the link showed one, says it already.
    if (s.ports.warnings == warningsBefore)
        std::cerr << "velmora-cli: " << what << "\n";
    return 1;
}

void PrintParams(const ParamBlock& block, int kind, bool json) {
    if (json) {
        JsonWriter w;
        w.BeginObject();
        w.Key("kind");
        w.Int(kind);
        w.Key("params");
        WriteParamsJson(w, block);
        w.Key("paramRows");
        WriteParamRowsJson(w, block, kind);
        w.EndObject();
        std::cout << w.Text() << "\n";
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

int RunDevices(Session& s) {
    s.link->EnumerateDevices();
    if (s.frame.deviceNames.empty()) {
        std::cerr << "velmora-cli: Not found a valid device!\n";
        return 1;
    }
    for (size_t i = 0; i < s.frame.deviceNames.size(); ++i)
        std::cout << (i + 1) << "  " << s.frame.deviceNames[i] << "\n";
    return 0;
}

// What set-params changes: raw fields, or the dialog's cells.
struct SetParamsPlan {
    std::vector<ParamAssignment> fields;
    FormEditPlan form;
};

// Sorts the FIELD=VALUE arguments into raw fields and dialog labels and checks them all;
// false with the reason on the first problem.
bool PlanSetParams(const InstrumentOptions& o, SetParamsPlan& plan, std::string& error) {
    std::vector<std::pair<std::string, std::string>> fields;
    for (const auto& [name, text] : o.assignments) {
        if (IsParamFieldName(name)) {
            fields.emplace_back(name, text);
        } else if (IsFormLabel(name)) {
            plan.form.cells.push_back({name, text});
        } else {
            error = "unknown parameter " + name + " (a field: " + EditableParamNames() +
                    "; or a label of the Set Parameters dialog, see --help)";
            return false;
        }
    }
    plan.form.defaults = o.defaults;
    plan.form.startMode = ParseStartMode(o.start);
    if (!fields.empty() && !plan.form.Empty()) {
        error = "give either field names or the dialog's labels (with --defaults and --start), "
                "not both";
        return false;
    }
    // Only kind 8 instruments connect, so the raw values are checked against its choices.
    return ParseParamAssignments(fields, kConnectableKind, plan.fields, error) &&
           CheckFormEdits(plan.form, error);
}

int RunConnected(const std::string& command, Session& s, const SetParamsPlan& edits) {
    InstrumentLink& link = *s.link;
    const int before = s.ports.warnings;
    if (command == "status") {
        if (!link.OnRefreshQuery())
            return Fail(s, before, "could not read the instrument's status");
        std::cout << (s.options.json ? StatusJson(s.state.currentStatus, s.state.DeviceKind) + "\n"
                                     : StatusText(s.state.currentStatus, s.state.DeviceKind));
        return 0;
    }
    if (command == "params") {
        if (!link.OnReadParameters())
            return Fail(s, before, "could not read the instrument's parameters");
        const StatusBlock& st = s.state.currentStatus;
        if (s.options.record && !st.holdsRecording())
            return Fail(s, before, "the instrument holds no recording");
        if (!s.options.record && !st.holdsParams())
            return Fail(s, before, "the instrument holds no current parameters");
        if (s.options.form) {
            const ParamBlock& shown = s.state.currentParams;
            std::cout << (s.options.json ? FormRowsJson(shown, s.state.DeviceKind) + "\n"
                                         : FormRowsText(shown, s.state.DeviceKind));
            return 0;
        }
        PrintParams(s.options.record ? s.state.recordParams : s.state.currentParams,
                    s.state.DeviceKind, s.options.json);
        return 0;
    }
    if (command == "set-params") {
        // The dialog opens on the block last read; read it first, as the operator would.
        if (!link.OnReadParameters() || !s.state.currentStatus.holdsParams())
            return Fail(s, before, "could not read the instrument's parameters");
        s.ports.editor = [&edits, &s](ParamBlock& block) {
            if (edits.form.Empty())
                ApplyParamAssignments(edits.fields, block);
            else
                block = ApplyFormEdits(block, s.state.DeviceKind, edits.form, s.ports);
            return true;
        };
        if (!link.OnSetParameters())
            return Fail(s, before, "could not write the parameters");
        return 0;
    }
    if (command == "set-time") {
        if (!link.OnSetTime())
            return Fail(s, before, "could not read the instrument's status");
        return 0;
    }
    if (command == "stop") {
        if (!link.OnStopRecording())
            return Fail(s, before, "the recording was not stopped");
        std::cerr << "Recording stopped.\n";
        return 0;
    }
    // download: confirm, let timer 3 fire, then run the posted transfer.
    if (!link.OnDataDownload())
        return Fail(s, before, "no download");
    link.OnFrameTimer(kDownloadTimerId);
    bool saved = false;
    for (int id : s.ports.posted)
        if (id == command_id::kRecvTestData)
            saved = link.OnRecvTestData();
    if (!saved)
        return Fail(s, before, "the recording could not be downloaded");
    std::cout << "Saved " << s.frame.recordSet.rowCount() << " records to " << s.options.output
              << "\n";
    return 0;
}

} // namespace

bool IsInstrumentCommand(const std::string& command) {
    for (const char* c : kCommands)
        if (command == c)
            return true;
    return false;
}

int RunInstrumentCommand(const std::string& command, const std::vector<std::string>& args) {
    std::string error;
    const auto options = ParseInstrumentOptions(command, args, error);
    if (!options) {
        std::cerr << "velmora-cli " << command << ": " << error << "\n";
        return 2;
    }
    SetParamsPlan edits;
    if (command == "set-params" && !PlanSetParams(*options, edits, error)) {
        std::cerr << "velmora-cli set-params: " << error << "\n";
        return 2;
    }

    Session s(*options);
    s.backend = MakeBackend(*options, s.clock);
    if (!s.backend) {
        std::cerr << "velmora-cli: no real-device backend is available in this build; "
                     "use --simulate\n";
        return 1;
    }
    HidDeviceApi* api = s.backend.get();
    if (options->trace) {
        s.tracer = std::make_unique<TracingDeviceApi>(*api, s.clock, std::cerr);
        api = s.tracer.get();
    }
    s.link = std::make_unique<InstrumentLink>(*api, s.clock, s.state, s.frame, s.ports.ports());

    if (command == "devices")
        return RunDevices(s);
    if (options->device > 0) {
        s.link->EnumerateDevices();
        if (options->device > static_cast<int>(s.frame.deviceNames.size())) {
            std::cerr << "velmora-cli: there is no instrument " << options->device
                      << " (see velmora-cli devices)\n";
            return 1;
        }
    }
    if (!s.link->OnConnect())
        return 1;
    const int status = RunConnected(command, s, edits);
    s.link->link.CloseLink();
    return status;
}

} // namespace velmora::cli
