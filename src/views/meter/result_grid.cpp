#include "result_grid.h"

#include "model/text_util.h"

#include <algorithm>

namespace velmora {

ResultGrid::ResultGrid() : cells_(static_cast<size_t>(kMaxResultRows) * kMaxResultColumns) {
    for (FontSpec& font : fonts)
        font = FontSpec{std::string(kSongFace), kDefaultFontHeight, kDefaultFontWidth, kSemiBold};
    columnWeights.fill(kDefaultColumnWeight);
    rowWeights.fill(kDefaultRowWeight);
}

int ResultGrid::RowsInUse() const {
    return std::clamp(rows, 0, kMaxResultRows);
}

int ResultGrid::ColumnsInUse() const {
    return std::clamp(columns, 0, kMaxResultColumns);
}

ResultCell* ResultGrid::Cell(int row, int column) {
    if (row < 0 || row >= kMaxResultRows || column < 0 || column >= kMaxResultColumns)
        return nullptr;
    return &cells_[static_cast<size_t>(row) * kMaxResultColumns + static_cast<size_t>(column)];
}

const ResultCell* ResultGrid::Cell(int row, int column) const {
    return const_cast<ResultGrid*>(this)->Cell(row, column);
}

ResultCell* ResultGrid::CellInUse(int row, int column) {
    if (row < 0 || row >= RowsInUse() || column < 0 || column >= ColumnsInUse())
        return nullptr;
    return Cell(row, column);
}

const ResultCell* ResultGrid::CellInUse(int row, int column) const {
    return const_cast<ResultGrid*>(this)->CellInUse(row, column);
}

bool ResultGrid::SetCellText(int row, int column, std::string_view text) {
    ResultCell* cell = CellInUse(row, column);
    if (!cell)
        return false;
    cell->text.assign(text);
    CutToChars(cell->text, kCellTextCapacity - 1);
    return true;
}

bool ResultGrid::SetFont(int index, FontSpec wanted) {
    if (index < 0 || index >= kResultFontCount)
        return false;
    CutToChars(wanted.face, kFontFaceCapacity - 1);
    fonts[static_cast<size_t>(index)] = std::move(wanted);
    return true;
}

namespace {

// Pixels per weight unit along one axis: 1 unless the cells fill the axis.
float AxisScale(bool fill, int available, int count, int grid, const int* weights) {
    if (!fill)
        return 1.0f;
    const int fixed = (count + 1) * grid;
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += weights[i];
    if (sum == 0)
        return 1.0f;
    return static_cast<float>(available - fixed) / static_cast<float>(sum);
}

// The size of the next band by the running-sum rule: the running weight sum scaled, less
// what the earlier bands took, truncated toward zero.
int NextBand(int& runningWeight, int& accumulated, int weight, float scale) {
    runningWeight += weight;
    const int size = static_cast<int>(static_cast<float>(runningWeight) * scale -
                                      static_cast<float>(accumulated));
    accumulated += size;
    return size;
}

} // namespace

void LayoutCells(ResultGrid& grid, CellRect client) {
    const int border = (grid.style & kStyleFrame) ? 1 : 0;
    const int line = (grid.style & kStyleGridLines) ? 1 : 0;
    const bool rowsFill = grid.style & kStyleRowsFill;
    const bool columnsFill = grid.style & kStyleColumnsFill;
    const int rows = grid.RowsInUse();
    const int columns = grid.ColumnsInUse();
    const int availableWidth = client.right - client.left - 2 * border;
    const int availableHeight = client.bottom - client.top - 2 * border;
    const float hScale =
        AxisScale(columnsFill, availableWidth, columns, line, grid.columnWeights.data());
    const float vScale = AxisScale(rowsFill, availableHeight, rows, line, grid.rowWeights.data());

    int y = client.top + border;
    int rowRunning = 0;
    int rowAccumulated = 0;
    for (int r = 0; r < rows; ++r) {
        const int h = NextBand(rowRunning, rowAccumulated, grid.rowWeights[r], vScale);
        int rowBottom = y + h + 2 * line;
        if (r == rows - 1 && rowsFill)
            rowBottom = client.bottom - border;
        int x = client.left + border;
        int columnRunning = 0;
        int columnAccumulated = 0;
        for (int c = 0; c < columns; ++c) {
            const int w = NextBand(columnRunning, columnAccumulated, grid.columnWeights[c], hScale);
            int columnRight = x + w + 2 * line;
            if (c == columns - 1 && columnsFill)
                columnRight = client.right - border;
            grid.Cell(r, c)->rect = {x + line, y + line, columnRight - line, rowBottom - line};
            x = columnRight - line;
        }
        y = rowBottom - line;
    }

    // Merging across: a merged cell vanishes, the cell before a run of them takes its width.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            ResultCell& cell = *grid.Cell(r, c);
            if (c > 0 && (cell.merge & kMergeLeft)) {
                cell.rect.right = cell.rect.left;
                continue;
            }
            int last = c;
            while (last + 1 < columns && (grid.Cell(r, last + 1)->merge & kMergeLeft))
                ++last;
            if (last != c)
                cell.rect.right = grid.Cell(r, last)->rect.right;
        }
    }
    // Then down; a cell that vanished across keeps its zero width.
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            ResultCell& cell = *grid.Cell(r, c);
            if (r > 0 && (cell.merge & kMergeUp)) {
                cell.rect.bottom = cell.rect.top;
                continue;
            }
            int last = r;
            while (last + 1 < rows && (grid.Cell(last + 1, c)->merge & kMergeUp))
                ++last;
            if (last != r)
                cell.rect.bottom = grid.Cell(last, c)->rect.bottom;
        }
    }
}

std::optional<CellHit> HitTestCells(const ResultGrid& grid, int x, int y) {
    for (int r = 0; r < grid.RowsInUse(); ++r) {
        for (int c = 0; c < grid.ColumnsInUse(); ++c) {
            const CellRect& rect = grid.Cell(r, c)->rect;
            if (rect.width() > 0 && rect.height() > 0 && rect.Contains(x, y))
                return CellHit{r, c};
        }
    }
    return std::nullopt;
}

} // namespace velmora
