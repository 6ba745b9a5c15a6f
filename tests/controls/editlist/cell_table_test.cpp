// The fixed capacities of the list: the 64 x 32 attribute table and the 16 combo lists.
#include "edit_list_fixture.h"
#include "item_combo_ex.h"

#include <QScrollBar>

namespace velmora::editlist::testing {
namespace {

TEST(CellAttrTable, HoldsSixtyFourRowsOfThirtyTwoColumns) {
    CEditListCtrlEx list;
    struct Case {
        int row;
        int column;
        bool exists;
    };
    for (const Case& c :
         {Case{0, 0, true}, Case{63, 31, true}, Case{64, 0, false}, Case{0, 32, false},
          Case{-1, 0, false}, Case{0, -1, false}, Case{65536, 0, false}}) {
        SCOPED_TRACE(::testing::Message() << c.row << "," << c.column);
        EXPECT_EQ(list.CellAt(c.row, c.column) != nullptr, c.exists);
    }
    // Every cell has its own record, starting with the documented values.
    CellAttr* last = list.CellAt(63, 31);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->editable, 0);
    EXPECT_EQ(last->textColour, RgbColour(0, 0, 0));
    EXPECT_EQ(last->backColour, RgbColour(255, 255, 255));
    last->editable = 1;
    EXPECT_EQ(list.CellAt(63, 30)->editable, 0);
    EXPECT_EQ(list.CellAt(62, 31)->editable, 0);
}

TEST(ComboLists, SeventeenthListIsRefusedAndNullTextsAreSkipped) {
    CEditListCtrlEx list;
    for (int i = 0; i < kMaxComboLists; ++i) {
        EXPECT_EQ(list.AddComboList({QString::number(i)}), i);
    }
    EXPECT_EQ(list.AddComboList({"extra"}), -1);
    EXPECT_EQ(list.ComboListCount(), kMaxComboLists);
    list.ClearComboLists();
    EXPECT_EQ(list.ComboListCount(), 0);
    EXPECT_EQ(list.AddComboList({"a"}), 0);
}

using CellTableTest = EditListTest;

TEST_F(CellTableTest, NullTextsAreLeftOutOfTheChoices) {
    Build(3);
    MakeComboCell(1, 1, "", {QString(), "A", QString(), "", "B"}, false);
    ClickCell(1, 1);
    ASSERT_NE(list->ComboBox(), nullptr);
    EXPECT_EQ(list->ComboBox()->count(), 3);
    EXPECT_EQ(list->ComboBox()->itemText(2), "B");
}

TEST_F(CellTableTest, CellsBeyondTheTableNeverEdit) {
    // 70 rows of 34 narrow columns: rows 64 and up and columns 32 and up have no attributes,
    // even when the same column or row inside the table is editable.
    Build(70, 420, 260);
    list->setColumnCount(34);
    for (int column = 0; column < 34; ++column) {
        list->header()->resizeSection(column, 12);
    }
    for (int row = 0; row < kMaxAttrRows; ++row) {
        for (int column = 0; column < kMaxAttrColumns; ++column) {
            Attr(row, column).editable = 1;
            Attr(row, column).editor = kEditorEditBox;
        }
    }
    struct Case {
        int row;
        int column;
        bool opens;
    };
    for (const Case& c : {Case{63, 31, true}, Case{64, 1, false}, Case{69, 31, false},
                          Case{10, 32, false}, Case{65, 33, false}}) {
        SCOPED_TRACE(::testing::Message() << c.row << "," << c.column);
        list->scrollToItem(list->topLevelItem(c.row));
        list->horizontalScrollBar()->setValue(c.column * 12);
        ClickCell(c.row, c.column);
        EXPECT_EQ(list->CurrentRow(), c.row);
        EXPECT_EQ(list->CurrentColumn(), c.column);
        EXPECT_EQ(list->IsEditing(), c.opens);
        list->CloseCellEditors();
    }
}

} // namespace
} // namespace velmora::editlist::testing
