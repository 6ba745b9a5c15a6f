#include "export_run.h"

#include "replace_question.h"

#include "report/export_records.h"
#include "report/influx_line.h"
#include "report/openmetrics_text.h"
#include "report/recording_samples.h"

#include "model/operator_messages.h"
#include "model/safe_file.h"

#include <cstring>
#include <ostream>

namespace velmora::cli {

namespace {

bool WriteSamples(const std::string& path, const LoadedRecording& loaded, SampleFormat format) {
    const report::RecordingSeries series =
        report::RecordingSamples(loaded.set, loaded.table.range());
    const std::string text = format == SampleFormat::OpenMetrics ? report::OpenMetricsText(series)
                                                                 : report::InfluxLines(series);
    SafeFileWriter file;
    if (file.Begin(path) != SafeFileStatus::Ok || !file.Write(text.data(), text.size()))
        return false;
    return file.Commit() == SafeFileStatus::Ok;
}

} // namespace

std::optional<SampleFormat> SampleFormatNamed(const std::string& word) {
    if (word == "openmetrics")
        return SampleFormat::OpenMetrics;
    if (word == "influx")
        return SampleFormat::Influx;
    return std::nullopt;
}

int RunExportCommand(const std::string& file, const std::string& outPath, const RangeOptions& range,
                     const ExportOptions& options, std::ostream& out, std::ostream& err) {
    const std::string path = TrimExportPath(outPath);
    if (!options.samples && !options.format && ExportFormatOf(path) == ExportFormat::None) {
        err << "velmora-cli export: " << outPath
            << " names no format: its name needs a \".\" after the first character "
               "(.xls, .xlsx, .txt, ...)\n";
        return 2;
    }
    const auto checkOutput = [&]() {
        if (IsSameFile(file, path)) {
            err << "velmora-cli export: " << path << " is the record file " << file
                << " itself; it is never written over\n";
            return 1;
        }
        return MayReplace("export", path, options.yes, options.terminal, err) ? 0 : 1;
    };
    LoadedRecording loaded;
    if (const int status = LoadRecordView("export", file, range, loaded, err, checkOutput);
        status != 0)
        return status;
    const ExportFormat format = options.format.value_or(ExportFormatOf(path));
    const bool written = options.samples
                             ? WriteSamples(path, loaded, *options.samples)
                             : ExportToPath(path, ViewLists(loaded.table, loaded.set), format);
    if (!written) {
        // Why, on the next line: what is wrong with the target, else what the system said.
        std::string reason = SaveTargetProblem(path);
        if (reason.empty())
            reason = LastSaveError() != 0 ? std::strerror(LastSaveError())
                                          : "the file could not be written";
        err << FormatMessageText(kExportFailedText, path.c_str())
            << "\nvelmora-cli export: " << reason << "\n";
        return 1;
    }
    out << FormatMessageText(kExportSucceededText, path.c_str()) << "\n";
    return out.good() ? 0 : 1;
}

} // namespace velmora::cli
