// The combo box: which choice it opens with, what its closing writes, and when it does not
// open at all.
#include "edit_list_fixture.h"
#include "item_combo_ex.h"

#include <QAbstractItemView>
#include <QLineEdit>

namespace velmora::editlist::testing {
namespace {

using ComboBoxTest = EditListTest;

const QStringList kUnits{"Sec", "Min", "Hour"};

TEST_F(ComboBoxTest, DropDownListOpensOnTheChoiceThatBeginsWithTheCellText) {
    struct Case {
        const char* text;
        int selected;
    };
    for (const Case& c : {Case{"Min", 1}, Case{"hour", 2}, Case{" se ", 0}, Case{"H", 2},
                          Case{"", 0}, Case{"Day", -1}, Case{"Minutes", -1}}) {
        SCOPED_TRACE(c.text);
        Build(8);
        MakeComboCell(5, 1, c.text, kUnits, false);
        ClickCell(5, 1);
        CItemComboEx* combo = list->ComboBox();
        ASSERT_NE(combo, nullptr);
        EXPECT_FALSE(combo->isEditable());
        EXPECT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->currentIndex(), c.selected);
        EXPECT_TRUE(combo->hasFocus());
        EXPECT_EQ(combo->x(), list->LabelRect(5, 1).x());
        EXPECT_EQ(combo->y(), list->LabelRect(5, 1).y() - 1);
    }
}

TEST_F(ComboBoxTest, ClosingWithoutAChoiceLeavesTheTextAndReportsOnlyClosed) {
    Build(8);
    MakeComboCell(5, 1, "Day", kUnits, false);
    ClickCell(5, 1);
    ASSERT_NE(list->ComboBox(), nullptr);
    Press(Qt::Key_Return);
    Settle();
    EXPECT_EQ(list->ItemText(5, 1), "Day");
    EXPECT_EQ(list->ComboBox(), nullptr);
    EXPECT_EQ(received, std::vector{Closed(WM_COMBOBOXCLOSED, 5, 1)});
}

TEST_F(ComboBoxTest, ChoosingAnotherChoiceWritesItAndReportsClosedThenEdited) {
    Build(8);
    MakeComboCell(6, 1, "Sec", kUnits, false);
    ClickCell(6, 1);
    Press(Qt::Key_Down);
    EXPECT_TRUE(received.empty());
    Press(Qt::Key_Return);
    Settle();
    EXPECT_EQ(list->ItemText(6, 1), "Min");
    EXPECT_EQ(received,
              (std::vector{Closed(WM_COMBOBOXCLOSED, 6, 1), Closed(WM_CELLEDITED, 6, 1)}));
}

TEST_F(ComboBoxTest, AMatchedPrefixIsWrittenAsTheFullChoice) {
    // The cell said "min"; the list offers "Min": closing writes the choice, a change.
    Build(8);
    MakeComboCell(6, 1, "min", kUnits, false);
    ClickCell(6, 1);
    Press(Qt::Key_Return);
    Settle();
    EXPECT_EQ(list->ItemText(6, 1), "Min");
    EXPECT_EQ(received,
              (std::vector{Closed(WM_COMBOBOXCLOSED, 6, 1), Closed(WM_CELLEDITED, 6, 1)}));
}

TEST_F(ComboBoxTest, EmptyTextSelectsTheFirstNonEmptyChoice) {
    Build(8);
    MakeComboCell(2, 1, "", {"", "20", "50"}, false);
    ClickCell(2, 1);
    ASSERT_NE(list->ComboBox(), nullptr);
    EXPECT_EQ(list->ComboBox()->currentIndex(), 1);
}

TEST_F(ComboBoxTest, TypingComboTakesTypedTextAndTrimsWithoutAChange) {
    Build(8);
    MakeComboCell(3, 1, " 100 ", {"20", "50", "100"}, true);
    ClickCell(3, 1);
    CItemComboEx* combo = list->ComboBox();
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->currentText(), "100");
    EXPECT_EQ(combo->lineEdit()->selectedText(), "100");
    Press(Qt::Key_Return);
    Settle();
    EXPECT_EQ(list->ItemText(3, 1), "100");
    EXPECT_EQ(received, std::vector{Closed(WM_COMBOBOXCLOSED, 3, 1)});

    received.clear();
    ClickCell(3, 1);
    Type("20000");
    EXPECT_EQ(list->ComboBox()->count(), 3);
    Press(Qt::Key_Return);
    Settle();
    EXPECT_EQ(list->ItemText(3, 1), "20000");
    EXPECT_EQ(list->ComboBox(), nullptr);
    EXPECT_EQ(received,
              (std::vector{Closed(WM_COMBOBOXCLOSED, 3, 1), Closed(WM_CELLEDITED, 3, 1)}));
}

TEST_F(ComboBoxTest, TypedTextIsNotCompletedToAChoice) {
    Build(8);
    MakeComboCell(3, 1, "100", {"20", "50", "500"}, true);
    ClickCell(3, 1);
    Type("5");
    Press(Qt::Key_Return);
    EXPECT_EQ(list->ItemText(3, 1), "5");
}

TEST_F(ComboBoxTest, FocusLossClosesOnceButTheOwnDropDownDoesNot) {
    Build(8);
    MakeComboCell(5, 1, "Sec", kUnits, false);
    ClickCell(5, 1);
    CItemComboEx* combo = list->ComboBox();
    ASSERT_NE(combo, nullptr);
    combo->showPopup();
    Settle();
    EXPECT_TRUE(list->IsEditing()) << "the drop-down is part of the editor";
    // Enter in the drop-down takes the highlighted choice and ends the edit.
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    Settle();
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(list->ItemText(5, 1), "Min");

    received.clear();
    ClickCell(5, 1);
    ASSERT_NE(list->ComboBox(), nullptr);
    elsewhere->setFocus(Qt::TabFocusReason);
    Settle();
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(received, std::vector{Closed(WM_COMBOBOXCLOSED, 5, 1)});
}

TEST_F(ComboBoxTest, DoesNotOpenWithoutAListOfChoices) {
    struct Case {
        const char* why;
        int comboList;
    };
    for (const Case& c : {Case{"no list named", 0}, Case{"list beyond those added", 3},
                          Case{"list of null texts only", 2}}) {
        SCOPED_TRACE(c.why);
        Build(4);
        ASSERT_EQ(list->AddComboList(kUnits), 0);
        ASSERT_EQ(list->AddComboList({QString(), QString()}), 1);
        CellAttr& attr = Attr(1, 1);
        attr.editable = 1;
        attr.editor = kEditorComboBox;
        attr.comboList = static_cast<std::uint8_t>(c.comboList);
        ClickCell(1, 1);
        EXPECT_FALSE(list->IsEditing());
        EXPECT_EQ(list->ComboBox(), nullptr);
        EXPECT_EQ(list->EditBox(), nullptr);
    }
}

} // namespace
} // namespace velmora::editlist::testing
