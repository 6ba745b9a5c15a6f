#include "export_action.h"
#include "widgets/qt_convert.h"

#include <QFileDialog>
#include <QString>
#include <QStringList>

namespace velmora {

namespace {

QString DefaultSuffixOf(const QString& filter) {
    if (filter == QLatin1String(kExportFilterText))
        return QStringLiteral("txt");
    if (filter == QLatin1String(kExportFilterXmlWorkbook))
        return QStringLiteral("xlsx");
    if (filter == QLatin1String(kExportFilterCsv))
        return QStringLiteral("csv");
    return QStringLiteral("xls");
}

} // namespace

void SetupExportDialog(QFileDialog& dialog, const std::string& proposed) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(
        {QString::fromLatin1(kExportFilterWorkbook), QString::fromLatin1(kExportFilterText),
         QString::fromLatin1(kExportFilterXmlWorkbook), QString::fromLatin1(kExportFilterCsv)});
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
    chosenFormat_.reset();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    if (dialog.selectedNameFilter() == QLatin1String(kExportFilterCsv))
        chosenFormat_ = ExportFormat::Csv;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return ToNativePath(files.front());
}

ExportOutcome RunExportAction(QWidget* view, const ExportRequest& request, std::string& exportPath,
                              MessagePort& messages) {
    FileDialogExportPort dialog(view);
    return ExportRecords(request, exportPath, dialog, messages);
}

} // namespace velmora
