#include "qt_operator_ports.h"

#include "app_icons.h"
#include "view_title.h"

#include "dialogs/about_dialog.h"
#include "dialogs/select_device_dialog.h"
#include "link/instrument_link.h"
#include "model/record_file.h"

#ifdef VELMORA_HAVE_SETPARAM_DIALOG
#include "dialogs/set_param_dialog.h"
#include "widgets/qt_convert.h"
#endif

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

namespace velmora::app {

namespace {

QString RecordFilter() {
    return QStringLiteral("Record File (*.%1)").arg(QLatin1String(kRecordFileExtension));
}

// A file dialog of record files starting at `initial`: a folder when it ends with a
// separator, otherwise a file name in its folder.
void StartAt(QFileDialog& dialog, const std::string& initial) {
    const QString path = QString::fromStdString(initial);
    if (path.endsWith(QLatin1Char('/'))) {
        dialog.setDirectory(path);
        return;
    }
    const QFileInfo info(path);
    dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
}

std::optional<std::string> RunFileDialog(QFileDialog& dialog, const std::string& initial) {
    dialog.setNameFilter(RecordFilter());
    dialog.setDefaultSuffix(QLatin1String(kRecordFileExtension));
    StartAt(dialog, initial);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return ToNativePath(dialog.selectedFiles().first());
}

// "Save Record File": a typed name that does not end with ".VRec" gets it before the dialog
// checks it (and asks before replacing a file of the completed name).
class RecordSaveDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList files = selectedFiles();
        if (files.size() == 1 && !QFileInfo(files.first()).isDir()) {
            const std::string completed = WithRecordExtension(files.first().toStdString());
            if (completed != files.first().toStdString()) {
                // selectFile leaves the name field alone while it has the focus (Return or
                // Enter typed into it): it lets go of it first.
                if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->clearFocus();
                selectFile(QString::fromStdString(completed));
            }
        }
        QFileDialog::accept();
    }
};

} // namespace

bool QtFrameDialogs::AskOkCancel(const std::string& text) {
    QMessageBox box(QMessageBox::Question, QLatin1String(kApplicationTitle),
                    QString::fromStdString(text), QMessageBox::Ok | QMessageBox::Cancel, owner_);
    // Enter never throws work away: the question whose OK discards a download has Cancel as
    // its default.
    box.setDefaultButton(text == kDiscardDownloadQuestion ? QMessageBox::Cancel : QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

int QtFrameDialogs::ChooseDevice(const std::vector<std::string>& names, int preselected) {
    return RunSelectDeviceDialog(owner_, names, preselected);
}

bool QtFrameDialogs::EditParameters([[maybe_unused]] ParamBlock& block, [[maybe_unused]] int kind) {
#ifdef VELMORA_HAVE_SETPARAM_DIALOG
    return RunSetParamDialog(owner_, block, kind, state_);
#else
    QMessageBox::warning(owner_, QLatin1String(kApplicationTitle),
                         QStringLiteral("The Set Parameters dialog is not part of this build."));
    return false;
#endif
}

std::optional<std::string> QtFrameDialogs::AskSavePath(const std::string& initialPath) {
    RecordSaveDialog dialog(owner_, QStringLiteral("Save Record File"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    return RunFileDialog(dialog, initialPath);
}

std::optional<std::string> QtFrameDialogs::AskOpenPath(const std::string& initialPath) {
    QFileDialog dialog(owner_, QStringLiteral("Open Record File"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return RunFileDialog(dialog, initialPath);
}

void QtFrameDialogs::ShowAbout() {
    CAboutDialog dialog(AppIcon(), owner_);
    dialog.exec();
}

} // namespace velmora::app
