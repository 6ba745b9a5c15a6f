// Layout, merging, hit testing and the capacity checks of the readout's cell grid.
#include "views/meter/meter_readout.h"
#include "views/meter/result_grid.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace velmora {
namespace {

ResultGrid MeterFace() {
    ResultGrid grid;
    ConfigureMeterReadout(grid, RgbColour(240, 240, 240));
    return grid;
}

// The meter face 470 pixels wide: weights 8, 6, 8, 8, 8, 8 at (470 - 2 - 7) / 46 pixels per
// unit by running sums; the last column ends one pixel inside the frame.
TEST(ResultGridLayout, ColumnsFollowTheRunningSumRuleAndTheLastEndsInsideTheFrame) {
    ResultGrid grid = MeterFace();
    for (ResultCell* cell : {grid.Cell(3, 0), grid.Cell(3, 1), grid.Cell(3, 2), grid.Cell(3, 3),
                             grid.Cell(3, 4), grid.Cell(3, 5)})
        cell->merge = 0;
    LayoutCells(grid, {0, 0, 470, 272});
    const int lefts[] = {2, 83, 144, 225, 306, 387};
    const int rights[] = {82, 143, 224, 305, 386, 468};
    for (int c = 0; c < kMeterColumns; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(grid.Cell(3, c)->rect.left, lefts[c]);
        EXPECT_EQ(grid.Cell(3, c)->rect.right, rights[c]);
    }
    // Rows by the same rule over (272 - 2 - 5) / 70; neighbours share one grid line, the
    // last row ends one pixel inside the frame, so its grid line lies on x/y = size - 2.
    EXPECT_EQ(grid.Cell(0, 0)->rect.top, 2);
    EXPECT_EQ(grid.Cell(0, 0)->rect.bottom, 47);
    EXPECT_EQ(grid.Cell(3, 0)->rect.top, 201);
    EXPECT_EQ(grid.Cell(3, 0)->rect.bottom, 270);
}

TEST(ResultGridLayout, WithoutFillTheWeightsArePixelsAndNothingIsStretched) {
    ResultGrid grid;
    grid.style = kStyleGridLines;
    grid.rows = 1;
    grid.columns = 3;
    grid.columnWeights[0] = 10;
    grid.columnWeights[1] = 20;
    grid.columnWeights[2] = 5;
    grid.rowWeights[0] = 12;
    LayoutCells(grid, {0, 0, 300, 100});
    EXPECT_EQ(grid.Cell(0, 0)->rect, (CellRect{1, 1, 11, 13}));
    EXPECT_EQ(grid.Cell(0, 1)->rect, (CellRect{12, 1, 32, 13}));
    EXPECT_EQ(grid.Cell(0, 2)->rect, (CellRect{33, 1, 38, 13}));
}

// The visible cells of the face: two across the top, three tall ones in the middle band,
// three across the bottom.
TEST(ResultGridLayout, MeterFaceMergesAcrossThenDown) {
    ResultGrid grid = MeterFace();
    LayoutCells(grid, {0, 0, 470, 272});
    std::vector<std::pair<int, int>> visible;
    for (int r = 0; r < kMeterRows; ++r)
        for (int c = 0; c < kMeterColumns; ++c)
            if (grid.Cell(r, c)->rect.width() > 0 && grid.Cell(r, c)->rect.height() > 0)
                visible.emplace_back(r, c);
    const std::vector<std::pair<int, int>> expected{{0, 0}, {0, 4}, {1, 0}, {1, 1},
                                                    {1, 5}, {3, 0}, {3, 2}, {3, 4}};
    EXPECT_EQ(visible, expected);
    EXPECT_EQ(grid.Cell(0, 0)->rect, (CellRect{2, 2, 305, 47}));
    EXPECT_EQ(grid.Cell(0, 4)->rect, (CellRect{306, 2, 468, 47}));
    EXPECT_EQ(grid.Cell(1, 0)->rect, (CellRect{2, 48, 82, 200}));
    EXPECT_EQ(grid.Cell(1, 1)->rect, (CellRect{83, 48, 386, 200}));
    EXPECT_EQ(grid.Cell(1, 5)->rect, (CellRect{387, 48, 468, 200}));
    EXPECT_EQ(grid.Cell(3, 2)->rect, (CellRect{144, 201, 305, 270}));
    // A cell merged both ways stays invisible although the cell above it grew down.
    EXPECT_EQ(grid.Cell(2, 3)->rect.width(), 0);
}

TEST(ResultGridHitTest, FirstVisibleCellContainingThePoint) {
    ResultGrid grid = MeterFace();
    LayoutCells(grid, {0, 0, 470, 272});
    struct Case {
        int x, y;
        std::optional<CellHit> hit;
    };
    const Case cases[] = {
        {83, 48, CellHit{1, 1}}, {385, 199, CellHit{1, 1}}, {200, 150, CellHit{1, 1}},
        {10, 10, CellHit{0, 0}}, {467, 269, CellHit{3, 4}}, {82, 100, std::nullopt},
        {0, 0, std::nullopt},    {469, 100, std::nullopt},  {100, 200, std::nullopt},
        {-5, 10, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(HitTestCells(grid, c.x, c.y), c.hit);
    }
}

TEST(ResultGridCapacity, WritesOutsideTheCellsInUseAreRefused) {
    ResultGrid grid; // 2 rows, 10 columns in use
    EXPECT_TRUE(grid.SetCellText(1, 9, "x"));
    EXPECT_FALSE(grid.SetCellText(2, 0, "x"));
    EXPECT_FALSE(grid.SetCellText(0, 10, "x"));
    EXPECT_FALSE(grid.SetCellText(-1, 0, "x"));
    EXPECT_EQ(grid.Cell(kMaxResultRows, 0), nullptr);
    EXPECT_EQ(grid.Cell(0, kMaxResultColumns), nullptr);
    EXPECT_NE(grid.Cell(kMaxResultRows - 1, kMaxResultColumns - 1), nullptr);
    EXPECT_FALSE(grid.SetFont(kResultFontCount, FontSpec{}));

    // Counts beyond the capacities are held to them, so layout and painting stay inside.
    grid.rows = 1000;
    grid.columns = -3;
    EXPECT_EQ(grid.RowsInUse(), kMaxResultRows);
    EXPECT_EQ(grid.ColumnsInUse(), 0);
    grid.columns = 500;
    LayoutCells(grid, {0, 0, 640, 480});
    EXPECT_TRUE(grid.SetCellText(kMaxResultRows - 1, kMaxResultColumns - 1, "corner"));
    EXPECT_GT(grid.Cell(kMaxResultRows - 1, kMaxResultColumns - 1)->rect.bottom, 0);
}

TEST(ResultGridCapacity, CellTextsAndFaceNamesAreCutToTheirCapacity) {
    ResultGrid grid;
    std::string longText;
    for (int i = 0; i < 200; ++i)
        longText += "℃";
    ASSERT_TRUE(grid.SetCellText(0, 0, longText));
    EXPECT_EQ(grid.Cell(0, 0)->text.size(), (kCellTextCapacity - 1) * std::string("℃").size());
    ASSERT_TRUE(grid.SetFont(1, FontSpec{std::string(60, 'A'), 20, 0, 400}));
    EXPECT_EQ(grid.fonts[1].face.size(), kFontFaceCapacity - 1);
}

} // namespace
} // namespace velmora
