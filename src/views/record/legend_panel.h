#pragma once
// The legend panel beside the chart switches: one row per channel the kind shows and one per
// alarm line, each a coloured band with its text and a line in the row's pen. The rows line
// up with the switches: they start at the first switch's top and are one switch pitch high.
#include <QFrame>

namespace velmora::record {

// Legend rows start this far from a pen line's end to the panel's right edge.
inline constexpr int kLegendLineRightGap = 2;
// The drawing area is the client rectangle grown by one, then narrowed by this on both sides.
inline constexpr int kLegendSideInset = 4;
inline constexpr unsigned kLegendEvenRowFill = 0xDCDCDC;
inline constexpr unsigned kLegendOddRowFill = 0xC8C8C8;

class LegendPanel : public QFrame {
    Q_OBJECT

public:
    explicit LegendPanel(QWidget* parent = nullptr);

    // The kind whose rows are drawn and whether a recording is loaded (no rows before one).
    void SetKind(int kind, bool hasRecording);
    // Where the rows start in the panel's coordinates, their height and the switch width the
    // channel rows leave free on their left.
    void SetRowGeometry(int firstRowTop, int rowHeight, int switchWidth);
    int kind() const { return kind_; }

    // Paints the rows into a painter on the panel's coordinates.
    void PaintLegend(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int kind_ = 8;
    bool hasRecording_ = false;
    int firstRowTop_ = 0;
    int rowHeight_ = 16;
    int switchWidth_ = 14;
};

} // namespace velmora::record
