// velmora-cli: the command-line face of the Velmora Communication Tool.
#include "info_command.h"
#include "instrument_commands.h"
#include "param_form_edits.h"
#include "record_view_commands.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    R"(usage: velmora-cli COMMAND [OPTIONS]

Commands:
  info [--json] [--rows N] FILE   describe a record file (.VRec): kind, capture time,
                                  parameters and samples (N rows shown, 0 for all;
                                  --json prints the whole recording as one JSON object)
  rows FILE [--json | --csv] [RANGE] [--now "YYYY-MM-DD HH:MM:SS"]
                                  the Record view's list of a record file over a range
                                  (RANGE: --all, --days N, --months N,
                                  --from YYYY-MM-DD --to YYYY-MM-DD)
  chart FILE -o OUT.png [--width W --height H] [RANGE] [--now ...]
                                  the Record view's chart of a record file as a picture
  export FILE OUT [RANGE] [--now ...]
                                  the Record view of a record file written to OUT: .xls
                                  (Excel 97-2003), .xlsx, or any other name as UTF-16 text
  devices                         list the attached instruments
  status [--json]                 the instrument's live reading
  params [--record] [--json]      the instrument's current parameters (--record: those
                                  of its stored recording)
  params --form [--json]          the current parameters as the Set Parameters dialog
                                  shows them
  set-params FIELD=VALUE...       write parameters; FIELD as in params --json:
                                  address, totalRecords, recordInterval, intervalUnit,
                                  workLed, unitFlags, tempLowLimit, tempHighLimit,
                                  humiLowLimit, humiHighLimit, alarmMode, startMode,
                                  co2Limit (values in the block's own encoding; values
                                  the dialog could not store are refused)
  set-params [--defaults] [--start manual|immediately] ["LABEL=TEXT"...]
                                  write parameters as the Set Parameters dialog does:
                                  the current block shown (--defaults: the "Default"
                                  button pressed), each LABEL's cell typed with TEXT,
                                  then collected; the labels are listed below
  set-time                        set the instrument's clock from the PC
  stop                            stop a running recording
  download -o FILE                download the stored recording into a record file
  --help                          show this text

Options of the instrument commands:
  --simulate[=N]    N simulated instruments instead of real ones (default 1)
  --device N        the Nth instrument of `devices` (default: the last one)
  --yes             answer the questions with OK (otherwise asked on the terminal)
  --trace           write every report sent and received to standard error
  --sim-sampling    the simulated instruments are recording
  --sim-records N   samples stored in each simulated instrument (default 9144)

Exit status: 0 success, 1 the command failed, 2 wrong usage.
)";

// `rows`, `chart` and `export`, declared on CLI11.
int RunRecordViewCommand(const std::string& command, const std::vector<std::string>& args) {
    CLI::App app{"velmora-cli"};
    int status = 0;
    velmora::cli::AddRowsCommand(app, status);
    velmora::cli::AddExportCommand(app, status);
#ifdef VELMORA_HAVE_CHART_COMMAND
    velmora::cli::AddChartCommand(app, status);
#endif
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    reversed.push_back(command);
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : 2;
    }
    return status;
}

constexpr const char* kLabelsHeading = R"(
Labels of set-params (the rows of the Set Parameters dialog), e.g.
  velmora-cli set-params "Temp Alarm(L)=-10" "Temperature Unit=℉" "Humidity.Real=50"
)";

std::string Usage() {
    return std::string(kUsage) + kLabelsHeading + velmora::cli::FormLabelsHelp();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << Usage();
        return 2;
    }
    // The command may stand after options too ("--simulate=2 devices"): it is the first
    // argument that names a command.
    auto isCommand = [](const std::string& a) {
        return a == "info" || a == "help" || a == "rows" || a == "chart" || a == "export" ||
               velmora::cli::IsInstrumentCommand(a);
    };
    auto at = std::find_if(args.begin(), args.end(), isCommand);
    if (at == args.end() || args.front() == "--help" || args.front() == "-h")
        at = args.begin();
    const std::string command = *at;
    args.erase(at);
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << Usage();
        return 0;
    }
    if (command == "info")
        return velmora::cli::RunInfo(args);
    if (command == "rows" || command == "chart" || command == "export")
        return RunRecordViewCommand(command, args);
    if (velmora::cli::IsInstrumentCommand(command))
        return velmora::cli::RunInstrumentCommand(command, args);
    std::cerr << "velmora-cli: unknown command " << command << "\n" << Usage();
    return 2;
}
