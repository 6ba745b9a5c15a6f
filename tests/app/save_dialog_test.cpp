// "Save Record File" as an operator types into it: a name without the record extension gets
// it, so that the file opens again from the Open dialog, a drop and the command line.
#include "app/qt_operator_ports.h"
#include "link/instrument_link.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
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
        EXPECT_EQ(*path,
                  QDir::toNativeSeparators(dir.filePath(QString::fromUtf8(c.saved))).toStdString());
    }
}

// The extension is added however the dialog is confirmed: the Save button, Return or Enter in
// the name field, or accept() itself.
TEST(SaveRecordFileDialog, TheExtensionDoesNotDependOnHowTheDialogIsConfirmed) {
    enum class How { SaveButton, ReturnKey, EnterKey, Accept };
    QTemporaryDir dir;
    InstrumentState state;
    QWidget owner;
    QtFrameDialogs dialogs(&owner, state);
    for (const How how : {How::SaveButton, How::ReturnKey, How::EnterKey, How::Accept}) {
        SCOPED_TRACE(static_cast<int>(how));
        bool typed = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            // The name field has the focus, as when the operator types into it.
            QApplication::setActiveWindow(dialog);
            name->setFocus();
            ASSERT_TRUE(name->hasFocus());
            name->clear();
            // Typed key by key, as a person does: the dialog completes as it goes.
            for (const QChar c : QStringLiteral("run.1")) {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(name, &press);
                QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(name, &release);
            }
            EXPECT_EQ(name->text(), QStringLiteral("run.1"));
            typed = true;
            switch (how) {
            case How::SaveButton: {
                auto* box = dialog->findChild<QDialogButtonBox*>();
                ASSERT_NE(box, nullptr);
                QPushButton* save = box->button(QDialogButtonBox::Save);
                if (save == nullptr)
                    save = box->button(QDialogButtonBox::Ok);
                ASSERT_NE(save, nullptr);
                save->click();
                break;
            }
            case How::ReturnKey:
            case How::EnterKey: {
                const int key = how == How::ReturnKey ? Qt::Key_Return : Qt::Key_Enter;
                const auto modifiers = how == How::EnterKey ? Qt::KeypadModifier : Qt::NoModifier;
                QKeyEvent press(QEvent::KeyPress, key, modifiers);
                QApplication::sendEvent(name, &press);
                QKeyEvent release(QEvent::KeyRelease, key, modifiers);
                QApplication::sendEvent(name, &release);
                break;
            }
            case How::Accept:
                QMetaObject::invokeMethod(dialog, "accept");
                break;
            }
            // A dialog still open (the key went nowhere) is closed, failing the test below.
            if (dialog->isVisible())
                QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
        });
        const auto path = dialogs.AskSavePath(dir.path().toStdString() + "/");
        ASSERT_TRUE(typed);
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(
            *path,
            QDir::toNativeSeparators(dir.filePath(QStringLiteral("run.1.VRec"))).toStdString());
    }
}

// "Discard them?" after a download: OK throws the recording away, so Enter must not; other
// questions keep OK as their default.
TEST(QuestionDialogs, DiscardingADownloadIsNotTheDefault) {
    InstrumentState state;
    QWidget owner;
    QtFrameDialogs dialogs(&owner, state);
    for (const bool discard : {true, false}) {
        SCOPED_TRACE(discard ? "discard" : "other");
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            ASSERT_NE(box->defaultButton(), nullptr);
            EXPECT_EQ(box->standardButton(box->defaultButton()),
                      discard ? QMessageBox::Cancel : QMessageBox::Ok);
            seen = true;
            box->defaultButton()->click(); // as Enter would
        });
        const bool answer =
            dialogs.AskOkCancel(discard ? kDiscardDownloadQuestion : "Set the clock now?");
        ASSERT_TRUE(seen);
        EXPECT_EQ(answer, !discard);
    }
}

} // namespace
} // namespace velmora::app
