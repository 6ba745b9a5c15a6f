// The edit box: opening with the trimmed text, closing on Enter, on a press in the list and
// on focus loss, and the notifications each closing delivers.
#include "edit_list_fixture.h"
#include "item_edit_ex.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

namespace velmora::editlist::testing {
namespace {

using EditBoxTest = EditListTest;

// Opening selects the whole text, so the first key typed afterwards replaces it. The tests that
// call Type() straight after ClickCell() depend on this.
TEST_F(EditBoxTest, OpensOnTheCellWithItsTextSelected) {
    Build(5);
    MakeEditCell(2, 1, "42");
    ClickCell(2, 1);

    CItemEditEx* edit = list->EditBox();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(list->IsEditing());
    EXPECT_EQ(edit->text(), "42");
    EXPECT_EQ(edit->selectedText(), "42");
    EXPECT_EQ(edit->geometry(), list->LabelRect(2, 1));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(list->EditRow(), 2);
    EXPECT_EQ(list->EditColumn(), 1);
}

// The box opens with "5" selected, so typing "17" replaces it and the cell ends as "17", not
// "517".
TEST_F(EditBoxTest, EnterAfterTypingWritesTheTextAndReportsClosedThenEdited) {
    Build(5);
    MakeEditCell(3, 1, "5");
    ClickCell(3, 1);
    ASSERT_NE(list->EditBox(), nullptr);
    Type("17");
    Press(Qt::Key_Return);

    // The cell text, the end of editing and the return of the focus take effect during the key
    // press itself; the notifications alone wait for the event loop.
    EXPECT_EQ(list->ItemText(3, 1), "17");
    EXPECT_EQ(list->EditBox(), nullptr);
    EXPECT_FALSE(list->IsEditing());
    EXPECT_TRUE(list->hasFocus());
    // Posted: nothing arrives while the key press is still being handled.
    EXPECT_TRUE(received.empty());
    Settle();
    // The vectors are compared whole, so a wrong order, a duplicate or an extra notification fails
    // as well. A listener hears that the box has closed before it hears that the cell was edited.
    EXPECT_EQ(received, (std::vector{Closed(WM_EDITBOXCLOSED, 3, 1), Closed(WM_CELLEDITED, 3, 1)}));
}

// The text is trimmed on opening and that trimmed form is the start text. For "  12 " the box
// starts with "12", Enter finds "12" again, and the cell is rewritten as "12" without an edited
// notification. Empty and all-blank cells follow the same path and end empty.
TEST_F(EditBoxTest, ClosingWithoutAChangeReportsOnlyClosedAndTrimsTheCell) {
    struct Case {
        const char* text;
        const char* stored;
    };
    for (const Case& c :
         {Case{"5", "5"}, Case{"  12 ", "12"}, Case{"\t7\t", "7"}, Case{"", ""}, Case{"   ", ""}}) {
        SCOPED_TRACE(c.text);
        // Building again for each case replaces the window and clears the record, so notifications
        // of an earlier case cannot leak into this one.
        Build(5);
        MakeEditCell(1, 1, c.text);
        ClickCell(1, 1);
        ASSERT_NE(list->EditBox(), nullptr);
        EXPECT_EQ(list->StartText(), c.stored);
        Press(Qt::Key_Return);
        Settle();
        EXPECT_EQ(list->ItemText(1, 1), c.stored);
        EXPECT_EQ(received, std::vector{Closed(WM_EDITBOXCLOSED, 1, 1)});
    }
}

// Whether the cell changed is decided by comparing the final text with the start text, not by
// whether keys were typed.
TEST_F(EditBoxTest, TypingBackTheStartTextIsNoChange) {
    Build(5);
    MakeEditCell(1, 1, "abc");
    ClickCell(1, 1);
    Type("x");
    // Typing "x" replaced the selected "abc", so one Backspace empties the box before "abc" is
    // typed again.
    Press(Qt::Key_Backspace);
    Type("abc");
    Press(Qt::Key_Return);
    Settle();
    EXPECT_EQ(received, std::vector{Closed(WM_EDITBOXCLOSED, 1, 1)});
}

// Blanks are trimmed when the box opens but not when it closes, so "abc  " differs from the start
// text "abc" and is stored as typed.
TEST_F(EditBoxTest, TrailingBlanksTypedAreKeptAndCountAsAChange) {
    Build(5);
    MakeEditCell(1, 1, "abc");
    ClickCell(1, 1);
    // End drops the selection and puts the caret behind the text; without it the blanks would
    // replace "abc".
    Press(Qt::Key_End);
    Type("  ");
    Press(Qt::Key_Return);
    Settle();
    EXPECT_EQ(list->ItemText(1, 1), "abc  ");
    EXPECT_EQ(received, (std::vector{Closed(WM_EDITBOXCLOSED, 1, 1), Closed(WM_CELLEDITED, 1, 1)}));
}

TEST_F(EditBoxTest, FocusLossClosesTheEditorOnceAfterTheFocusMoved) {
    Build(5);
    MakeEditCell(2, 1, "1");
    ClickCell(2, 1);
    // A QPointer turns null when its object is destroyed, so the test can watch the editor's end
    // without holding a dangling pointer.
    QPointer<CItemEditEx> edit = list->EditBox();
    ASSERT_FALSE(edit.isNull());
    Type("0");
    elsewhere->setFocus(Qt::MouseFocusReason);
    // The close is deferred until the focus change is handled.
    EXPECT_TRUE(list->IsEditing());
    Settle();
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(list->EditBox(), nullptr);
    EXPECT_TRUE(elsewhere->hasFocus()) << "closing must not take the focus back";
    EXPECT_EQ(list->ItemText(2, 1), "0") << "typing replaced the selected text";
    // Ordinary delivery of posted events can hold deferred deletions back until control returns to
    // an outer event loop, so they are asked for by type here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(edit.isNull()) << "the closed editor is destroyed";
    Settle();
    // Checked after a further Settle(), so a second close caused by the editor's destruction would
    // show up as an extra entry.
    EXPECT_EQ(received, (std::vector{Closed(WM_EDITBOXCLOSED, 2, 1), Closed(WM_CELLEDITED, 2, 1)}));
}

// The first editor's close is deferred by the focus change, while the click goes on to open a
// second editor. The close must apply to cell (1, 1) alone and leave the editor of row 3 in place.
TEST_F(EditBoxTest, ClickOnAnotherCellClosesTheFirstAndKeepsTheSecondOpen) {
    Build(5);
    MakeEditCell(1, 1, "a");
    MakeEditCell(3, 1, "b");
    ClickCell(1, 1);
    Type("z");
    // The press moves the focus to the list before it arrives, as a real click does.
    ClickCell(3, 1);
    Settle();
    EXPECT_EQ(list->ItemText(1, 1), "z");
    ASSERT_NE(list->EditBox(), nullptr);
    EXPECT_TRUE(list->EditBox()->isVisible());
    EXPECT_EQ(list->EditRow(), 3);
    EXPECT_EQ(received, (std::vector{Closed(WM_EDITBOXCLOSED, 1, 1), Closed(WM_CELLEDITED, 1, 1)}));
}

// Column 0 keeps its default attributes and so has no editor. The click stays in row 1, which
// shows that a change of column alone is enough to close the box.
TEST_F(EditBoxTest, PressOnAPlainCellClosesTheEditorWithoutOpeningAnother) {
    Build(5);
    MakeEditCell(1, 1, "a");
    ClickCell(1, 1);
    ClickCell(1, 0);
    Settle();
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(list->CurrentColumn(), 0);
    EXPECT_EQ(received, std::vector{Closed(WM_EDITBOXCLOSED, 1, 1)});
}

TEST_F(EditBoxTest, ScrollingTakesTheFocusAndSoClosesTheEditor) {
    // Thirty rows of 22 pixels need 660 pixels, far more than the 160 given, so the list has
    // something to scroll.
    Build(30, 420, 160);
    MakeEditCell(0, 1, "a");
    ClickCell(0, 1);
    ASSERT_TRUE(list->IsEditing());
    const QPoint at = CellCentre(3, 0);
    // An angle delta of -120 is one notch of a common mouse wheel, turned towards the user, which
    // scrolls down.
    QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(list->hasFocus());
    Settle();
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(received, std::vector{Closed(WM_EDITBOXCLOSED, 0, 1)});
}

TEST_F(EditBoxTest, SecondPressOfADoubleClickIsAPressLikeAnyOther) {
    Build(5);
    MakeEditCell(1, 1, "a");
    Attr(2, 1).editable = 1;
    Attr(2, 1).editor = kEditorCheckBox;
    list->SetItemText(2, 1, "0");

    // A double click on a check box: the press toggles it, the second press toggles back.
    Click(CellCentre(2, 1));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, 1));
    EXPECT_EQ(list->ItemText(2, 1), "0");

    // The second press arriving at an edit cell opens one editor, no more.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 1));
    int shown = 0;
    // A closed editor can remain a child of the viewport until its deferred deletion, so the
    // visible ones are counted rather than the children found.
    for (const CItemEditEx* edit : list->viewport()->findChildren<CItemEditEx*>()) {
        shown += edit->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(shown, 1);
    ASSERT_NE(list->EditBox(), nullptr);
    EXPECT_TRUE(list->EditBox()->isVisible());
    Settle();
    // Toggling the check box twice reports nothing here, and the editor is still open, so there is
    // no closing to report either.
    EXPECT_TRUE(received.empty());
}

// An editor opens when the cell is editable and its editor is the edit box; either condition alone
// is not enough. The click makes the cell current in every case, whether or not a box opens.
TEST_F(EditBoxTest, OnlyEditableEditBoxCellsOpen) {
    struct Case {
        std::uint8_t editable;
        std::uint8_t editor;
        bool opens;
    };
    for (const Case& c : {Case{1, kEditorEditBox, true}, Case{0, kEditorEditBox, false},
                          Case{1, 0, false}, Case{1, 4, false}, Case{0, kEditorComboBox, false}}) {
        SCOPED_TRACE(::testing::Message() << int(c.editable) << "/" << int(c.editor));
        Build(3);
        Attr(1, 1).editable = c.editable;
        Attr(1, 1).editor = c.editor;
        ClickCell(1, 1);
        EXPECT_EQ(list->IsEditing(), c.opens);
        EXPECT_EQ(list->CurrentRow(), 1);
        EXPECT_EQ(list->CurrentColumn(), 1);
    }
}

// With no box open the focus is on the list itself, so Press() sends Return there and the tree
// widget activates the current item.
TEST_F(EditBoxTest, EnterInTheListWithoutAnEditorIsHandledByTheList) {
    Build(3);
    QSignalSpy activated(list, &QTreeWidget::itemActivated);
    list->setCurrentItem(list->topLevelItem(1));
    Press(Qt::Key_Return);
    EXPECT_EQ(activated.count(), 1);
    Settle();
    EXPECT_TRUE(received.empty());
}

} // namespace
} // namespace velmora::editlist::testing
