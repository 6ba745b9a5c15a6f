#include "trend_wave.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace velmora::trend {

namespace {
// One wheel notch zooms by this factor; a drag pans once the pointer has moved this far.
constexpr double kWheelZoomStep = 1.25;
constexpr int kPanStartDistance = 4;
} // namespace

CTrendWave::CTrendWave(QWidget* parent, unsigned controlId)
    : QWidget(parent), controlId_(controlId) {
    setObjectName(QString::fromLatin1(kTrendWaveClassName));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::ArrowCursor);

    // The child horizontal scroll bar: hidden, 100 x 16 at 0, 0, control id 1231.
    scrollBar_ = new QScrollBar(Qt::Horizontal, this);
    scrollBar_->setObjectName(QStringLiteral("TrendScrollBar"));
    scrollBar_->setProperty("controlId", kScrollBarControlId);
    scrollBar_->setGeometry(0, 0, kScrollBarInitialWidth, kScrollBarHeight);
    scrollBar_->hide();
    connect(scrollBar_, &QAbstractSlider::actionTriggered, this, &CTrendWave::OnScrollAction);

    state_.Layout(ClientRect()); // attaching runs Layout once
}

CTrendWave::~CTrendWave() = default;

// ---- Operations -----------------------------------------------------------------------

bool CTrendWave::SetStorage(int channelCount, int sampleCount, const int* types) {
    const bool r = state_.SetStorage(channelCount, sampleCount, types);
    Apply();
    return r;
}
void CTrendWave::SetSampleValue(int index, float value) {
    state_.SetSampleValue(index, value);
}
void CTrendWave::SetSampleInteger(int index, std::int32_t value) {
    state_.SetSampleInteger(index, value);
}
void CTrendWave::SetSampleX(int index, std::int32_t x) {
    state_.SetSampleX(index, x);
}
void CTrendWave::SetSampleValues(int first, std::span<const float> values) {
    state_.SetSampleValues(first, values);
}
void CTrendWave::SetSampleXs(int first, std::span<const std::int32_t> xs) {
    state_.SetSampleXs(first, xs);
}
int CTrendWave::SelectChannel(int channel) {
    return state_.SelectChannel(channel);
}
void CTrendWave::SetChannelPen(int width, int style) {
    state_.SetChannelPen(width, style);
}
ColourRef CTrendWave::SetChannelColor(int channel, ColourRef colour) {
    const ColourRef r = state_.SetChannelColor(channel, colour);
    Apply();
    return r;
}
ColourRef CTrendWave::SetBandBackground(int channel, ColourRef colour) {
    const ColourRef r = state_.SetBandBackground(channel, colour);
    Apply();
    return r;
}
ColourRef CTrendWave::SetPlotBackground(ColourRef colour) {
    const ColourRef r = state_.SetPlotBackground(colour);
    Apply();
    return r;
}
void CTrendWave::SetChannelName(int channel, std::optional<QString> name,
                                std::optional<QString> unit) {
    state_.SetChannelName(channel, name, unit);
    Apply();
}
void CTrendWave::SetChannelRange(int channel, float min, float max) {
    state_.SetChannelRange(channel, min, max);
    Apply();
}
void CTrendWave::SetDefaultRange(float min, float max) {
    state_.SetDefaultRange(min, max);
    Apply();
}
float CTrendWave::SetChannelTickStep(int channel, float step) {
    const float r = state_.SetChannelTickStep(channel, step);
    Apply();
    return r;
}
void CTrendWave::SetXRange(float min, float max) {
    state_.SetXRange(min, max);
    Apply();
}
void CTrendWave::SetXSpan(int span) {
    state_.SetXSpan(span);
    Apply();
}
float CTrendWave::SetXTickStep(float step) {
    const float r = state_.SetXTickStep(step);
    Apply();
    return r;
}
void CTrendWave::SetReadoutDecimals(int channel, int decimals) {
    state_.SetReadoutDecimals(channel, decimals);
    Apply();
}
void CTrendWave::SetAxisDecimals(int channel, int decimals) {
    state_.SetAxisDecimals(channel, decimals);
    Apply();
}
bool CTrendWave::ShowChannel(int channel, bool flag) {
    const bool r = state_.ShowChannel(channel, flag);
    Apply();
    return r;
}
bool CTrendWave::SetStacked(bool flag) {
    const bool r = state_.SetStacked(flag);
    Apply();
    return r;
}
int CTrendWave::SetMarkerRadius(int radius) {
    const int r = state_.SetMarkerRadius(radius);
    Apply();
    return r;
}
bool CTrendWave::SetBreakAtGaps(bool flag) {
    const bool r = state_.SetBreakAtGaps(flag);
    Apply();
    return r;
}
bool CTrendWave::ShowAxisTitles(bool flag) {
    const bool r = state_.ShowAxisTitles(flag);
    Apply();
    return r;
}
bool CTrendWave::SetDualAxis(bool flag) {
    const bool r = state_.SetDualAxis(flag);
    Apply();
    return r;
}
int CTrendWave::SetAxisChannel(int side, int channel) {
    const int r = state_.SetAxisChannel(side, channel);
    Apply();
    return r;
}
void CTrendWave::EnableAlarmLines(int channel, bool enable1, bool enable2) {
    state_.EnableAlarmLines(channel, enable1, enable2);
    Apply();
}
void CTrendWave::SetAlarmLines(int channel, const float values[2], const ColourRef colours[2],
                               const int penStyles[2]) {
    state_.SetAlarmLines(channel, values, colours, penStyles);
    Apply();
}
void CTrendWave::SetColumnWidths(int count, const int* widths) {
    state_.SetColumnWidths(count, widths);
    Apply();
}
bool CTrendWave::SetFixedColumns(bool flag) {
    const bool r = state_.SetFixedColumns(flag);
    Apply();
    return r;
}
void CTrendWave::SetLabelFont(int cellWidth, int cellHeight) {
    state_.SetLabelFont(cellWidth, cellHeight);
}
void CTrendWave::SetTimeLabels(bool flag, const QString& format) {
    state_.SetTimeLabels(flag, format);
}
void CTrendWave::SetXLabelLines(int lines) {
    state_.SetXLabelLines(lines);
}
void CTrendWave::EnableDoubleClickNotify(bool flag) {
    state_.EnableDoubleClickNotify(flag);
}
bool CTrendWave::EnableRefresh(bool flag) {
    const bool r = state_.EnableRefresh(flag);
    Apply();
    return r;
}
int CTrendWave::SelectSample(int index) {
    const int r = state_.SelectSample(index);
    Apply();
    return r;
}

// ---- Refresh, render, paint -----------------------------------------------------------

void CTrendWave::Apply() {
    SyncScrollBar();
    if (state_.TakeRefreshRequest()) {
        Refresh();
    }
}

void CTrendWave::Refresh() {
    if (!state_.refreshEnabled) {
        return;
    }
    state_.Layout(ClientRect());
    Render();
}

void CTrendWave::Render(const QRect* area) {
    if (width() <= 0 || height() <= 0) {
        update();
        return;
    }
    state_.Layout(ClientRect()); // margins follow the fonts at every render
    TrendRenderer::Prepare(state_);
    imagePending_ = true;
    MeasureReadoutRow();
    SyncScrollBar();
    if (scrollBar_->isVisible()) {
        scrollBar_->update();
    }
    if (area != nullptr) {
        update(*area);
    } else {
        update();
    }
}

void CTrendWave::DrawPendingImage() {
    if (!imagePending_) {
        return;
    }
    imagePending_ = false;
    if (width() <= 0 || height() <= 0) {
        return;
    }
    if (image_.size() != size()) {
        image_ = QImage(size(), QImage::Format_RGB32);
        image_.fill(Qt::black); // a new off-screen image starts black
    }
    state_.Layout(ClientRect());
    renderer_.Render(state_, image_, hasFocus());
    MeasureReadoutRow();
}

void CTrendWave::MeasureReadoutRow() {
    const QFontMetrics metrics(renderer_.LabelFont(state_));
    const int rowWidth = state_.LegendRowWidth(
        [&metrics](const QString& t) { return metrics.horizontalAdvance(t); });
    if (rowWidth != readoutRowWidth_) {
        readoutRowWidth_ = rowWidth;
        updateGeometry(); // the host learns the new minimum
    }
}

void CTrendWave::PrintTo(QPainter& painter) {
    DrawPendingImage();
    if (state_.plotWidth >= kMinPlotPixels && state_.plotHeight >= kMinPlotPixels &&
        image_.width() > 1 && image_.height() > 1) {
        painter.drawImage(QPoint(0, 0), image_);
    }
}

void CTrendWave::paintEvent(QPaintEvent*) {
    DrawPendingImage();
    QPainter p(this);
    const bool paintImage = state_.plotWidth >= kMinPlotPixels &&
                            state_.plotHeight >= kMinPlotPixels && image_.width() > 1 &&
                            image_.height() > 1;
    if (!paintImage) {
        p.fillRect(rect(), palette().window()); // the window class's background
        return;
    }
    p.drawImage(QPoint(0, 0), image_);
    if (image_.width() < width()) {
        p.fillRect(QRect(image_.width(), 0, width() - image_.width(), height()),
                   palette().window());
    }
    if (image_.height() < height()) {
        p.fillRect(QRect(0, image_.height(), width(), height() - image_.height()),
                   palette().window());
    }
}

void CTrendWave::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    state_.Layout(ClientRect());
    state_.RecomputeScrollBar();
    state_.RecomputeVisibleWindow();
    Render();
}

// ---- Scroll bar -----------------------------------------------------------------------

void CTrendWave::SyncScrollBar() {
    const ScrollBarModel& m = state_.scrollBar;
    syncing_ = true;
    {
        const QSignalBlocker block(scrollBar_);
        scrollBar_->setRange(m.minimum, m.MaxPosition());
        scrollBar_->setPageStep(std::max(m.page, 1));
        scrollBar_->setSingleStep(
            std::max(1, static_cast<int>(state_.lineStep / state_.scrollScale)));
        scrollBar_->setValue(m.position);
        const QRect g(m.geometry.left, m.geometry.top, m.geometry.Width(), m.geometry.Height());
        if (scrollBar_->geometry() != g) {
            scrollBar_->setGeometry(g);
        }
    }
    if (scrollBar_->isVisibleTo(this) != m.visible) {
        scrollBar_->setVisible(m.visible);
    }
    syncing_ = false;
}

void CTrendWave::OnScrollAction(int action) {
    if (syncing_) {
        return;
    }
    bool render = false;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: // line left
        render = state_.ScrollBy(-state_.lineStep);
        break;
    case QAbstractSlider::SliderSingleStepAdd: // line right
        render = state_.ScrollBy(state_.lineStep);
        break;
    case QAbstractSlider::SliderPageStepSub: // page left
        render = state_.ScrollBy(-state_.span);
        break;
    case QAbstractSlider::SliderPageStepAdd: // page right
        render = state_.ScrollBy(state_.span);
        break;
    case QAbstractSlider::SliderMove: // thumb track
        state_.ThumbTrack(scrollBar_->sliderPosition());
        render = true;
        break;
    default: // thumb position, end scroll and the other codes: nothing
        break;
    }
    // The chart, not the toolkit, decides where the thumb sits.
    scrollBar_->setSliderPosition(state_.scrollBar.position);
    if (render) {
        if (!state_.WindowIsCurrent()) {
            state_.RecomputeVisibleWindow();
        }
        Render();
    }
}

QSize CTrendWave::minimumSizeHint() const {
    const int frames = 2 * state_.frameWidth;
    // The row is kept two pixels inside each edge.
    const int width = std::max(state_.leftMargin + state_.rightMargin + frames + kUsablePlotWidth,
                               readoutRowWidth_ + 4);
    return {width,
            state_.topMargin + state_.bottomMargin + frames + kScrollBarHeight + kUsablePlotHeight};
}

// ---- Mouse and focus ------------------------------------------------------------------

void CTrendWave::TakeFocus() {
    if (!hasFocus()) {
        setFocus(Qt::MouseFocusReason);
    }
}

void CTrendWave::CursorUpdate(int x, int y) {
    if (state_.span <= 0 || state_.sampleCount <= 0) {
        return;
    }
    DrawPendingImage(); // the crosshair is drawn over the current picture
    const std::optional<CursorHit> hit = state_.CursorPointAt(x, y);
    if (!hit) {
        if (state_.cursor.x != -1 || state_.cursor.y != -1) {
            const QRegion dirty = CrosshairRegion(state_.cursor);
            renderer_.DrawCrosshair(state_, image_, state_.cursor.x, state_.cursor.y);
            update(dirty);
        }
        state_.cursor = {-1, -1};
        state_.cursorChannel = -1;
        return;
    }
    if (hit->point == state_.cursor) {
        return;
    }
    // Only the two crosshairs and the legend row change; invalidating just them gives the
    // same screen as invalidating the whole window and copies far fewer pixels.
    QRegion dirty = CrosshairRegion(state_.cursor) + CrosshairRegion(hit->point);
    renderer_.DrawCrosshair(state_, image_, state_.cursor.x, state_.cursor.y); // remove
    renderer_.DrawCrosshair(state_, image_, hit->point.x, hit->point.y);
    renderer_.ComposeLegend(state_, image_, hit->sample);
    const int rowBottom = state_.plotRect.top - state_.frameWidth - 4;
    const int rowTop = rowBottom - state_.cellHeight - 2;
    dirty += QRect(0, rowTop - 1, width(), rowBottom - rowTop + 2);
    update(dirty);
    state_.readoutSample = hit->sample;
    state_.cursorChannel = hit->channel;
}

QRegion CTrendWave::CrosshairRegion(Point p) const {
    QRegion r;
    if (p.x == -1 && p.y == -1) {
        return r;
    }
    const Rect& plot = state_.plotRect;
    r += QRect(p.x, plot.top, 1, std::max(state_.plotHeight, 0));
    if (p.y != -1) {
        r += QRect(plot.left, p.y, std::max(plot.Width(), 0), 1);
    }
    return r;
}

void CTrendWave::mouseMoveEvent(QMouseEvent* event) {
    if (state_.plotWidth < kMinPlotPixels || state_.plotHeight < kMinPlotPixels ||
        state_.span <= 0 || state_.sampleCount <= 0) {
        event->accept(); // ignored completely
        return;
    }
    const QPoint pos = event->position().toPoint();
    // Dragging with the left button pans, once the pointer has left the click's spot.
    if (pressAt_ && (event->buttons() & Qt::LeftButton)) {
        if (!panning_ && (pos - *pressAt_).manhattanLength() >= kPanStartDistance) {
            panning_ = true;
            setCursor(Qt::ClosedHandCursor);
        }
        if (panning_) {
            const QPoint step = pos - panFrom_;
            panFrom_ = pos;
            if (state_.PanBy(step.x(), step.y())) {
                state_.cursor = {-1, -1};
                Render();
                emit ZoomedByMouse();
            }
            event->accept();
            return;
        }
    }
    CursorUpdate(pos.x(), pos.y());
    if (cursor().shape() != Qt::ArrowCursor) {
        setCursor(Qt::ArrowCursor);
    }
    event->accept();
}

void CTrendWave::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        TakeFocus();
        const QPoint pos = event->position().toPoint();
        pressAt_ = pos;
        panFrom_ = pos;
        panning_ = false;
        CursorUpdate(pos.x(), pos.y());
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        TakeFocus();
        QWidget::mousePressEvent(event); // the host's context-menu handling applies
        return;
    }
    QWidget::mousePressEvent(event);
}

void CTrendWave::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressAt_.reset();
        if (panning_) {
            panning_ = false;
            setCursor(Qt::ArrowCursor);
            event->accept();
            return;
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void CTrendWave::mouseDoubleClickEvent(QMouseEvent* event) {
    TakeFocus();
    if (event->button() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        if (const std::optional<DoubleClickHit> hit = state_.DoubleClickAt(pos.x(), pos.y())) {
            TrendNotify notify;
            notify.hwndFrom = this;
            notify.idFrom = controlId_;
            notify.code = TWN_DBLCLICK;
            notify.channel = hit->channel;
            notify.sample = hit->sample;
            emit Notify(notify);
            state_.cursor = {-1, -1};
            const Rect& r = state_.plotRect;
            const QRect plot(r.left, r.top, r.Width(), r.Height());
            Render(&plot);
        }
    }
    event->accept();
}

void CTrendWave::wheelEvent(QWheelEvent* event) {
    const QPoint pos = event->position().toPoint();
    const Rect& plot = state_.plotRect;
    const bool overPlot = pos.x() >= plot.left && pos.x() < plot.right && pos.y() >= plot.top &&
                          pos.y() < plot.bottom;
    // Some platforms turn Shift+wheel into a horizontal wheel.
    const QPoint delta = event->angleDelta();
    const int notches = delta.y() != 0 ? delta.y() : delta.x();
    if (!overPlot || notches == 0 || state_.sampleCount <= 0) {
        QWidget::wheelEvent(event); // outside the plot the host may scroll
        return;
    }
    const double factor = std::pow(kWheelZoomStep, notches / 120.0);
    const bool values = (event->modifiers() & Qt::ShiftModifier) != 0;
    const bool changed = values ? state_.ZoomYAt(pos.y(), factor) : state_.ZoomXAt(pos.x(), factor);
    if (changed) {
        state_.cursor = {-1, -1};
        SyncScrollBar();
        Render();
        emit ZoomedByMouse();
    }
    event->accept();
}

void CTrendWave::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    DrawPendingImage();
    renderer_.DrawFocusRings(state_, image_, true);
    update();
}

void CTrendWave::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    DrawPendingImage();
    renderer_.DrawFocusRings(state_, image_, false);
    update();
}

} // namespace velmora::trend
