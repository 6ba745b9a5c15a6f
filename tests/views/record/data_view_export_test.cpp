// The Record view's "&Export...": the command through the save dialog and the message box,
// and the export path it keeps until another recording loads.
#include "record_view_fixture.h"
#include "support/scratch_dir.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

namespace velmora {
namespace {

class DataViewExportTest : public testing::RecordViewTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.empty());
        RecordViewTest::SetUp();
        frame.recDir = dir.string();
        frame.recordPath = (dir / "Cold room.VRec").string();
        Load(testing::Kind8Recording(
            {{21.5f, 40.0f, 1013.0f, 450.0f}, {22.0f, 41.0f, 1012.5f, 460.0f}}));
    }
    // Answers the next save dialog with `name` typed into it (empty: cancels it), and records
    // what it proposed.
    void AnswerDialog(const QString& name) {
        QTimer::singleShot(0, [this, name] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            proposed = dialog->selectedFiles().value(0);
            if (name.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(name);
            QMetaObject::invokeMethod(dialog, "accept");
        });
    }

    testing::ScratchDir scratch{"velmora-view-export"};
    const std::filesystem::path dir = scratch.path();
    QString proposed;
};

TEST_F(DataViewExportTest, CommandWritesTheFileReportsAndKeepsThePath) {
    AnswerDialog("from view.txt");
    // The success message box that follows the dialog, closed once it shows.
    QString reported;
    QTimer boxWatch;
    QObject::connect(&boxWatch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            reported = box->text();
            box->accept();
        }
    });
    boxWatch.start(10);
    view->OnExport();
    boxWatch.stop();
    EXPECT_EQ(proposed,
              QDir::fromNativeSeparators(QString::fromStdString((dir / "Cold room.xls").string())));
    const std::string written = (dir / "from view.txt").string();
    EXPECT_TRUE(std::filesystem::exists(written));
    EXPECT_EQ(reported.toStdString(), "File:" + written + "\nSuccessfully Exported.");
    EXPECT_EQ(view->ExportPath(), written);

    // The next export proposes the last path; a new recording clears it, so the export after
    // that proposes from the record file again.
    AnswerDialog("");
    view->OnExport();
    EXPECT_EQ(proposed, QDir::fromNativeSeparators(QString::fromStdString(written)));
    Load(testing::NoiseRecording(3));
    AnswerDialog("");
    view->OnExport();
    EXPECT_EQ(proposed,
              QDir::fromNativeSeparators(QString::fromStdString((dir / "Cold room.xls").string())));
}

} // namespace
} // namespace velmora
