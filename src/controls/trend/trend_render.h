#pragma once
// Draws the trend chart's state into its off-screen image with QPainter. The geometry comes
// from TrendState; this file only turns it into pixels: fills, outlines, lines without their
// last pixel, dotted lines, text in a rectangle, rotated text, circles, XOR and clipping.
#include "trend_state.h"
#include "widgets/qt_convert.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>

class QPainter;

namespace velmora::trend {

using velmora::ToQColor;
// A chart pen from its colour, width and style number: width 0 or 1 is one pixel and leaves
// the last pixel of a line out; styled pens wider than one pixel draw solid.
QPen MakePen(ColourRef colour, int width, int style);
// A font requested by name with a character cell: the largest pixel size whose line
// height fits the cell height, narrowed until a digit fits the cell width.
QFont FitFont(const QString& family, int cellWidth, int cellHeight, int weight);

inline constexpr char kChartFontFamily[] = "宋体";
inline constexpr int kLabelFontWeight = 500;
inline constexpr int kTitleFontWeight = 600;

class TrendRenderer {
public:
    // The full render into the image (the image has the client size). Clears the cursor.
    void Render(TrendState& state, QImage& image, bool focused);
    // What a full render leaves in the state, without drawing: the cursor cleared, the
    // readout sample kept inside the window and the readout texts formatted for it.
    static void Prepare(TrendState& state);
    // Formats the readout texts for a sample, lays out the legend boxes and draws the row.
    void ComposeLegend(TrendState& state, QImage& image, int sample);
    // XOR-draws the crosshair, records it as the cursor position and returns the previous.
    Point DrawCrosshair(TrendState& state, QImage& image, int x, int y);
    // The focus rings outside the plot: focused, both in the focus colour; not focused, the
    // inner in the frame colour and the outer in the outer colour.
    void DrawFocusRings(const TrendState& state, QImage& image, bool focused);

    const QFont& LabelFont(const TrendState& state);
    const QFont& TitleFont(const TrendState& state);

private:
    void EnsureLabelFont(const TrendState& state);
    void EnsureTitleFont(const TrendState& state);
    void DrawLegend(QPainter& p, TrendState& state, int sample);
    void DrawXAxis(QPainter& p, const TrendState& state);
    void DrawYAxis(QPainter& p, const TrendState& state, const YAxisLayout& axis);
    void DrawTitles(QPainter& p, const TrendState& state);
    void DrawCurve(QPainter& p, const TrendState& state, int channel);

    QFont labelFont_;
    QFont titleFont_;
    int labelCell_[2] = {-1, -1};
    int titleCell_[2] = {-1, -1};
};

} // namespace velmora::trend
