// "&Export..." on the desktop: the save dialog's set-up, and exports through it from the view.
#include "export_action.h"
#include "record_view_fixture.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace velmora {
namespace {

class RecordedMessages : public MessagePort {
public:
    std::vector<std::string> shown;
    void ShowMessage(MessageKind, const std::string& text) override { shown.push_back(text); }
};

struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmora-export-action-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

TEST(ExportDialog, OffersThreeKindsAndAsksBeforeOverwriting) {
    TempFolder dir;
    QFileDialog dialog;
    record::SetupExportDialog(dialog, (dir.path / "Cold room.xls").string());
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.nameFilters(),
              (QStringList{"Excel File(*.xls)", "Text File(*.txt)", "Excel Workbook(*.xlsx)"}));
    EXPECT_EQ(dialog.selectedNameFilter(), "Excel File(*.xls)");
    EXPECT_EQ(dialog.defaultSuffix(), "xls");
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(std::filesystem::path(dialog.directory().absolutePath().toStdString()), dir.path);
    // The chosen kind's extension completes a bare name.
    const std::pair<const char*, const char*> suffixes[] = {
        {"Text File(*.txt)", "txt"},
        {"Excel Workbook(*.xlsx)", "xlsx"},
        {"Excel File(*.xls)", "xls"},
    };
    for (const auto& [filter, suffix] : suffixes) {
        emit dialog.filterSelected(filter);
        EXPECT_EQ(dialog.defaultSuffix(), suffix);
    }
}

class ExportActionTest : public testing::RecordViewTest {
protected:
    void SetUp() override {
        RecordViewTest::SetUp();
        frame.recDir = dir.path.string();
        frame.recordPath = (dir.path / "Cold room.VRec").string();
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

    TempFolder dir;
    QString proposed;
};

TEST_F(ExportActionTest, ExportsTheNameTypedIntoTheDialog) {
    std::string exportPath;
    RecordedMessages messages;
    record::FileDialogExportPort dialog(view.get());
    const record::RecordExportRequest request{view.get(), &view->Table(), &frame, &exportPath};

    AnswerDialog("typed");
    EXPECT_TRUE(record::ExportRecordView(request, dialog, messages));
    EXPECT_EQ(proposed.toStdString(), (dir.path / "Cold room.xls").string());
    const std::string written = (dir.path / "typed.xls").string();
    EXPECT_EQ(exportPath, written);
    EXPECT_TRUE(std::filesystem::exists(written));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], "File:" + written + "\nSuccessfully Exported.");

    // Cancelling writes nothing and says nothing; the next proposal is the last path.
    AnswerDialog("");
    EXPECT_FALSE(record::ExportRecordView(request, dialog, messages));
    EXPECT_EQ(proposed.toStdString(), written);
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(ExportActionTest, ViewCommandWritesTheFileAndReports) {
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
    const std::string written = (dir.path / "from view.txt").string();
    EXPECT_TRUE(std::filesystem::exists(written));
    EXPECT_EQ(reported.toStdString(), "File:" + written + "\nSuccessfully Exported.");
    EXPECT_EQ(view->ExportPath(), written);

    // A new recording clears the path: the next export proposes from the record file again.
    Load(testing::NoiseRecording(3));
    AnswerDialog("");
    view->OnExport();
    EXPECT_EQ(proposed.toStdString(), (dir.path / "Cold room.xls").string());
}

} // namespace
} // namespace velmora
