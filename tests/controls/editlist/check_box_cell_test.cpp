// Check-box cells: the square that takes the click and the toggling of the cell's text.
#include "check_box.h"
#include "edit_list_fixture.h"

namespace velmora::editlist::testing {
namespace {

TEST(CheckBoxSquare, IsCentredLimitedAndAbsentBelowEightPixels) {
    struct Case {
        QRect bounds;
        std::optional<QRect> square;
    };
    const Case cases[] = {
        {QRect(0, 0, 70, 22), QRect(26, 2, 18, 18)}, // capped at 18
        {QRect(125, 44, 65, 12), QRect(151, 44, 12, 12)},
        {QRect(0, 0, 9, 8), QRect(0, 0, 8, 8)}, // (0 + 9 - 8) / 2 rounds down
        {QRect(-3, 0, 20, 8), QRect(3, 0, 8, 8)},
        {QRect(0, 0, 70, 7), std::nullopt},
        {QRect(0, 0, 6, 30), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bounds.x() << "," << c.bounds.y() << " "
                                          << c.bounds.width() << "x" << c.bounds.height());
        EXPECT_EQ(CheckBoxSquare(c.bounds), c.square);
    }
}

class CheckBoxCellTest : public EditListTest {
protected:
    void MakeCheckCell(int row, int column, const QString& text) {
        Attr(row, column).editable = 1;
        Attr(row, column).editor = kEditorCheckBox;
        list->SetItemText(row, column, text);
    }
    QPoint SquareCentre(int row, int column) const {
        const std::optional<QRect> square = CheckBoxSquare(list->CellBounds(row, column));
        EXPECT_TRUE(square.has_value());
        return square ? square->center() : QPoint();
    }
};

TEST_F(CheckBoxCellTest, ClickOnTheSquareTogglesWithoutNotifying) {
    struct Case {
        const char* before;
        const char* after;
    };
    for (const Case& c : {Case{"0", "1"}, Case{"1", "0"}, Case{" 1 ", "0"}, Case{"", "1"},
                          Case{"yes", "1"}, Case{"11", "1"}}) {
        SCOPED_TRACE(c.before);
        Build(4);
        MakeCheckCell(2, 1, c.before);
        Click(SquareCentre(2, 1));
        EXPECT_EQ(list->ItemText(2, 1), c.after);
        EXPECT_FALSE(list->IsEditing());
        Settle();
        EXPECT_TRUE(received.empty());
    }
}

TEST_F(CheckBoxCellTest, SecondClickTogglesBack) {
    Build(4);
    MakeCheckCell(1, 1, "0");
    Click(SquareCentre(1, 1));
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    Click(SquareCentre(1, 1));
    EXPECT_EQ(list->ItemText(1, 1), "0");
}

TEST_F(CheckBoxCellTest, ClickBesideTheSquareDoesNothing) {
    Build(4);
    MakeCheckCell(1, 1, "0");
    const QRect label = list->LabelRect(1, 1);
    Click(QPoint(label.left() + 2, label.center().y()));
    EXPECT_EQ(list->ItemText(1, 1), "0");
    EXPECT_EQ(list->CurrentColumn(), 1);
}

TEST_F(CheckBoxCellTest, ARowSixPixelsHighHasNoSquareToClick) {
    Build(4);
    list->SetRowHeight(6);
    MakeCheckCell(1, 1, "0");
    ASSERT_EQ(list->LabelRect(1, 1).height(), 6);
    EXPECT_FALSE(CheckBoxSquare(list->CellBounds(1, 1)).has_value());
    Click(list->LabelRect(1, 1).center());
    EXPECT_EQ(list->ItemText(1, 1), "0");
}

TEST_F(CheckBoxCellTest, NonEditableCheckBoxCellDoesNotToggle) {
    Build(4);
    MakeCheckCell(1, 1, "0");
    Attr(1, 1).editable = 0;
    Click(SquareCentre(1, 1));
    EXPECT_EQ(list->ItemText(1, 1), "0");
    EXPECT_FALSE(list->IsEditing());
}

TEST_F(CheckBoxCellTest, FirstColumnSquareIsCentredInTheWholeRow) {
    // Column 0 spans the whole row (300 + 70 + 180 pixels); its square sits at the row's
    // middle, which here still lies inside column 0.
    Build(4);
    list->header()->resizeSection(0, 300);
    MakeCheckCell(1, 0, "0");
    const QRect row = list->CellBounds(1, 0);
    EXPECT_EQ(row.width(), 550);
    const std::optional<QRect> square = CheckBoxSquare(row);
    ASSERT_TRUE(square.has_value());
    EXPECT_EQ(square->left(), (550 - 18) / 2);
    Click(list->LabelRect(1, 0).center());
    EXPECT_EQ(list->ItemText(1, 0), "0") << "the middle of column 0 is not the square";
    Click(square->center());
    EXPECT_EQ(list->ItemText(1, 0), "1");
}

} // namespace
} // namespace velmora::editlist::testing
