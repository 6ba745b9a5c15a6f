/*
 * Simulates mouse and keyboard input on an editing list and collects what it reports, so that
 * tests can compare the result with an expected sequence. A test calls Build() first, because the
 * other helpers work through the list pointer it sets, then prepares cells, clicks and types.
 * Notifications can be posted rather than sent at once, so Settle() comes before received is
 * compared. Closed() builds the expected entries with the same packed cell number that PrintTo()
 * takes apart when a comparison fails.
 */
#pragma once
// A shown, active window holding an editing list of three columns and a line edit beside it
// that can take the focus away; records the notifications the list delivers.
#include "edit_list_ctrl_ex.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace velmora::editlist::testing {

// Equality covers all three fields, so comparing two vectors of these checks message, control,
// cell, order and number at once.
struct Notification {
    int message;
    int controlId;
    quint32 cell;
    bool operator==(const Notification&) const = default;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// Notification.
inline void PrintTo(const Notification& n, std::ostream* os) {
    *os << "{" << n.message << ", id " << n.controlId << ", row " << CellRowOf(n.cell)
        << ", column " << CellColumnOf(n.cell) << "}";
}

inline constexpr int kTestControlId = 1000;
inline constexpr int kTestRowHeight = 22;

class EditListTest : public ::testing::Test {
protected:
    // rows rows of three columns (120, 70, 180 pixels wide), row height 22, control id 1000.
    void Build(int rows, int width = 420, int height = 260) {
        // Tests with several cases call Build() repeatedly within one test body, so the record has
        // to start empty each time.
        received.clear();
        // Replacing the window destroys the previous one together with its child widgets. The raw
        // pointers to the old list and line edit are invalid until they are set again below.
        window = std::make_unique<QWidget>();
        // The extra 40 pixels hold the line edit, which starts 5 below the list and is 30 high.
        window->resize(width, height + 40);
        list = new CEditListCtrlEx(window.get());
        list->setGeometry(0, 0, width, height);
        list->setColumnCount(3);
        list->setHeaderLabels({"Item", "Value", " "});
        list->header()->resizeSection(0, 120);
        list->header()->resizeSection(1, 70);
        list->header()->resizeSection(2, 180);
        for (int row = 0; row < rows; ++row) {
            list->addTopLevelItem(new QTreeWidgetItem(
                QStringList{QString("Item %1").arg(row), QString(), QString("note")}));
        }
        list->SetRowHeight(kTestRowHeight);
        list->SetControlId(kTestControlId);
        elsewhere = new QLineEdit(window.get());
        elsewhere->setGeometry(0, height + 5, 100, 30);
        QObject::connect(list, &CEditListCtrlEx::cellNotification,
                         [this](int message, int id, quint32 cell) {
                             received.push_back({message, id, cell});
                         });
        window->show();
        QApplication::setActiveWindow(window.get());
        // Widgets receive the keyboard focus only in an active window. ASSERT_TRUE returns from
        // the enclosing function, so Build() must keep its void return type.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        list->setFocus();
        Settle();
    }

    // Delivers everything posted so far, and what that posts in turn, as the event loop would.
    static void Settle() {
        for (int round = 0; round < kSettleRounds; ++round) {
            QCoreApplication::sendPostedEvents();
        }
    }
    static constexpr int kSettleRounds = 4;

    CellAttr& Attr(int row, int column) {
        CellAttr* attr = list->CellAt(row, column);
        // A fatal assertion cannot be used in a function that returns a value. The failure is
        // recorded and a shared dummy is returned, so the caller can still write through the
        // reference.
        EXPECT_NE(attr, nullptr);
        static CellAttr none;
        return attr != nullptr ? *attr : none;
    }

    void MakeEditCell(int row, int column, const QString& text) {
        Attr(row, column).editable = 1;
        Attr(row, column).editor = kEditorEditBox;
        list->SetItemText(row, column, text);
    }

    void MakeComboCell(int row, int column, const QString& text, const QStringList& choices,
                       bool typing) {
        const int index = list->AddComboList(choices);
        ASSERT_GE(index, 0);
        CellAttr& attr = Attr(row, column);
        attr.editable = 1;
        attr.editor = kEditorComboBox;
        attr.comboTyping = typing ? kComboTypingOn : 0;
        // The attribute holds the list index plus one, so list 0 is stored as 1. The field is one
        // byte wide, which limits the index to 254.
        attr.comboList = static_cast<std::uint8_t>(index + 1);
        list->SetItemText(row, column, text);
    }

    QPoint CellCentre(int row, int column) const { return list->LabelRect(row, column).center(); }

    void Click(const QPoint& point) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    }
    void ClickCell(int row, int column) { Click(CellCentre(row, column)); }

    // Keys go where the keyboard sends them: to the widget that has the focus.
    QWidget* Focused() const {
        // The lookup happens at each key press, because opening or closing an editor moves the
        // focus between calls.
        QWidget* widget = QApplication::focusWidget();
        EXPECT_NE(widget, nullptr);
        return widget != nullptr ? widget : list;
    }
    void Type(const QString& text) { QTest::keyClicks(Focused(), text); }
    void Press(Qt::Key key) { QTest::keyClick(Focused(), key); }

    // Row and column share one number, with the column in the low 16 bits: row 3, column 1 gives 3
    // * 65536 + 1 = 196609.
    static Notification Closed(int message, int row, int column) {
        return {message, kTestControlId, static_cast<quint32>(row * 65536 + column)};
    }

    // Owns the list and the line edit through Qt's parent relation; the two raw pointers below
    // must not be deleted.
    std::unique_ptr<QWidget> window;
    CEditListCtrlEx* list = nullptr;
    QLineEdit* elsewhere = nullptr;
    std::vector<Notification> received;
};

} // namespace velmora::editlist::testing
