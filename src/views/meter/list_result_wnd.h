#pragma once
// The live readout control: a self-drawn grid of cells with proportional sizes, merged cells,
// per-cell fonts, colours and alignment, and optional grid lines. The owner sets the fields of
// grid() and then asks for a repaint; a press on a cell is posted to the owner.
#include "result_grid.h"

#include <QFont>
#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>

namespace velmora {

inline constexpr int kFirstUserMessage = 0x0400;
// The cell-click notification: row in the high 16 bits, column in the low 16 bits.
inline constexpr int kCellClickMessage = kFirstUserMessage + 1010; // 2034

constexpr std::uint32_t PackCellCode(int row, int column) {
    return (static_cast<std::uint32_t>(row) & 0xFFFFu) << 16 |
           (static_cast<std::uint32_t>(column) & 0xFFFFu);
}

class CListResultWnd : public QWidget {
    Q_OBJECT
public:
    explicit CListResultWnd(QWidget* parent = nullptr);

    ResultGrid& grid() { return grid_; }
    const ResultGrid& grid() const { return grid_; }

    // The child-window number sent with the notifications.
    void SetControlId(int id) { controlId_ = id; }
    int ControlId() const { return controlId_; }

    // Lays the cells out for the current size.
    void Layout();
    // Draws the whole control into an image of its size.
    QImage Render();
    // The font of an index as it is drawn (index held to the four fonts).
    QFont FontAt(int index);

signals:
    // Posted (queued) to the owner: the message number, the control id and the packed cell.
    void cellNotification(int message, int controlId, quint32 cell);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Paint(QPainter& painter);

    ResultGrid grid_;
    int controlId_ = 0;
    // Fonts made from the grid's font descriptions, remade when a description changes.
    std::array<std::optional<std::pair<FontSpec, QFont>>, kResultFontCount> fontCache_;
};

} // namespace velmora
