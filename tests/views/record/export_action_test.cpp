// "&Export..." on the desktop: the save dialog's set-up and a whole export through it.
#include "model/recording_fixture.h"
#include "views/record/export_action.h"

#include "model/record_set.h"
#include "support/recording_messages.h"
#include "support/scratch_dir.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace velmora {
namespace {

using testing::RecordingMessages;
using testing::ScratchDir;

TEST(ExportDialog, OffersFourKindsAndAsksBeforeOverwriting) {
    ScratchDir dir{"velmora-export-action"};
    QFileDialog dialog;
    SetupExportDialog(dialog, (dir.path() / "Cold room.xls").string());
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.nameFilters(),
              (QStringList{"Excel File(*.xls)", "Text File(*.txt)", "Excel Workbook(*.xlsx)",
                           "CSV File (UTF-8)(*.csv)"}));
    EXPECT_EQ(dialog.selectedNameFilter(), "Excel File(*.xls)");
    EXPECT_EQ(dialog.defaultSuffix(), "xls");
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(std::filesystem::path(dialog.directory().absolutePath().toStdString()), dir.path());
    // The chosen kind's extension completes a bare name.
    const std::pair<const char*, const char*> suffixes[] = {
        {"Text File(*.txt)", "txt"},
        {"Excel Workbook(*.xlsx)", "xlsx"},
        {"CSV File (UTF-8)(*.csv)", "csv"},
        {"Excel File(*.xls)", "xls"},
    };
    for (const auto& [filter, suffix] : suffixes) {
        emit dialog.filterSelected(filter);
        EXPECT_EQ(dialog.defaultSuffix(), suffix);
    }
}

TEST(ExportDialog, ExportsTheNameTypedIntoTheDialog) {
    ScratchDir dir{"velmora-export-action"};
    auto raw = testing::PatternRecording(8, 3);
    RecordSet set;
    DecodeRecording(*raw, set, 8);
    report::RecordTable table;
    table.Load(set);
    const ExportRequest request{true, &table, &set, dir.path().string(),
                                (dir.path() / "Cold room.VRec").string()};
    std::string exportPath;
    RecordingMessages ui;
    QWidget view;

    QString proposed;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        proposed = dialog->selectedFiles().value(0);
        dialog->selectFile("typed");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_EQ(RunExportAction(&view, request, exportPath, ui), ExportOutcome::Exported);
    EXPECT_EQ(proposed, QDir::fromNativeSeparators(
                            QString::fromStdString((dir.path() / "Cold room.xls").string())));
    const std::string written = (dir.path() / "typed.xls").string();
    EXPECT_EQ(exportPath, written);
    EXPECT_TRUE(std::filesystem::exists(written));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.Texts()[0], "File:" + written + "\nSuccessfully Exported.");

    // Cancelling writes nothing and says nothing.
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            static_cast<QDialog*>(dialog)->reject();
    });
    EXPECT_EQ(RunExportAction(&view, request, exportPath, ui), ExportOutcome::Cancelled);
    EXPECT_EQ(ui.messages.size(), 1u);

    // The CSV filter writes UTF-8 comma-separated values, even under a ".txt" name, which the
    // text filter would write as UTF-16.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectNameFilter("CSV File (UTF-8)(*.csv)");
        dialog->selectFile("list.txt");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_EQ(RunExportAction(&view, request, exportPath, ui), ExportOutcome::Exported);
    std::ifstream csv(dir.path() / "list.txt", std::ios::binary);
    std::string firstLine;
    std::getline(csv, firstLine);
    std::string header;
    for (size_t c = 0; c < table.columnCount(); ++c)
        header += (c > 0 ? "," : "") + table.HeaderText(c);
    EXPECT_EQ(firstLine, header);
}

} // namespace
} // namespace velmora
