// "Save Record File" as an operator types into it: a name without the record extension gets
// it, so that the file opens again from the Open dialog, a drop and the command line.
#include "app/qt_operator_ports.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace velmora::app {
namespace {

TEST(SaveRecordFileDialog, ATypedNameWithoutTheRecordExtensionGetsIt) {
    const struct {
        const char* typed;
        const char* saved;
    } cases[] = {
        {"run.1", "run.1.VRec"},
        {"plain", "plain.VRec"},
        {"lower.vrec", "lower.vrec"},
        {"upper.VREC", "upper.VREC"},
        {"rec.VRec.bak", "rec.VRec.bak.VRec"},
    };
    QTemporaryDir dir;
    InstrumentState state;
    QWidget owner;
    QtFrameDialogs dialogs(&owner, state);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        bool typed = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromUtf8(c.typed));
            typed = true;
            QMetaObject::invokeMethod(dialog, "accept");
        });
        const auto path = dialogs.AskSavePath(dir.path().toStdString() + "/");
        ASSERT_TRUE(typed);
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(*path, dir.filePath(QString::fromUtf8(c.saved)).toStdString());
    }
}

} // namespace
} // namespace velmora::app
