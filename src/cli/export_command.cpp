#include "export_command.h"

#include "report/export_records.h"

#include "model/operator_messages.h"

#include <ostream>

namespace velmora::cli {

int RunExportCommand(const std::string& file, const std::string& outPath, const RangeOptions& range,
                     std::ostream& out, std::ostream& err) {
    const std::string path = TrimExportPath(outPath);
    if (ExportFormatOf(path) == ExportFormat::None) {
        err << "velmora-cli export: " << outPath
            << " names no format: its name needs a \".\" after the first character "
               "(.xls, .xlsx, .txt, ...)\n";
        return 2;
    }
    LoadedRecording loaded;
    if (const int status = LoadRecordView("export", file, range, loaded, err); status != 0)
        return status;
    if (!ExportToPath(path, ViewLists(loaded.table, loaded.set))) {
        err << FormatMessageText(kExportFailedText, path.c_str()) << "\n";
        return 1;
    }
    out << FormatMessageText(kExportSucceededText, path.c_str()) << "\n";
    return out.good() ? 0 : 1;
}

} // namespace velmora::cli
