#include "trend_render.h"

#include <QFontMetrics>
#include <QLine>
#include <QPainter>
#include <QPolygon>
#include <QVector>

#include <algorithm>

namespace velmora::trend {

namespace {

QRect ToQRect(const Rect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

void Fill(QPainter& p, const Rect& r, ColourRef colour) {
    if (!r.IsEmpty()) {
        p.fillRect(ToQRect(r), ToQColor(colour));
    }
}

// A rectangle outline: left,top -> right-1,top -> right-1,bottom-1 ->
// left,bottom-1 -> left,top, drawn as four one-pixel strips.
void Outline(QPainter& p, const Rect& r, ColourRef colour) {
    if (r.IsEmpty()) {
        return;
    }
    const QColor c = ToQColor(colour);
    p.fillRect(QRect(r.left, r.top, r.Width(), 1), c);
    p.fillRect(QRect(r.left, r.bottom - 1, r.Width(), 1), c);
    p.fillRect(QRect(r.left, r.top, 1, r.Height()), c);
    p.fillRect(QRect(r.right - 1, r.top, 1, r.Height()), c);
}

// A line from `from` up to, but not including, `to`.
void Line(QPainter& p, const LineSegment& s) {
    p.drawLine(QPoint(s.from.x, s.from.y), QPoint(s.to.x, s.to.y));
}

void DrawText(QPainter& p, const Rect& r, const QString& text, HAlign h, VAlign v,
              ColourRef colour) {
    if (text.isEmpty() || r.IsEmpty()) {
        return;
    }
    int flags = Qt::TextSingleLine;
    flags |= h == HAlign::Left    ? Qt::AlignLeft
             : h == HAlign::Right ? Qt::AlignRight
                                  : Qt::AlignHCenter;
    flags |= v == VAlign::Top      ? Qt::AlignTop
             : v == VAlign::Bottom ? Qt::AlignBottom
                                   : Qt::AlignVCenter;
    p.setPen(ToQColor(colour));
    p.drawText(ToQRect(r), flags, text); // clipped to the rectangle
}

// The image a painter draws on, when a dot may be written into its pixels directly with the
// same result as drawing it: an opaque 32-bit image, no transformation, no clipping.
QImage* DirectTarget(QPainter& p) {
    QPaintDevice* device = p.device();
    if (device == nullptr || device->devType() != QInternal::Image || p.hasClipping() ||
        !p.transform().isIdentity() ||
        p.compositionMode() != QPainter::CompositionMode_SourceOver) {
        return nullptr;
    }
    auto* image = static_cast<QImage*>(device);
    return image->format() == QImage::Format_RGB32 ? image : nullptr;
}

// Dotted lines: single pixels at every second position. A grid has many of them; written
// straight into the image they cost a few instructions a dot instead of a point each for the
// painter.
void DottedVertical(QPainter& p, int x, int top, int height, ColourRef colour) {
    if (QImage* image = DirectTarget(p)) {
        p.setPen(MakePen(colour, 1, kPenSolid)); // the pen the points would leave
        if (x < 0 || x >= image->width()) {
            return;
        }
        const QRgb pixel = ToQColor(colour).rgb();
        const int end = std::min(top + height, image->height());
        int y = top;
        if (y < 0) {
            y += (1 - y) / 2 * 2; // the first dot inside, on the same parity
        }
        for (; y < end; y += 2) {
            reinterpret_cast<QRgb*>(image->scanLine(y))[x] = pixel;
        }
        return;
    }
    QPolygon points;
    points.reserve(height / 2 + 1);
    for (int y = top; y < top + height; y += 2) {
        points.append(QPoint(x, y));
    }
    if (!points.isEmpty()) {
        p.setPen(MakePen(colour, 1, kPenSolid));
        p.drawPoints(points);
    }
}

void DottedHorizontal(QPainter& p, int left, int width, int y, ColourRef colour) {
    if (QImage* image = DirectTarget(p)) {
        p.setPen(MakePen(colour, 1, kPenSolid)); // the pen the points would leave
        if (y < 0 || y >= image->height()) {
            return;
        }
        const QRgb pixel = ToQColor(colour).rgb();
        auto* line = reinterpret_cast<QRgb*>(image->scanLine(y));
        const int end = std::min(left + width, image->width());
        int x = left;
        if (x < 0) {
            x += (1 - x) / 2 * 2; // the first dot inside, on the same parity
        }
        for (; x < end; x += 2) {
            line[x] = pixel;
        }
        return;
    }
    QPolygon points;
    points.reserve(width / 2 + 1);
    for (int x = left; x < left + width; x += 2) {
        points.append(QPoint(x, y));
    }
    if (!points.isEmpty()) {
        p.setPen(MakePen(colour, 1, kPenSolid));
        p.drawPoints(points);
    }
}

ColourRef FocusColour(const TrendState& s) {
    return s.frameColour | kFocusBits;
}

} // namespace

QPen MakePen(ColourRef colour, int width, int style) {
    if (style == kPenNull) {
        return QPen(Qt::NoPen);
    }
    QPen pen(ToQColor(colour));
    if (width <= 1) {
        pen.setWidth(1);
        pen.setCosmetic(true);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        // The patterns of one-pixel styled pens, in pixels.
        switch (style) {
        case kPenDash:
            pen.setDashPattern({18, 6});
            break;
        case kPenDot:
            pen.setDashPattern({3, 3});
            break;
        case kPenDashDot:
            pen.setDashPattern({9, 6, 3, 6});
            break;
        case kPenDashDotDot:
            pen.setDashPattern({9, 3, 3, 3, 3, 3});
            break;
        default:
            break;
        }
    } else {
        // Square caps cover the joints of consecutive segments; drawn as separate segments
        // this keeps the raster engine's fast line path (a joined wide polyline goes through
        // the general stroker and is more than ten times slower).
        pen.setWidth(width);
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
    }
    return pen;
}

QFont FitFont(const QString& family, int cellWidth, int cellHeight, int weight) {
    QFont font(family);
    font.setStyleHint(QFont::SansSerif, QFont::PreferDefault);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setKerning(false);
    int size = std::max(cellHeight, 1);
    font.setPixelSize(size);
    while (size > 1 && QFontMetrics(font).height() > cellHeight) {
        font.setPixelSize(--size);
    }
    const int width = cellWidth > 0 ? cellWidth : cellHeight / 2;
    const int digit = QFontMetrics(font).horizontalAdvance(QLatin1Char('0'));
    if (width > 0 && digit > width) {
        int stretch = std::max(1, 100 * width / digit);
        font.setStretch(stretch);
        while (stretch > 1 && QFontMetrics(font).horizontalAdvance(QLatin1Char('0')) > width) {
            font.setStretch(--stretch);
        }
    }
    return font;
}

// Each font is fitted when it is first needed for its cell (fitting tries several sizes, each
// a font of its own to load); a chart without axis titles never fits the title font.
void TrendRenderer::EnsureLabelFont(const TrendState& s) {
    if (labelCell_[0] != s.cellWidth || labelCell_[1] != s.cellHeight) {
        labelFont_ = FitFont(QString::fromUtf8(kChartFontFamily), s.CellWidth(), s.cellHeight,
                             kLabelFontWeight);
        labelCell_[0] = s.cellWidth;
        labelCell_[1] = s.cellHeight;
    }
}

void TrendRenderer::EnsureTitleFont(const TrendState& s) {
    if (titleCell_[0] != s.titleWidth || titleCell_[1] != s.titleHeight) {
        titleFont_ = FitFont(QString::fromUtf8(kChartFontFamily), s.TitleCellWidth(), s.titleHeight,
                             kTitleFontWeight);
        titleCell_[0] = s.titleWidth;
        titleCell_[1] = s.titleHeight;
    }
}

const QFont& TrendRenderer::LabelFont(const TrendState& state) {
    EnsureLabelFont(state);
    return labelFont_;
}

const QFont& TrendRenderer::TitleFont(const TrendState& state) {
    EnsureTitleFont(state);
    return titleFont_;
}

void TrendRenderer::Prepare(TrendState& s) {
    s.cursor = {-1, -1}; // a full render replaces the crosshair
    if (s.visibleChannelCount == 0 || s.sampleCount == 0) {
        return;
    }
    if (s.visibleCount > 0) {
        s.readoutSample = s.ClampToWindow(s.readoutSample);
    }
    s.ComposeLegendTexts(s.readoutSample);
}

void TrendRenderer::Render(TrendState& s, QImage& image, bool focused) {
    s.cursor = {-1, -1}; // a full render replaces the crosshair
    if (image.isNull()) {
        return;
    }
    EnsureLabelFont(s);
    QPainter p(&image);
    const Rect& c = s.clientRect;

    // Margin strips.
    Fill(p, {c.left, c.top + s.topMargin, c.left + s.leftMargin, c.bottom - s.bottomMargin},
         s.outerColour);
    Fill(p, {c.right - s.rightMargin, c.top + s.topMargin, c.right, c.bottom - s.bottomMargin},
         s.outerColour);
    Fill(p, {c.left, c.top, c.right, c.top + s.topMargin}, s.outerColour);
    Fill(p, {c.left, c.bottom - s.bottomMargin, c.right, c.bottom}, s.outerColour);

    p.setFont(labelFont_);
    p.setBackgroundMode(Qt::TransparentMode);

    // Frame, and the focus rings just outside it.
    Rect r = s.plotRect;
    for (int i = 0; i < s.frameWidth; ++i) {
        r = r.Inflated(1);
        Outline(p, r, s.frameColour);
    }
    if (focused) {
        Outline(p, r, FocusColour(s));
        r = r.Inflated(1);
        Outline(p, r, FocusColour(s));
    }

    // Background.
    if (!s.stacked) {
        Fill(p, s.plotRect, s.plotBackground);
    } else {
        // The plot background first, so that nothing of an earlier picture stays where no band
        // lies (below the last band, or where a hidden channel's band was); a copy of the image
        // shows exactly what the chart shows.
        Fill(p, s.plotRect, s.plotBackground);
        for (int ch = 0; ch < s.channelCount; ++ch) {
            if (s.channels[ch].visible) {
                Fill(p, s.channels[ch].band, s.channels[ch].bandBackground);
            }
        }
    }

    DrawXAxis(p, s);

    for (const YAxisLayout& axis : s.ComputeYAxes()) {
        DrawYAxis(p, s, axis);
    }
    p.setPen(MakePen(s.separatorColour, 1, kPenSolid));
    for (const LineSegment& line : s.ComputeSeparators()) {
        Line(p, line);
    }
    for (const AlarmLine& alarm : s.ComputeAlarmLines()) {
        p.setPen(MakePen(alarm.colour, 1, alarm.penStyle));
        Line(p, alarm.line);
    }
    DrawTitles(p, s);

    if (s.visibleChannelCount == 0 || s.sampleCount == 0) {
        return;
    }

    for (int ch = 0; ch < s.channelCount; ++ch) {
        if (s.channels[ch].visible) {
            DrawCurve(p, s, ch);
        }
    }

    if (s.visibleCount > 0) {
        s.readoutSample = s.ClampToWindow(s.readoutSample);
    }
    DrawLegend(p, s, s.readoutSample);
}

void TrendRenderer::DrawXAxis(QPainter& p, const TrendState& s) {
    const XAxisLayout axis = s.ComputeXAxis();
    for (const XTick& tick : axis.ticks) {
        if (tick.gridLine) {
            DottedVertical(p, tick.pixel, s.plotRect.top, s.plotHeight, s.gridColour);
        }
    }
    for (const XTick& tick : axis.ticks) {
        if (!tick.drawn) {
            continue;
        }
        if (tick.twoLines) {
            DrawText(p, tick.labelRect, tick.upperLine, HAlign::Centre, VAlign::Top, kLabelColour);
            DrawText(p, tick.labelRect, tick.lowerLine, HAlign::Centre, VAlign::Bottom,
                     kLabelColour);
        } else {
            DrawText(p, tick.labelRect, tick.text, HAlign::Centre, VAlign::Top, kLabelColour);
        }
    }
    if (axis.hasUnit) {
        DrawText(p, axis.unitRect, axis.unitText, HAlign::Left, VAlign::Top, kLabelColour);
    }
}

void TrendRenderer::DrawYAxis(QPainter& p, const TrendState& s, const YAxisLayout& axis) {
    const Rect& b = axis.band;
    for (const YTick& tick : axis.ticks) {
        if (tick.gridLine) {
            DottedHorizontal(p, b.left, b.Width(), tick.row, s.gridColour);
        }
    }
    for (const YTick& tick : axis.ticks) {
        DrawText(p, tick.labelRect, tick.text, axis.leftSide ? HAlign::Right : HAlign::Left,
                 tick.align, axis.textColour);
    }
}

void TrendRenderer::DrawTitles(QPainter& p, const TrendState& s) {
    const std::vector<TitleText> titles = s.ComputeTitles();
    if (titles.empty()) {
        return;
    }
    EnsureTitleFont(s);
    p.save();
    p.setFont(titleFont_);
    const QFontMetrics fm(titleFont_);
    for (const TitleText& t : titles) {
        // The text runs from bottom to top; its cell is opaque in the title background.
        p.resetTransform();
        p.translate(t.origin.x, t.origin.y);
        p.rotate(-90);
        const QRect cell(0, 0, fm.horizontalAdvance(t.text), s.titleHeight);
        p.fillRect(cell, ToQColor(kTitleBackground));
        p.setPen(ToQColor(t.colour));
        p.drawText(cell, Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignVCenter, t.text);
    }
    p.restore();
}

void TrendRenderer::DrawCurve(QPainter& p, const TrendState& s, int channel) {
    const Channel& ch = s.channels[channel];
    const CurveLayout curve = s.ComputeCurve(channel);
    p.save();
    p.setClipRect(ToQRect(ch.band));
    const QPen pen = MakePen(ch.colour, ch.penWidth, ch.penStyle);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Each run of points is one line; runs start at the first point and after every gap.
    std::size_t runBegin = 0;
    for (std::size_t r = 0; r <= curve.runStarts.size(); ++r) {
        const std::size_t runEnd =
            r < curve.runStarts.size() ? curve.runStarts[r] : curve.points.size();
        if (runEnd >= runBegin + 2) {
            if (pen.width() <= 1) {
                // One pixel: a polyline, so that a styled pen's pattern runs on along the curve.
                QPolygon poly;
                poly.reserve(static_cast<qsizetype>(runEnd - runBegin));
                for (std::size_t i = runBegin; i < runEnd; ++i) {
                    poly.append(QPoint(curve.points[i].x, curve.points[i].y));
                }
                p.drawPolyline(poly);
            } else {
                QVector<QLine> segments;
                segments.reserve(static_cast<qsizetype>(runEnd - runBegin));
                for (std::size_t i = runBegin + 1; i < runEnd; ++i) {
                    const Point& a = curve.points[i - 1];
                    const Point& b = curve.points[i];
                    segments.append(QLine(a.x, a.y, b.x, b.y));
                }
                p.drawLines(segments);
            }
        }
        runBegin = runEnd;
    }
    const int r = s.markerRadius;
    for (const Point& m : curve.markers) {
        p.drawEllipse(QPoint(m.x, m.y), r, r);
    }
    if (curve.selectedReached) {
        p.setPen(MakePen(curve.triangleColour, 1, kPenSolid));
        for (const auto& outline : curve.triangle) {
            QPolygon poly;
            for (const Point& pt : outline) {
                poly.append(QPoint(pt.x, pt.y));
            }
            p.drawPolyline(poly);
        }
    }
    p.restore();
}

void TrendRenderer::DrawLegend(QPainter& p, TrendState& s, int sample) {
    s.ComposeLegendTexts(sample);
    const QFontMetrics fm(labelFont_);
    const LegendLayout legend =
        s.ComputeLegendLayout([&fm](const QString& t) { return fm.horizontalAdvance(t); });
    Fill(p, legend.rowFill, s.outerColour);
    for (const LegendBox& box : legend.boxes) {
        Fill(p, box.nameBox, kNameBoxFill);
        DrawText(p, box.nameBox, box.nameText, HAlign::Centre, VAlign::Centre, box.nameColour);
        Outline(p, box.nameBox.Inflated(1), kBoxOutline);
        Fill(p, box.valueBox.Inflated(1), kValueBoxFill);
        Outline(p, box.valueBox.Inflated(1), kBoxOutline);
    }
    for (const LegendBox& box : legend.boxes) {
        Fill(p, box.valueBox, kValueBoxFill);
        if (box.channel < 0) {
            DrawText(p, box.valueBox, box.valueText, HAlign::Centre, VAlign::Centre, kLabelColour);
        } else {
            const Rect textRect{box.valueBox.left + 2, box.valueBox.top, box.valueBox.right,
                                box.valueBox.bottom};
            DrawText(p, textRect, box.valueText, HAlign::Left, VAlign::Centre, kLabelColour);
        }
    }
}

void TrendRenderer::ComposeLegend(TrendState& state, QImage& image, int sample) {
    if (image.isNull()) {
        state.ComposeLegendTexts(sample);
        return;
    }
    EnsureLabelFont(state);
    QPainter p(&image);
    p.setFont(labelFont_);
    p.setBackgroundMode(Qt::TransparentMode);
    DrawLegend(p, state, sample);
}

Point TrendRenderer::DrawCrosshair(TrendState& s, QImage& image, int x, int y) {
    const Point prev = s.cursor;
    s.cursor = {x, y};
    if (image.isNull() || (x == -1 && y == -1)) {
        return prev;
    }
    QPainter p(&image);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QColor c = ToQColor(kCrosshairColour);
    if (y != -1 && s.plotRect.right > s.plotRect.left) {
        p.fillRect(QRect(s.plotRect.left, y, s.plotRect.right - s.plotRect.left, 1), c);
    }
    if (s.plotHeight > 0) {
        p.fillRect(QRect(x, s.plotRect.top, 1, s.plotHeight), c);
    }
    return prev;
}

void TrendRenderer::DrawFocusRings(const TrendState& s, QImage& image, bool focused) {
    if (image.isNull()) {
        return;
    }
    QPainter p(&image);
    if (focused) {
        Outline(p, s.plotRect.Inflated(1), FocusColour(s));
        Outline(p, s.plotRect.Inflated(2), FocusColour(s));
    } else {
        Outline(p, s.plotRect.Inflated(1), s.frameColour);
        Outline(p, s.plotRect.Inflated(2), s.outerColour);
    }
}

} // namespace velmora::trend
