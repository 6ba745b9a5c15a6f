#pragma once
// The trend chart's state, its public operations and every coordinate computation: storage,
// layout, mappings, visible window, scroll bar, ticks, label placement, legend boxes, curve
// points, the sample under a column. Nothing here paints: the renderer
// (trend_render.h) draws from these results and the widget (trend_wave.h) routes events to
// them, so tests can call every computation directly.
// The definitions are split by job: trend_setters.cpp, trend_storage.cpp (the channel buffers
// and the x array), trend_viewport.cpp (layout, scroll, zoom, pan), and the axes, curve, legend
// and hit files for what the renderer and the widget ask.
#include "trend_math.h"
#include "trend_text.h"
#include "trend_types.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace velmora::trend {

// The child horizontal scroll bar as the chart keeps it: range, page and position in
// scroll-bar units, with the scroll bar's rule that the position never passes
// maximum - (page - 1).
struct ScrollBarModel {
    int minimum = 0;
    int maximum = 0;
    int page = 0;
    int position = 0;
    bool visible = false;
    Rect geometry{0, 0, kScrollBarInitialWidth, kScrollBarHeight};

    int MaxPosition() const;
    // Range and page in one call; a position outside minimum..maximum becomes the minimum.
    void SetRange(int minimum, int maximum, int page);
    // Moves the thumb, clamped into minimum..MaxPosition().
    void SetPosition(int position);
};

// One channel record.
struct Channel {
    Rect band;
    ColourRef colour = 0;
    ColourRef bandBackground = 0xFFFFFF;
    int penWidth = 1;
    int penStyle = kPenSolid;
    int elementType = kElementInt16;
    std::vector<std::uint8_t> buffer; // capacity + 2 elements of the element type
    float yMin = -200.0f;
    float yMax = 200.0f;
    float yTickStep = 20.0f;
    bool visible = false;
    QString name;
    QString unit;
    Rect legendNameBox;
    Rect legendValueBox;
    int readoutDecimals = 0;
    int axisDecimals = 0;
    std::array<bool, 2> alarmEnabled{false, false};
    std::array<float, 2> alarmValue{0.0f, 0.0f};
    std::array<ColourRef, 2> alarmColour{0, 0};
    std::array<int, 2> alarmPenStyle{0, 0};
};

// Byte width of one element of a buffer; types other than 1, 2 and 3 are kept as given,
// stored four bytes wide and read as 0.
int ElementWidth(int elementType);

// ---- Results of the geometry computations -------------------------------------------------

enum class VAlign { Centre, Top, Bottom };
enum class HAlign { Left, Centre, Right };

struct XTick {
    double value = 0;
    int pixel = 0;
    bool gridLine = false;
    Rect labelRect;
    QString text; // trimmed label text; empty for time ticks outside the samples
    bool twoLines = false;
    QString upperLine; // with two label lines: the part after the last space
    QString lowerLine; // and the part before it
    bool drawn = false;
};

struct XAxisLayout {
    std::vector<XTick> ticks;
    bool overlap = false;
    bool hasUnit = false;
    Rect unitRect;
    QString unitText;
    int labelTop = 0;
    int labelBottom = 0;
};

struct YTick {
    double value = 0;
    int row = 0;
    bool gridLine = false;
    Rect labelRect;
    QString text;
    VAlign align = VAlign::Centre;
};

struct YAxisLayout {
    int channel = -1; // -1: the default axis
    bool leftSide = true;
    ColourRef textColour = kLabelColour;
    Rect band;
    std::vector<YTick> ticks;
};

// A line from `from` up to, but not including, `to`.
struct LineSegment {
    Point from;
    Point to;
};

struct AlarmLine {
    int channel = 0;
    int which = 0; // 0 or 1
    LineSegment line;
    ColourRef colour = 0;
    int penStyle = kPenSolid;
};

struct TitleText {
    int channel = 0;
    Point origin; // start of the upward-running text, its top edge facing left
    QString text;
    ColourRef colour = 0;
};

struct CurveLayout {
    int channel = 0;
    std::vector<Point> points; // the first is the start, each further one a line to it
    // Points that start a new line instead (after a gap, when the chart breaks at gaps).
    std::vector<std::size_t> runStarts;
    std::vector<Point> markers; // centres of marker circles
    bool selectedReached = false;
    Point selected;
    std::vector<std::array<Point, 4>> triangle; // the four nested outlines, when reached
    ColourRef triangleColour = 0;
};

struct LegendBox {
    int channel = -1; // -1: the x boxes
    Rect nameBox;
    Rect valueBox;
    QString nameText; // what the name box shows
    QString valueText;
    ColourRef nameColour = 0;
};

struct LegendLayout {
    Rect rowFill;
    std::vector<LegendBox> boxes; // the x boxes first, then the visible channels in order
};

struct ColumnHit {
    int sample = -1;
    int column = -1;
};

struct CursorHit {
    Point point; // column of the hit sample, row in the band under the mouse or -1
    int sample = -1;
    int channel = -1;
};

struct DoubleClickHit {
    int channel = -1;
    int sample = -1;
};

// Measures a text in the label font, in pixels.
using TextWidthFn = std::function<int(const QString&)>;

class TrendState {
public:
    TrendState();

    // ---- Public operations (the widget adds rendering) ---------------------------------
    // Operations that refresh the chart set the refresh request; the widget
    // takes it with TakeRefreshRequest() and runs Refresh.
    bool SetStorage(int channelCount, int sampleCount, const int* types = nullptr);
    void SetSampleValue(int index, float value);
    void SetSampleInteger(int index, std::int32_t value); // integer channels (types 1, 2)
    void SetSampleX(int index, std::int32_t x);
    // SetSampleValue and SetSampleX for consecutive samples from `first`, in one call.
    void SetSampleValues(int first, std::span<const float> values);
    void SetSampleXs(int first, std::span<const std::int32_t> xs);
    int SelectChannel(int channel);
    void SetChannelPen(int width, int style);
    ColourRef SetChannelColor(int channel, ColourRef colour);
    ColourRef SetBandBackground(int channel, ColourRef colour);
    ColourRef SetPlotBackground(ColourRef colour);
    void SetChannelName(int channel, const std::optional<QString>& name,
                        const std::optional<QString>& unit);
    void SetChannelRange(int channel, float min, float max);
    void SetDefaultRange(float min, float max);
    float SetChannelTickStep(int channel, float step);
    void SetXRange(float min, float max);
    void SetXSpan(int span);
    float SetXTickStep(float step);
    void SetReadoutDecimals(int channel, int decimals);
    void SetAxisDecimals(int channel, int decimals);
    bool ShowChannel(int channel, bool flag);
    bool SetStacked(bool flag);
    int SetMarkerRadius(int radius);
    // Whether a sample that is not a finite number ends the curve (the next number starts a
    // new one) instead of being passed over; returns prev; refreshes on change.
    bool SetBreakAtGaps(bool flag);
    bool ShowAxisTitles(bool flag);
    bool SetDualAxis(bool flag);
    int SetAxisChannel(int side, int channel);
    void EnableAlarmLines(int channel, bool enable1, bool enable2);
    void SetAlarmLines(int channel, const float* values, const ColourRef* colours,
                       const int* penStyles);
    void SetColumnWidths(int count, const int* widths);
    bool SetFixedColumns(bool flag);
    void SetLabelFont(int cellWidth, int cellHeight);
    void SetTimeLabels(bool flag, const QString& format);
    void SetXLabelLines(int lines);
    void EnableDoubleClickNotify(bool flag);
    bool EnableRefresh(bool flag);
    int SelectSample(int index);

    bool TakeRefreshRequest();

    // ---- Storage and mappings ---------------------------------------------------------
    bool IsConfigured(int channel) const { return channel >= 0 && channel < channelCount; }
    bool IsVisible(int channel) const { return IsConfigured(channel) && channels[channel].visible; }
    int XPositionOf(int sample) const;          // sample index or x array entry
    std::int32_t XArrayAt(int sample) const;    // x array entry; 0 outside the array
    int ClampToWindow(int sample) const;        // F + clamp(k - F, 0, V - 1); F when V = 0
    int VisibleXPosition(int sample) const;     // 0 when V = 0
    float Value(int channel, int sample) const; // value for drawing
    int ColumnOfX(std::int64_t xPosition) const;
    int Column(int sample) const;               // pixel column of a visible sample
    int RowOf(int channel, double value) const; // unclamped row in the channel's band
    int ClampedRow(int channel, int sample) const;
    int CellWidth() const;      // label font's character width, or half its height
    int TitleCellWidth() const; // the same for the title font
    Rect CurveArea() const;     // plot rectangle without the scroll-bar strip

    // ---- Layout, scrolling, visible window ---------------------------------------------
    bool ComputeSideMargins(); // true when the left or right margin changed
    void Layout(const Rect& client);
    bool ScrollingNeeded() const;
    void RecomputeScrollBar();
    void RecomputeVisibleWindow();
    bool ScrollBy(int amount); // true when the scroll position changed
    void ThumbTrack(int trackPosition);
    bool WindowIsCurrent() const { return windowScroll_ == scrollPosition && windowSpan_ == span; }

    // ---- What the renderer draws ------------------------------------------------------
    XAxisLayout ComputeXAxis() const;
    YAxisLayout ComputeYAxis(const Rect& band, float min, float max, float step, int decimals,
                             bool leftSide) const;
    std::vector<YAxisLayout> ComputeYAxes() const;
    std::vector<LineSegment> ComputeSeparators() const;
    std::vector<AlarmLine> ComputeAlarmLines() const;
    std::vector<TitleText> ComputeTitles() const;
    CurveLayout ComputeCurve(int channel) const;
    QString FormatTime(std::int32_t seconds) const; // local time with the time format
    QString XLabelText(double tick) const;
    void ComposeLegendTexts(int sample);
    LegendLayout ComputeLegendLayout(const TextWidthFn& textWidth);
    // The width of the readout row with every name in full: the chart asks for room for it.
    int LegendRowWidth(const TextWidthFn& textWidth) const;

    // ---- Interaction ---------------------------------------------------------------
    ColumnHit SampleUnderColumn(int x) const;
    int ChannelUnderPoint(int x, int y) const;
    std::optional<CursorHit> CursorPointAt(int x, int y) const;
    std::optional<DoubleClickHit> DoubleClickAt(int x, int y);

    // ---- Zoom and pan with the mouse ------------------------------------------------
    // Each returns true when the view changed; the caller then re-renders.
    // The time axis: the span divided by `factor` (above 1 zooms in), the x position under
    // pixel column x staying under it. The span keeps to kMinZoomSpan up to ten times the
    // whole x range; the tick step follows the span.
    bool ZoomXAt(int x, double factor);
    // The value axes of the shown channels: each range divided by `factor` around the value
    // under pixel row y of its band.
    bool ZoomYAt(int y, double factor);
    // Moves the view with the pointer: dx pixels along the time axis (scrolling within the x
    // range), dy pixels along the value axes of the shown channels.
    bool PanBy(int dx, int dy);

    // ---- State, public so that tests can read and set it --------------------------------
    bool refreshEnabled = true;
    int cellWidth = 7;
    int cellHeight = 14;
    int titleHeight = 18; // cell height + 4 at construction
    int titleWidth = 9;   // half of that
    int leftMargin = 70;
    int topMargin = 26;
    int rightMargin = 42;
    int bottomMargin = 18;
    bool stacked = false;
    ColourRef outerColour = 0xC0C0C0;
    ColourRef plotBackground = 0xFFFFFF;
    ColourRef frameColour = 0x000000;
    ColourRef separatorColour = 0x000080;
    ColourRef gridColour = 0xC0C0C0;
    int frameWidth = 1;
    int sampleCount = 0;
    int capacity = 0;
    int channelCount = 0;
    int selectedChannel = 0;
    std::vector<std::int32_t> xArray;
    float xMin = 0.0f;
    float xMax = 0.0f;
    float defaultYMin = -200.0f;
    float defaultYMax = 200.0f;
    float defaultTickStep = 20.0f;
    int firstVisible = 0; // F
    int visibleCount = 0; // V
    int span = 100;
    int scrollPosition = 0;
    int lineStep = 1;
    float xTickStep = 10.0f;
    QString xName;
    QString xUnit;
    int xReadoutDecimals = 0;
    int xAxisDecimals = 0;
    bool timeLabels = false;
    QString timeFormat = QStringLiteral("%y-%m-%d %H:%M:%S");
    int labelLines = 1;
    int markerRadius = 0;
    bool breakAtGaps = false;
    bool axisTitlesShown = true;
    bool dualAxis = false;
    std::array<int, 2> axisChannel{-1, -1};
    std::array<int, kColumnWidthCount> columnWidths{10, 10, 10, 10, 10, 10, 10, 10, 10};
    bool fixedColumns = false;
    int selectedSample = -1;
    int readoutSample = 0;
    Point cursor{-1, -1};
    int cursorChannel = -1;
    int lastDoubleClickChannel = -1;
    int lastDoubleClickSample = -1;
    bool doubleClickNotify = false;
    std::array<QString, 1 + kMaxChannels> readoutTexts; // [0] x, [1 + c] channel c
    Rect clientRect;
    Rect plotRect;
    int plotWidth = 0;
    int plotHeight = 0;
    int visibleChannelCount = 0;
    double scrollScale = 1.0;
    ScrollBarModel scrollBar;
    Rect xNameBox;
    Rect xValueBox;
    std::array<Channel, kMaxChannels> channels;

private:
    void RequestRefresh() { refreshRequested_ = true; }
    // Sample index or x array entry; 0 for an index outside the x array.
    std::int32_t RawXPosition(int sample) const {
        if (timeLabels) {
            return sample;
        }
        return XArrayAt(sample);
    }

    bool refreshRequested_ = false;
    int windowScroll_ = 0;
    int windowSpan_ = -1;
    bool windowAscending_ = false; // x positions of the window never decrease
};

} // namespace velmora::trend
