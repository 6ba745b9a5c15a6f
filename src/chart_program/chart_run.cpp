#include "chart_run.h"

#include "cli/replace_question.h"

#include "controls/trend/trend_wave.h"
#include "model/safe_file.h"
#include "report/chart_feed.h"
#include "report/record_table.h"
#include "views/record/chart_setup.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPixmap>

#include <memory>
#include <ostream>

namespace velmora::cli {

namespace {

// The chart is a widget: it needs an application object, on the off-screen platform so that
// no display is needed.
std::unique_ptr<QApplication> OffscreenApplication() {
    if (QApplication::instance() != nullptr)
        return nullptr;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "velmora-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace

int RunChart(const std::string& path, const RangeOptions& range, const ChartOptions& options,
             std::ostream& err) {
    if (options.output.empty()) {
        err << "velmora-cli chart: -o OUT.png names the picture to write\n";
        return 2;
    }
    if (options.width < kChartMinSize || options.width > kChartMaxSize ||
        options.height < kChartMinSize || options.height > kChartMaxSize) {
        err << "velmora-cli chart: --width and --height take 200 to 8000\n";
        return 2;
    }
    const auto checkOutput = [&]() {
        if (IsSameFile(path, options.output)) {
            err << "velmora-cli chart: " << options.output << " is the record file " << path
                << " itself; it is never written over\n";
            return 1;
        }
        return MayReplace("chart", options.output, options.yes, options.terminal, err) ? 0 : 1;
    };
    auto loaded = std::make_unique<LoadedRecording>();
    const int status = LoadRecordView("chart", path, range, *loaded, err, checkOutput);
    if (status != 0)
        return status;

    const auto app = OffscreenApplication();
    QByteArray png;
    {
        trend::CTrendWave chart(nullptr, 711);
        chart.resize(options.width, options.height);
        const report::RecordTable& table = loaded->table;
        record::ConfigureRecordChart(chart);
        // List and trend shown, the switches as they start, as the view shows them after a load.
        record::FeedRecordChart(chart, table, report::YGridDivisions(true));
        record::ApplyShownChannels(chart,
                                   report::ShownChannels(table.kind(), report::ChannelSwitches{}));
        // A picture has nothing to scroll: it shows the whole selected range at once.
        if (table.shownCount() > 0) {
            const report::XZoom whole = report::WholeRangeX(table.chart());
            chart.SetXSpan(whole.span);
            chart.SetXTickStep(static_cast<float>(whole.tickStep));
        }
        chart.Render();
        const QImage image = chart.grab().toImage();
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) {
            err << "velmora-cli chart: the picture could not be encoded\n";
            return 1;
        }
    }

    SafeFileWriter file;
    SafeFileStatus written = file.Begin(options.output);
    if (written == SafeFileStatus::Ok) {
        file.Write(png.constData(), static_cast<size_t>(png.size()));
        written = file.Commit();
    }
    if (written != SafeFileStatus::Ok) {
        err << "velmora-cli chart: " << options.output
            << " cannot be written: " << SafeFileStatusText(written) << "\n";
        return 1;
    }
    return 0;
}

} // namespace velmora::cli
