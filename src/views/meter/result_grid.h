#pragma once
// The cell grid of the live readout control: rows and columns with proportional sizes, merged
// cells, per-cell text, colours, alignment and font, and the layout that turns a client
// rectangle into cell rectangles. Plain C++, so the layout is computed and checked without
// painting.
#include "widgets/font_description.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Colours are 24-bit RGB values laid out as 0x00BBGGRR.
using ColourRef = std::uint32_t;

constexpr ColourRef RgbColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<ColourRef>(red) | (static_cast<ColourRef>(green) << 8) |
           (static_cast<ColourRef>(blue) << 16);
}
constexpr int RedOf(ColourRef c) {
    return static_cast<int>(c & 0xFFu);
}
constexpr int GreenOf(ColourRef c) {
    return static_cast<int>((c >> 8) & 0xFFu);
}
constexpr int BlueOf(ColourRef c) {
    return static_cast<int>((c >> 16) & 0xFFu);
}

// Capacities of the grid.
constexpr int kMaxResultRows = 64;
constexpr int kMaxResultColumns = 32;
constexpr int kResultFontCount = 4;
// Characters a cell text holds, terminator included (the text holds one less).
constexpr size_t kCellTextCapacity = 128;
// Characters a font face name holds, terminator included.
constexpr size_t kFontFaceCapacity = 40;

// Style bits.
constexpr std::uint16_t kStyleFrame = 0x1;        // frame around the whole control
constexpr std::uint16_t kStyleRowsFill = 0x2;     // rows fill the height
constexpr std::uint16_t kStyleColumnsFill = 0x4;  // columns fill the width
constexpr std::uint16_t kStyleGridLines = 0x8;    // grid lines between cells
constexpr std::uint16_t kDefaultResultStyle = 14; // rows fill, columns fill, grid lines

// Text format bits of a cell: horizontal centring, vertical centring, one line.
constexpr std::uint32_t kFormatHCentre = 0x1;
constexpr std::uint32_t kFormatVCentre = 0x4;
constexpr std::uint32_t kFormatSingleLine = 0x20;
constexpr std::uint32_t kFormatCentred = kFormatHCentre | kFormatVCentre | kFormatSingleLine;
constexpr std::uint32_t kFormatLeft = kFormatVCentre | kFormatSingleLine;

// Merge flags of a cell.
constexpr std::uint16_t kMergeLeft = 0x100; // merged into the cell on its left
constexpr std::uint16_t kMergeUp = 0x200;   // merged into the cell above

constexpr ColourRef kResultBlack = RgbColour(0, 0, 0);
constexpr ColourRef kResultWhite = RgbColour(255, 255, 255);

// A rectangle with exclusive right and bottom edges.
struct CellRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const CellRect&) const = default;
};

struct ResultCell {
    std::string text; // UTF-8, at most kCellTextCapacity - 1 characters
    ColourRef textColour = kResultBlack;
    ColourRef backColour = kResultWhite;
    std::uint32_t format = kFormatCentred;
    CellRect rect; // set by LayoutCells
    std::uint16_t merge = 0;
    std::uint16_t font = 0; // index into the grid's fonts
};

// The default face of every font of a new grid: the Song typeface of the simplified Chinese
// system font set.
inline constexpr std::string_view kSongFace = "宋体";
constexpr int kDefaultFontHeight = 16;
constexpr int kDefaultFontWidth = 8;
constexpr int kSemiBold = 600;

constexpr int kDefaultResultRows = 2;
constexpr int kDefaultResultColumns = 10;
constexpr int kDefaultColumnWeight = 50;
constexpr int kDefaultRowWeight = kDefaultFontHeight + 6;
constexpr ColourRef kDefaultResultBackground = RgbColour(192, 192, 192);

class ResultGrid {
public:
    ResultGrid();

    std::array<FontSpec, kResultFontCount> fonts;
    int rows = kDefaultResultRows;       // rows in use, at most kMaxResultRows
    int columns = kDefaultResultColumns; // columns in use, at most kMaxResultColumns
    std::array<int, kMaxResultColumns> columnWeights;
    std::array<int, kMaxResultRows> rowWeights;
    std::uint16_t style = kDefaultResultStyle;
    ColourRef borderColour = kResultBlack;
    ColourRef gridColour = kResultBlack;
    ColourRef background = kDefaultResultBackground;

    // Rows and columns in use, held to the capacities.
    int RowsInUse() const;
    int ColumnsInUse() const;

    // A cell inside the capacities, or none.
    ResultCell* Cell(int row, int column);
    const ResultCell* Cell(int row, int column) const;
    // A cell inside the rows and columns in use, or none; every item write goes through it.
    ResultCell* CellInUse(int row, int column);
    const ResultCell* CellInUse(int row, int column) const;

    // Writes a cell's text, cut to the cell's capacity; false (nothing written) when the cell
    // is not in use.
    bool SetCellText(int row, int column, std::string_view text);
    // Sets a font, its face cut to kFontFaceCapacity - 1 characters; false for a bad index.
    bool SetFont(int index, FontSpec wanted);

private:
    std::vector<ResultCell> cells_; // row-major, row stride kMaxResultColumns
};

// Lays out the cells in use inside the client rectangle: proportional sizes by running weight
// sums, shared grid lines, the last row and column ending one pixel inside the frame, then the
// merges, first across and then down.
void LayoutCells(ResultGrid& grid, CellRect client);

// Row and column of the first cell in row-major order with a positive size that contains the
// point; none when no such cell. Uses the rectangles of the last layout.
struct CellHit {
    int row = 0;
    int column = 0;
    bool operator==(const CellHit&) const = default;
};
std::optional<CellHit> HitTestCells(const ResultGrid& grid, int x, int y);

} // namespace velmora
