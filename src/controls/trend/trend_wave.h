#pragma once
// CTrendWave, the multi-channel trend chart control, as a Qt widget. The operations keep
// their names, arguments, return values and refresh rules; the state and all geometry live
// in TrendState, the drawing in TrendRenderer. Rendering goes
// to an off-screen QImage and painting only copies it. A render request brings the state up
// to date at once; the picture itself is drawn when it is next needed (a paint, a print, the
// crosshair), so a burst of operations draws it once.
#include "trend_render.h"
#include "trend_state.h"

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <optional>

class QScrollBar;

namespace velmora::trend {

// The notification record, sent synchronously with the notification message
// (kWmNotify) to the host: the chart, its control id, TWN_DBLCLICK, channel and sample.
struct TrendNotify {
    QWidget* hwndFrom = nullptr;
    unsigned idFrom = 0;
    std::int32_t code = TWN_DBLCLICK;
    std::int32_t channel = -1;
    std::int32_t sample = -1;
};

class CTrendWave : public QWidget {
    Q_OBJECT

public:
    explicit CTrendWave(QWidget* parent = nullptr, unsigned controlId = 0);
    ~CTrendWave() override;

    // ---- Public operations -------------------------------------------------------------
    bool SetStorage(int channelCount, int sampleCount, const int* types = nullptr);
    void SetSampleValue(int index, float value);
    // A store operation for integer channels (types 1 and 2);
    // 16-bit channels saturate. Float channels ignore it.
    void SetSampleInteger(int index, std::int32_t value);
    void SetSampleX(int index, std::int32_t x);
    // SetSampleValue and SetSampleX for consecutive samples from `first`, in one call.
    void SetSampleValues(int first, std::span<const float> values);
    void SetSampleXs(int first, std::span<const std::int32_t> xs);
    int SelectChannel(int channel);
    void SetChannelPen(int width, int style);
    ColourRef SetChannelColor(int channel, ColourRef colour);
    ColourRef SetBandBackground(int channel, ColourRef colour);
    ColourRef SetPlotBackground(ColourRef colour);
    // std::nullopt is "none": the old text stays.
    void SetChannelName(int channel, std::optional<QString> name, std::optional<QString> unit);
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
    // A non-number sample ends the curve instead of being passed over (off by default).
    bool SetBreakAtGaps(bool flag);
    bool ShowAxisTitles(bool flag);
    bool SetDualAxis(bool flag);
    int SetAxisChannel(int side, int channel);
    void EnableAlarmLines(int channel, bool enable1, bool enable2);
    void SetAlarmLines(int channel, const float values[2], const ColourRef colours[2],
                       const int penStyles[2]);
    void SetColumnWidths(int count, const int* widths);
    bool SetFixedColumns(bool flag);
    void SetLabelFont(int cellWidth, int cellHeight);
    void SetTimeLabels(bool flag, const QString& format);
    void SetXLabelLines(int lines);
    void EnableDoubleClickNotify(bool flag);
    bool EnableRefresh(bool flag);
    int SelectSample(int index);

    // ---- Rendering entry points ---------------------------------------------------------
    // Refresh: when enabled, Layout, Render and invalidate the whole window.
    void Refresh();
    // Render into the off-screen image, then invalidate the window (or only `area`). The
    // state is rendered at once; the image is drawn before it is next used.
    void Render(const QRect* area = nullptr);
    // The print request: copies the image into a caller's painter under the paint rules.
    void PrintTo(QPainter& painter);

    // ---- Access for hosts and tests -----------------------------------------------------
    const TrendState& State() const { return state_; }
    const QImage& Image() {
        DrawPendingImage();
        return image_;
    }
    QScrollBar* ScrollBar() const { return scrollBar_; }
    unsigned ControlId() const { return controlId_; }
    // Room for a usable plot (kUsablePlotWidth x kUsablePlotHeight) inside the margins, the
    // scroll bar's strip and the frame, and for the readout row with its names in full.
    QSize minimumSizeHint() const override;
    void SetControlId(unsigned id) { controlId_ = id; }

signals:
    // TWN_DBLCLICK, delivered synchronously (a direct connection): the host handles it before
    // the chart re-renders.
    void Notify(const velmora::trend::TrendNotify& notify);
    // The operator zoomed or panned with the mouse (the wheel, Shift+wheel or a drag).
    void ZoomedByMouse();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    Rect ClientRect() const { return {0, 0, width(), height()}; }
    void Apply(); // sync the scroll bar, then Refresh when an operation asked for it
    // Draws the image when a render has been asked for since it was last drawn.
    void DrawPendingImage();
    // Measures the readout row; a change tells the host of the new minimum size.
    void MeasureReadoutRow();
    void SyncScrollBar();
    void OnScrollAction(int action);
    void CursorUpdate(int x, int y);
    QRegion CrosshairRegion(Point p) const;
    void TakeFocus();

    TrendState state_;
    TrendRenderer renderer_;
    QImage image_;
    bool imagePending_ = false; // a render was asked for and the image is not drawn yet
    QScrollBar* scrollBar_ = nullptr;
    unsigned controlId_ = 0;
    bool syncing_ = false;
    int readoutRowWidth_ = 0; // as the last render measured it
    // A left-button drag: where the button went down and where the last pan step ended.
    std::optional<QPoint> pressAt_;
    QPoint panFrom_;
    bool panning_ = false;
};

} // namespace velmora::trend
