#include "export_action.h"

#include "link/frame_state.h"
#include "report/record_table.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>

namespace velmora::record {

namespace {

QString DefaultSuffixOf(const QString& filter) {
    if (filter == QLatin1String(kExportFilterText))
        return QStringLiteral("txt");
    if (filter == QLatin1String(kExportFilterXmlWorkbook))
        return QStringLiteral("xlsx");
    return QStringLiteral("xls");
}

// The outcome in a message box captioned with the application's title.
class ExportMessageBoxes final : public MessagePort {
public:
    explicit ExportMessageBoxes(QWidget* parent) : parent_(parent) {}
    void ShowMessage(MessageKind kind, const std::string& text) override {
        const QString caption = QApplication::applicationDisplayName();
        const QString body = QString::fromStdString(text);
        if (kind == MessageKind::Warning)
            QMessageBox::warning(parent_, caption, body);
        else
            QMessageBox::information(parent_, caption, body);
    }

private:
    QWidget* parent_;
};

} // namespace

void SetupExportDialog(QFileDialog& dialog, const std::string& proposed) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QString::fromLatin1(kExportFilterWorkbook),
                           QString::fromLatin1(kExportFilterText),
                           QString::fromLatin1(kExportFilterXmlWorkbook)});
    dialog.selectNameFilter(QString::fromLatin1(kExportFilterWorkbook));
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    // A name typed without extension takes the chosen kind's.
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog](const QString& filter) { dialog.setDefaultSuffix(DefaultSuffixOf(filter)); });
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setOption(QFileDialog::ReadOnly, false);
    const QString path = QString::fromStdString(proposed);
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        dialog.setDirectory(path.left(slash));
    dialog.selectFile(path.mid(slash + 1));
}

std::optional<std::string> FileDialogExportPort::ChooseExportPath(const std::string& proposed) {
    QFileDialog dialog(parent_);
    SetupExportDialog(dialog, proposed);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return files.front().toStdString();
}

bool ExportRecordView(const RecordExportRequest& request, ExportPathPort& dialog,
                      MessagePort& messages) {
    if (request.table == nullptr || request.frame == nullptr || request.exportPath == nullptr)
        return false;
    ExportRequest export_;
    export_.recordingLoaded = request.frame->recordLoaded && request.table->hasRecording();
    export_.table = request.table;
    export_.recording = &request.frame->recordSet;
    export_.recordFolder = request.frame->recDir;
    export_.recordPath = request.frame->recordPath;
    return ExportRecords(export_, *request.exportPath, dialog, messages) == ExportOutcome::Exported;
}

bool ExportRecordView(const RecordExportRequest& request) {
    FileDialogExportPort dialog(request.owner);
    ExportMessageBoxes messages(request.owner);
    return ExportRecordView(request, dialog, messages);
}

} // namespace velmora::record
