// How the list draws its rows and grid, measures its rows and chooses its mouse cursor.
// Rendered rows are written to the test-output folder for a person to look at.
#include "check_box.h"
#include "edit_list_fixture.h"

#include <QImage>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>

namespace velmora::editlist::testing {
namespace {

// The five colours all differ, so a single pixel tells which background, text or line was drawn
// there.
constexpr ColourRef kListBack = 0xEEE6E6;
constexpr ColourRef kValueBack = 0xDCDCDC;
constexpr ColourRef kLabelText = 0x800000;
constexpr ColourRef kNoteText = 0x780078;
constexpr ColourRef kGrid = RgbColour(200, 40, 40);

QColor Pixel(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

// The result of saving is not checked, since the pictures are for people and no assertion reads
// them back.
void SaveForInspection(const QImage& image, const char* name) {
    image.save(QStringLiteral(VELMORA_TEST_OUTPUT_DIR "/") + name);
}

// A value of -1 means that nothing was found; callers check left before they use the span.
struct InkSpan {
    int left = -1;
    int right = -1;
};

// The columns that hold anything but the background colour, in the middle rows of a cell.
InkSpan InkWithin(const QImage& image, const QRect& cell, const QColor& background) {
    InkSpan span;
    // The outermost pixels are skipped so that neighbouring cells and lines at the edge do not
    // count as text. For a cell with rows 0 to 21 the rows 2 to 18 are searched.
    for (int x = cell.left() + 1; x < cell.right(); ++x) {
        for (int y = cell.top() + 2; y < cell.bottom() - 2; ++y) {
            if (Pixel(image, x, y) != background) {
                if (span.left < 0) {
                    span.left = x;
                }
                // Columns are visited from left to right, so the last one with ink remains as the
                // right end. One differing pixel settles a column, hence the break.
                span.right = x;
                break;
            }
        }
    }
    return span;
}

// The match is exact. Blended pixels at the edges of smoothed text do not count, so at least one
// pixel must carry the full colour. Both loops include the last row and column because QRect's
// bottom() and right() lie inside the rectangle.
bool ContainsColour(const QImage& image, const QRect& area, const QColor& colour) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (Pixel(image, x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

class RenderingTest : public EditListTest {
protected:
    // The parameter-list look: coloured columns, an editable value column, a grid colour.
    void BuildColouredRows(int rows) {
        Build(rows);
        // Cell colours take effect only with this switch on;
        // RowsWithoutCellColoursUseTheListBackground covers the other setting.
        list->cellColours = true;
        list->gridColour = kGrid;
        for (int row = 0; row < rows; ++row) {
            Attr(row, 0).backColour = kListBack;
            Attr(row, 0).textColour = kLabelText;
            Attr(row, 0).align = kAlignLeft;
            Attr(row, 1).backColour = kValueBack;
            Attr(row, 2).backColour = kListBack;
            Attr(row, 2).textColour = kNoteText;
            Attr(row, 2).align = kAlignLeft;
            list->SetItemText(row, 1, QString::number(row * 10));
        }
    }

    // Grabs the viewport rather than the list, so that image coordinates agree with LabelRect()
    // and CellBounds(). A grab of the whole list, as used for the saved pictures, also contains
    // the header.
    QImage Render() const { return list->viewport()->grab().toImage(); }
};

TEST_F(RenderingTest, CellsAreFilledWithTheirColoursAndTextInItsColour) {
    BuildColouredRows(6);
    const QImage image = Render();
    SaveForInspection(list->grab().toImage(), "editlist_parameter_rows.png");

    const QRect label = list->LabelRect(2, 0);
    const QRect value = list->LabelRect(2, 1);
    const QRect note = list->LabelRect(2, 2);
    // Backgrounds are sampled close to a corner, where neither the text nor a grid line is
    // expected.
    EXPECT_EQ(Pixel(image, label.left() + 1, label.top() + 1), ToQColor(kListBack));
    EXPECT_EQ(Pixel(image, value.left() + 2, value.top() + 1), ToQColor(kValueBack));
    EXPECT_EQ(Pixel(image, note.right() - 2, note.top() + 1), ToQColor(kListBack));
    EXPECT_TRUE(ContainsColour(image, label, ToQColor(kLabelText)));
    EXPECT_TRUE(ContainsColour(image, note, ToQColor(kNoteText)));
    // No text colour was set for the value column, so this checks that the default is black.
    EXPECT_TRUE(ContainsColour(image, value, ToQColor(kBlack)));
}

TEST_F(RenderingTest, TextIsAlignedInsideTheInsetCell) {
    struct Case {
        std::uint8_t align;
        const char* name;
    };
    Build(4);
    // The last two values are neither left nor right, and both must come out centred.
    const Case cases[] = {
        {kAlignLeft, "left"}, {kAlignRight, "right"}, {0, "centre"}, {7, "other"}};
    for (int row = 0; row < 4; ++row) {
        Attr(row, 2).align = cases[row].align;
        list->SetItemText(row, 2, "MMMM");
        // Column 0 spans the whole row; its text would show under column 2.
        list->SetItemText(row, 0, QString());
    }
    const QImage image = Render();
    SaveForInspection(list->grab().toImage(), "editlist_alignment.png");
    const QColor background = list->viewport()->palette().color(QPalette::Base);
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(cases[row].name);
        const QRect cell = list->LabelRect(row, 2);
        const InkSpan ink = InkWithin(image, cell, background);
        ASSERT_GE(ink.left, 0);
        // The text lies between the cell's left edge + 5 and its right edge - 1.
        const int leftGap = ink.left - (cell.left() + kCellTextLeftInset);
        // QRect's right() is the last column inside the cell, so a gap of 0 means that the ink
        // touches the limit of the text area.
        const int rightGap = (cell.right() - kCellTextRightInset) - ink.right;
        EXPECT_GE(leftGap, 0);
        EXPECT_GE(rightGap, 0);
        if (cases[row].align == kAlignLeft) {
            // Glyphs carry a little empty space at their sides, so the ink may start up to 2
            // pixels inside the limit. The gap of more than 50 on the other side rules out centred
            // text passing as aligned.
            EXPECT_LE(leftGap, 2);
            EXPECT_GT(rightGap, 50);
        } else if (cases[row].align == kAlignRight) {
            EXPECT_LE(rightGap, 2);
            EXPECT_GT(leftGap, 50);
        } else {
            // The tolerance absorbs the side space of the glyphs and the rounding of an odd
            // remainder.
            EXPECT_LE(std::abs(leftGap - rightGap), 3);
        }
    }
}

// Rows 0 to 2 become check boxes with the texts "1", " 1 " and "0"; row 3 holds "1" but stays a
// text cell for comparison. Blanks around the 1 do not matter, so rows 0 and 1 are ticked and row
// 2 is not.
TEST_F(RenderingTest, CheckBoxCellsShowAFramedSquareTickedWhenTheTextIsOne) {
    Build(4);
    list->SetItemText(0, 1, "1");
    list->SetItemText(1, 1, " 1 ");
    list->SetItemText(2, 1, "0");
    list->SetItemText(3, 1, "1");
    for (int row = 0; row < 3; ++row) {
        // Drawn as a box whether or not the cell is editable.
        Attr(row, 1).editor = kEditorCheckBox;
    }
    const QImage image = Render();
    SaveForInspection(list->grab().toImage(), "editlist_check_boxes.png");
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const QRect inner =
            list->CellBounds(row, 1).adjusted(kCellTextLeftInset, 0, -kCellTextRightInset, 0);
        // The square is computed from the cell bounds less the text insets, which gives the test
        // the exact pixels of the frame's corners.
        const std::optional<QRect> square = CheckBoxSquare(inner);
        ASSERT_TRUE(square.has_value());
        EXPECT_EQ(Pixel(image, square->left(), square->top()), ToQColor(kCheckBoxFrameColour));
        EXPECT_EQ(Pixel(image, square->right(), square->bottom()), ToQColor(kCheckBoxFrameColour));
        EXPECT_EQ(ContainsColour(image, *square, ToQColor(kCheckBoxTickColour)), row != 2);
        // Black is the default text colour, so a black pixel in the square would mean that the "1"
        // or "0" was drawn as well.
        EXPECT_FALSE(ContainsColour(image, *square, ToQColor(kBlack))) << "no text drawn";
    }
    // A cell that is not a check-box cell shows its text.
    EXPECT_FALSE(ContainsColour(image, list->LabelRect(3, 1), ToQColor(kCheckBoxFrameColour)));
}

TEST_F(RenderingTest, GridLinesFollowColumnEdgesAndFillThePage) {
    BuildColouredRows(3);
    const QImage image = Render();
    const QColor grid = ToQColor(kGrid);
    // The middle of a row is away from the horizontal lines, so a grid-coloured pixel at this
    // height belongs to a vertical line.
    const int middle = list->LabelRect(1, 0).center().y();
    // The edges are the running sums of the column widths: 120, 120 + 70 = 190 and 190 + 180 =
    // 370.
    for (int edge : {120, 190, 370}) {
        SCOPED_TRACE(edge);
        EXPECT_EQ(Pixel(image, edge, middle), grid);
        EXPECT_EQ(Pixel(image, edge, image.height() - 1), grid) << "down to the bottom";
    }
    EXPECT_NE(Pixel(image, 150, middle), grid);
    // Lines under each row, also below the last row, as far as whole rows fit.
    const int perPage = image.height() / kTestRowHeight;
    // The line of a row lies on its last pixel row: 21, 43, 65 and so on. Three rows exist, so the
    // later rounds check the empty part of the page.
    for (int line = 0; line < perPage; ++line) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Pixel(image, 60, (line + 1) * kTestRowHeight - 1), grid);
    }
    EXPECT_NE(Pixel(image, 60, kTestRowHeight), grid);

    // Scrolled sideways the edges move with the columns.
    list->header()->resizeSection(2, 400);
    // The horizontal scroll bar's range is brought up to date while events are processed. The
    // columns now take 590 pixels in a list 420 wide; without this step the value set next could
    // be cut back to the old range.
    QCoreApplication::processEvents();
    list->horizontalScrollBar()->setValue(30);
    ASSERT_EQ(list->horizontalScrollBar()->value(), 30);
    const QImage scrolled = Render();
    // Scrolling by 30 moves the first two edges from 120 to 90 and from 190 to 160.
    EXPECT_EQ(Pixel(scrolled, 90, middle), grid);
    EXPECT_EQ(Pixel(scrolled, 160, middle), grid);
}

TEST_F(RenderingTest, RowsWithoutCellColoursUseTheListBackground) {
    Build(3);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, ToQColor(kListBack));
    list->setPalette(palette);
    // The cell has its own colour, but cellColours stays off, so the colour must be ignored.
    // Making the row current as well checks that no selection highlight covers the background.
    Attr(1, 1).backColour = kValueBack;
    list->setCurrentItem(list->topLevelItem(1));
    const QImage image = Render();
    const QRect value = list->LabelRect(1, 1);
    EXPECT_EQ(Pixel(image, value.left() + 2, value.top() + 2), ToQColor(kListBack));
}

// Row 63 is the last row with cell attributes. From row 64 on both text and background are drawn
// black, so the text "out" cannot be seen.
TEST_F(RenderingTest, CellsBeyondTheTableAreBlackOnBlack) {
    Build(70);
    list->cellColours = true;
    list->SetItemText(63, 1, "in");
    list->SetItemText(64, 1, "out");
    list->scrollToItem(list->topLevelItem(65));
    const QImage image = Render();
    SaveForInspection(list->grab().toImage(), "editlist_beyond_table.png");
    const QRect inside = list->LabelRect(63, 1);
    const QRect outside = list->LabelRect(64, 1);
    // Scrolling to row 65 has to leave row 63 in view too; otherwise the pixels read below would
    // lie outside the image.
    ASSERT_GE(inside.top(), 0);
    EXPECT_EQ(Pixel(image, inside.left() + 2, inside.top() + 2), ToQColor(kWhite));
    EXPECT_TRUE(ContainsColour(image, inside, ToQColor(kBlack)));
    for (int x = outside.left() + 1; x < outside.right(); ++x) {
        // A fatal assertion stops at the first wrong pixel instead of reporting one failure for
        // each column.
        ASSERT_EQ(Pixel(image, x, outside.top() + 2), ToQColor(kBlack)) << x;
    }
}

TEST_F(RenderingTest, RowHeightIsMeasuredAgainWhenSet) {
    Build(3);
    // Height 0 selects the platform's own row height, which is measured here and compared again at
    // the end.
    const int platform = [this] {
        list->SetRowHeight(0);
        return list->LabelRect(1, 0).height();
    }();
    EXPECT_GT(platform, 0);
    // The heights go up, down and up again, so a height remembered from an earlier measurement
    // would be noticed. The top of row 1 equals the height of row 0, which shows that the rows
    // above are laid out anew too.
    for (int height : {30, 6, 22}) {
        list->SetRowHeight(height);
        EXPECT_EQ(list->LabelRect(1, 0).height(), height);
        EXPECT_EQ(list->LabelRect(1, 0).top(), height);
    }
    // A negative height is treated like 0 and brings the platform height back.
    list->SetRowHeight(-5);
    EXPECT_EQ(list->LabelRect(1, 0).height(), platform);
}

TEST_F(RenderingTest, CursorIsTheTextCursorOverEditableTextCells) {
    Build(6);
    MakeEditCell(0, 1, "a");
    MakeComboCell(1, 1, "Sec", {"Sec", "Min"}, false);
    Attr(2, 1).editable = 1;
    Attr(2, 1).editor = kEditorCheckBox;
    // Row 3 names the edit box as its editor but is not editable, so the arrow must stay.
    Attr(3, 1).editor = kEditorEditBox;
    struct Case {
        int row;
        int column;
        Qt::CursorShape shape;
    };
    const auto moveTo = [this](const QPoint& point) {
        // The move event is sent straight to the viewport with no button held, so the result does
        // not depend on where the real pointer is.
        QMouseEvent move(QEvent::MouseMove, point, list->viewport()->mapToGlobal(point),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
    };
    // The last case repeats the first, so the cursor must also change back to the text shape after
    // arrows.
    for (const Case& c :
         {Case{0, 1, Qt::IBeamCursor}, Case{1, 1, Qt::IBeamCursor}, Case{2, 1, Qt::ArrowCursor},
          Case{3, 1, Qt::ArrowCursor}, Case{0, 0, Qt::ArrowCursor}, Case{0, 1, Qt::IBeamCursor}}) {
        SCOPED_TRACE(::testing::Message() << c.row << "," << c.column);
        moveTo(CellCentre(c.row, c.column));
        EXPECT_EQ(list->viewport()->cursor().shape(), c.shape);
    }
    // The three columns end at 370, so x = 400 is inside the list but over no cell.
    moveTo(QPoint(400, CellCentre(0, 0).y()));
    EXPECT_EQ(list->viewport()->cursor().shape(), Qt::ArrowCursor) << "beyond the columns";
}

} // namespace
} // namespace velmora::editlist::testing
