#include "export_command.h"

#include "report/export_records.h"
#include "report/record_table.h"

#include "model/operator_messages.h"
#include "model/record_file.h"
#include "model/record_set.h"

namespace velmora::cli {

int RunExportCommand(const ExportCommandArgs& args, std::ostream& out, std::ostream& err) {
    const std::string path = TrimExportPath(args.out);
    if (ExportFormatOf(path) == ExportFormat::None) {
        err << "velmora-cli export: " << args.out
            << " names no format: its name needs a \".\" after the first character "
               "(.xls, .xlsx, .txt, ...)\n";
        return 2;
    }
    auto raw = MakeRecordBuffer();
    const int kind = ReadRecordFile(*raw, args.file);
    if (kind == 0) {
        err << FormatMessageText("File:%s\nCan not be opened!", args.file.c_str()) << "\n";
        return 1;
    }
    RecordSet set;
    DecodeRecording(*raw, set, kind);
    report::RecordTable table;
    table.Load(set);
    if (args.range)
        table.Browse(*args.range, args.now);
    if (!ExportToPath(path, ViewLists(table, set))) {
        err << FormatMessageText(kExportFailedText, path.c_str()) << "\n";
        return 1;
    }
    out << FormatMessageText(kExportSucceededText, path.c_str()) << "\n";
    return out.good() ? 0 : 1;
}

} // namespace velmora::cli
