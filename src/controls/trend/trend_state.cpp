#include "trend_state.h"

#include <QByteArray>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace velmora::trend {

namespace {

constexpr std::array<ColourRef, kMaxChannels> kInitialColours{
    0x0000FF, 0x00FF00, 0xFF0000, 0x000080, 0x008080, 0xFF00FF, 0x008000, 0x800000};

// Tick values are index x step; a value within this fraction of a step of the range's end
// counts as the end, so that a float step such as 0.8 still reaches 8.
constexpr double kTickTolerance = 1e-6;

// Rows and columns handed to the raster engine stay within this magnitude; anything beyond
// lies far outside every band and is clipped away anyway.
constexpr int kCoordinateLimit = 1 << 24;

int ClampCoordinate(int v) {
    return std::clamp(v, -kCoordinateLimit, kCoordinateLimit);
}

std::int64_t Int64(int v) {
    return static_cast<std::int64_t>(v);
}

int ClampInt64(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

} // namespace

// ---- Helpers ----------------------------------------------------------------------------

int ElementWidth(int elementType) {
    return elementType == kElementInt16 ? 2 : 4;
}

int TruncToInt(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (v <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

std::int64_t TruncDiv(std::int64_t num, std::int64_t den) {
    // A double estimate, corrected to the exact quotient: far cheaper than a 64-bit
    // division in the curve loop, and never off at exact multiples.
    auto q = static_cast<std::int64_t>(static_cast<double>(num) / static_cast<double>(den));
    std::int64_t r = num - q * den;
    if (num >= 0) {
        while (r < 0) {
            --q;
            r += den;
        }
        while (r >= den) {
            ++q;
            r -= den;
        }
    } else {
        while (r > 0) {
            ++q;
            r -= den;
        }
        while (r <= -den) {
            --q;
            r += den;
        }
    }
    return q;
}

QString TrimLabel(QString text) {
    if (!text.contains(QLatin1Char('.'))) {
        return text;
    }
    while (text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
    }
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    return text;
}

QString CutText(const QString& text, int maxChars) {
    if (text.size() <= maxChars) {
        return text;
    }
    qsizetype n = maxChars;
    if (n > 0 && text.at(n - 1).isHighSurrogate()) {
        --n;
    }
    return text.left(n);
}

QString FormatFixed(double value, int decimals) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 40), value);
    return QString::fromLatin1(buf);
}

QString FormatShortest(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", value);
    return QString::fromLatin1(buf);
}

// ---- Scroll bar model -------------------------------------------------------------------

int ScrollBarModel::MaxPosition() const {
    return std::max(minimum, maximum - std::max(page - 1, 0));
}

void ScrollBarModel::SetRange(int newMinimum, int newMaximum, int newPage) {
    minimum = newMinimum;
    maximum = std::max(newMaximum, newMinimum);
    page = std::max(newPage, 0);
    if (position < minimum || position > maximum) {
        position = minimum;
    }
    position = std::clamp(position, minimum, MaxPosition());
}

void ScrollBarModel::SetPosition(int newPosition) {
    position = std::clamp(newPosition, minimum, MaxPosition());
}

// ---- Construction -----------------------------------------------------------------------

TrendState::TrendState() {
    for (int c = 0; c < kMaxChannels; ++c) {
        channels[c].colour = kInitialColours[c];
    }
}

bool TrendState::TakeRefreshRequest() {
    const bool r = refreshRequested_;
    refreshRequested_ = false;
    return r;
}

// ---- Operations -------------------------------------------------------------------------

bool TrendState::SetStorage(int newChannelCount, int newSampleCount, const int* types) {
    if (newChannelCount < 1 || newChannelCount > kMaxChannels || newSampleCount < 0) {
        return false;
    }
    const int newCapacity = std::min(newSampleCount, kMaxSamples);
    if (newCapacity != capacity || xArray.empty()) {
        xArray.assign(static_cast<std::size_t>(newCapacity + kBufferExtra), 0);
    } else {
        std::fill(xArray.begin(), xArray.end(), 0);
    }
    for (int i = 0; i < newChannelCount; ++i) {
        Channel& ch = channels[i];
        std::size_t oldSize = 0;
        if (i < channelCount) {
            oldSize = ch.buffer.size();
            if (types != nullptr) {
                ch.elementType = types[i];
            }
        } else {
            ch.elementType = types != nullptr ? types[i] : kElementInt16;
        }
        const std::size_t newSize = static_cast<std::size_t>(newCapacity + kBufferExtra) *
                                    static_cast<std::size_t>(ElementWidth(ch.elementType));
        if (newSize != oldSize) {
            ch.buffer.assign(newSize, 0);
        }
        ch.visible = true;
    }
    for (int i = newChannelCount; i < channelCount; ++i) {
        channels[i].buffer.clear();
        channels[i].buffer.shrink_to_fit();
    }
    windowAscending_ = false;
    capacity = newCapacity;
    sampleCount = newCapacity;
    channelCount = newChannelCount;
    selectedSample = -1;
    RecomputeScrollBar();
    return true;
}

void TrendState::SetSampleValue(int index, float value) {
    if (!IsConfigured(selectedChannel) || index < 0 || index >= capacity + kBufferExtra) {
        return;
    }
    Channel& ch = channels[selectedChannel];
    if (ch.elementType != kElementFloat || ch.buffer.empty()) {
        return;
    }
    std::memcpy(ch.buffer.data() + static_cast<std::size_t>(index) * 4, &value, 4);
}

void TrendState::SetSampleInteger(int index, std::int32_t value) {
    if (!IsConfigured(selectedChannel) || index < 0 || index >= capacity + kBufferExtra) {
        return;
    }
    Channel& ch = channels[selectedChannel];
    if (ch.buffer.empty()) {
        return;
    }
    if (ch.elementType == kElementInt16) {
        const auto v = static_cast<std::int16_t>(std::clamp<std::int32_t>(value, -32768, 32767));
        std::memcpy(ch.buffer.data() + static_cast<std::size_t>(index) * 2, &v, 2);
    } else if (ch.elementType == kElementInt32) {
        std::memcpy(ch.buffer.data() + static_cast<std::size_t>(index) * 4, &value, 4);
    }
}

void TrendState::SetSampleX(int index, std::int32_t x) {
    if (index < 0 || static_cast<std::size_t>(index) >= xArray.size()) {
        return;
    }
    xArray[static_cast<std::size_t>(index)] = x;
    windowAscending_ = false; // known again at the next window computation
}

int TrendState::SelectChannel(int channel) {
    const int prev = selectedChannel;
    selectedChannel = IsConfigured(channel) ? channel : 0;
    return prev;
}

void TrendState::SetChannelPen(int width, int style) {
    if (!IsConfigured(selectedChannel)) {
        return;
    }
    channels[selectedChannel].penWidth = width;
    channels[selectedChannel].penStyle = style;
}

ColourRef TrendState::SetChannelColor(int channel, ColourRef colour) {
    if (channel < 0 || channel >= kMaxChannels) {
        return 0;
    }
    const ColourRef prev = channels[channel].colour;
    channels[channel].colour = colour;
    if (prev != colour) {
        RequestRefresh();
    }
    return prev;
}

ColourRef TrendState::SetBandBackground(int channel, ColourRef colour) {
    if (channel < 0 || channel >= kMaxChannels) {
        return 0;
    }
    const ColourRef prev = channels[channel].bandBackground;
    channels[channel].bandBackground = colour;
    if (prev != colour) {
        RequestRefresh();
    }
    return prev;
}

ColourRef TrendState::SetPlotBackground(ColourRef colour) {
    const ColourRef prev = plotBackground;
    plotBackground = colour;
    if (prev != colour) {
        RequestRefresh();
    }
    return prev;
}

void TrendState::SetChannelName(int channel, const std::optional<QString>& name,
                                const std::optional<QString>& unit) {
    QString* nameField = nullptr;
    QString* unitField = nullptr;
    if (channel == -1) {
        nameField = &xName;
        unitField = &xUnit;
    } else if (IsConfigured(channel)) {
        nameField = &channels[channel].name;
        unitField = &channels[channel].unit;
    } else {
        return;
    }
    if (name) {
        *nameField = CutText(*name, kNameChars);
    }
    if (unit) {
        *unitField = CutText(*unit, kUnitChars);
    }
    RequestRefresh();
}

void TrendState::SetChannelRange(int channel, float min, float max) {
    if (!(max > min) || !IsConfigured(channel)) {
        return;
    }
    channels[channel].yMin = min;
    channels[channel].yMax = max;
    RequestRefresh();
}

void TrendState::SetDefaultRange(float min, float max) {
    if (!(max > min)) {
        return;
    }
    defaultYMin = min;
    defaultYMax = max;
    RequestRefresh();
}

float TrendState::SetChannelTickStep(int channel, float step) {
    if (!IsConfigured(channel)) {
        return -1.0f;
    }
    const float prev = channels[channel].yTickStep;
    channels[channel].yTickStep = step;
    RequestRefresh();
    return prev;
}

void TrendState::SetXRange(float min, float max) {
    if (!(max > min)) {
        return;
    }
    xMin = min;
    xMax = max;
    RecomputeScrollBar();
    RecomputeVisibleWindow();
    RequestRefresh();
}

void TrendState::SetXSpan(int newSpan) {
    span = std::max(newSpan, 1);
    RecomputeScrollBar();
    RecomputeVisibleWindow();
    RequestRefresh();
}

float TrendState::SetXTickStep(float step) {
    const float prev = xTickStep;
    xTickStep = step;
    RequestRefresh();
    return prev;
}

void TrendState::SetReadoutDecimals(int channel, int decimals) {
    const int d = std::clamp(decimals, 0, kMaxReadoutDecimals);
    if (channel == -1) {
        xReadoutDecimals = d;
    } else if (IsConfigured(channel)) {
        channels[channel].readoutDecimals = d;
    } else {
        return;
    }
    RequestRefresh();
}

void TrendState::SetAxisDecimals(int channel, int decimals) {
    const int d = std::clamp(decimals, 0, kMaxAxisDecimals);
    if (channel == -1) {
        xAxisDecimals = d;
    } else if (IsConfigured(channel)) {
        channels[channel].axisDecimals = d;
    } else {
        return;
    }
    RequestRefresh();
}

bool TrendState::ShowChannel(int channel, bool flag) {
    if (!IsConfigured(channel)) {
        return false;
    }
    const bool prev = channels[channel].visible;
    channels[channel].visible = flag;
    RequestRefresh();
    return prev;
}

bool TrendState::SetStacked(bool flag) {
    const bool prev = stacked;
    stacked = flag;
    if (prev != flag) {
        RequestRefresh();
    }
    return prev;
}

int TrendState::SetMarkerRadius(int radius) {
    const int prev = markerRadius;
    markerRadius = std::clamp(radius, 0, kMaxMarkerRadius);
    if (prev != markerRadius) {
        RequestRefresh();
    }
    return prev;
}

bool TrendState::ShowAxisTitles(bool flag) {
    const bool prev = axisTitlesShown;
    axisTitlesShown = flag;
    if (prev != flag) {
        RequestRefresh();
    }
    return prev;
}

bool TrendState::SetDualAxis(bool flag) {
    const bool prev = dualAxis;
    dualAxis = flag;
    if (prev != flag) {
        RequestRefresh();
    }
    return prev;
}

int TrendState::SetAxisChannel(int side, int channel) {
    const int s = std::clamp(side, 0, 1);
    const int prev = axisChannel[s];
    axisChannel[s] = channel;
    if (prev != channel) {
        RequestRefresh();
    }
    return prev;
}

void TrendState::EnableAlarmLines(int channel, bool enable1, bool enable2) {
    if (!IsConfigured(channel)) {
        return;
    }
    channels[channel].alarmEnabled = {enable1, enable2};
    RequestRefresh();
}

void TrendState::SetAlarmLines(int channel, const float* values, const ColourRef* colours,
                               const int* penStyles) {
    if (!IsConfigured(channel) || values == nullptr || colours == nullptr || penStyles == nullptr) {
        return;
    }
    Channel& ch = channels[channel];
    for (int i = 0; i < 2; ++i) {
        ch.alarmValue[i] = values[i];
        ch.alarmColour[i] = colours[i];
        ch.alarmPenStyle[i] = penStyles[i];
    }
    RequestRefresh();
}

void TrendState::SetColumnWidths(int count, const int* widths) {
    if (widths != nullptr) {
        const int n = std::min(count, kColumnWidthCount);
        for (int i = 0; i < n; ++i) {
            columnWidths[i] = widths[i];
        }
    }
    RequestRefresh();
}

bool TrendState::SetFixedColumns(bool flag) {
    const bool prev = fixedColumns;
    fixedColumns = flag;
    RequestRefresh();
    return prev;
}

void TrendState::SetLabelFont(int newCellWidth, int newCellHeight) {
    // A font needs a height; a width of 0 means "half the height".
    cellWidth = std::max(newCellWidth, 0);
    cellHeight = std::max(newCellHeight, 1);
}

void TrendState::SetTimeLabels(bool flag, const QString& format) {
    timeLabels = flag;
    timeFormat = CutText(format, kTimeFormatChars);
    windowAscending_ = false; // x positions change their meaning
}

void TrendState::SetXLabelLines(int lines) {
    labelLines = std::max(lines, 1);
    bottomMargin = labelLines * cellHeight + 4;
}

void TrendState::EnableDoubleClickNotify(bool flag) {
    doubleClickNotify = flag;
}

bool TrendState::EnableRefresh(bool flag) {
    const bool prev = refreshEnabled;
    refreshEnabled = flag;
    RequestRefresh();
    return prev;
}

int TrendState::SelectSample(int index) {
    const int prev = selectedSample;
    if (index < 0) {
        index = -1;
    } else if (index >= sampleCount) {
        index = sampleCount - 1;
    }
    selectedSample = index;
    if (index < 0) {
        RequestRefresh();
        return prev;
    }
    const std::int64_t x = RawXPosition(index);
    bool scrolled = false;
    std::int64_t pos = scrollPosition;
    if (x < pos) {
        pos = x - span / 10;
        scrolled = true;
    } else if (x >= pos + span) {
        pos = x - span + span / 10;
        scrolled = true;
    }
    if (scrolled) {
        if (static_cast<double>(pos) < static_cast<double>(xMin)) {
            pos = TruncToInt(xMin);
        }
        scrollPosition = ClampInt64(pos);
        if (scrollBar.visible) {
            scrollBar.SetPosition(TruncToInt(scrollPosition / scrollScale));
        }
        RecomputeVisibleWindow();
    }
    for (int c = 0; c < channelCount; ++c) {
        if (!channels[c].visible) {
            continue;
        }
        Channel& ch = channels[c];
        const Rect& b = ch.band;
        const int h1 = b.bottom - b.top - 1;
        const double range = static_cast<double>(ch.yMax) - static_cast<double>(ch.yMin);
        if (h1 <= 0 || !(range > 0) || !std::isfinite(range)) {
            continue; // py is 0 (or meaningless): nothing to centre on
        }
        const double v = Value(c, index);
        const int row = RowOf(c, v);
        if (row >= b.top && row <= b.bottom - 1) {
            continue;
        }
        const int mid = (b.top + b.bottom) / 2;
        const double newMin = v - static_cast<double>(b.bottom - mid - 1) * range / h1;
        ch.yMin = static_cast<float>(newMin);
        ch.yMax = static_cast<float>(newMin + range);
    }
    readoutSample = index;
    RequestRefresh();
    return prev;
}

// ---- Storage and mappings ---------------------------------------------------------------

int TrendState::XPositionOf(int sample) const {
    if (timeLabels) {
        return sample;
    }
    if (sample < 0 || static_cast<std::size_t>(sample) >= xArray.size()) {
        return 0;
    }
    return xArray[static_cast<std::size_t>(sample)];
}

int TrendState::ClampToWindow(int sample) const {
    if (visibleCount <= 0) {
        return firstVisible;
    }
    const int j = std::clamp(sample - firstVisible, 0, visibleCount - 1);
    return firstVisible + j;
}

int TrendState::VisibleXPosition(int sample) const {
    if (visibleCount <= 0) {
        return 0;
    }
    return XPositionOf(ClampToWindow(sample));
}

float TrendState::Value(int channel, int sample) const {
    if (channel < 0 || channel >= kMaxChannels || sample < 0 || visibleCount <= 0) {
        return 0.0f;
    }
    const Channel& ch = channels[channel];
    if (ch.buffer.empty()) {
        return 0.0f;
    }
    const auto k = static_cast<std::size_t>(ClampToWindow(sample));
    const std::uint8_t* p = ch.buffer.data();
    switch (ch.elementType) {
    case kElementInt16:
        if ((k + 1) * 2 <= ch.buffer.size()) {
            std::int16_t v;
            std::memcpy(&v, p + k * 2, 2);
            return static_cast<float>(v);
        }
        return 0.0f;
    case kElementInt32:
        if ((k + 1) * 4 <= ch.buffer.size()) {
            std::int32_t v;
            std::memcpy(&v, p + k * 4, 4);
            return static_cast<float>(v);
        }
        return 0.0f;
    case kElementFloat:
        if ((k + 1) * 4 <= ch.buffer.size()) {
            float v;
            std::memcpy(&v, p + k * 4, 4);
            return v;
        }
        return 0.0f;
    default:
        return 0.0f;
    }
}

int TrendState::ColumnOfX(std::int64_t xPosition) const {
    // plot left + trunc((x - scroll) x (plot width - 1) / span), exactly.
    const std::int64_t num = (xPosition - scrollPosition) * Int64(plotWidth - 1);
    const std::int64_t q = TruncDiv(num, std::max(span, 1));
    return ClampCoordinate(ClampInt64(Int64(plotRect.left) + q));
}

int TrendState::Column(int sample) const {
    return ColumnOfX(VisibleXPosition(sample));
}

int TrendState::RowOf(int channel, double value) const {
    if (channel < 0 || channel >= kMaxChannels) {
        return 0;
    }
    const Channel& ch = channels[channel];
    const Rect& b = ch.band;
    if (!IsConfigured(channel)) {
        return b.bottom - 1; // py is 0 for an unconfigured channel
    }
    const double range = static_cast<double>(ch.yMax) - static_cast<double>(ch.yMin);
    // (bottom - 1) - py x (v - min) with py = (bottom - top - 1) / range, multiplied first so
    // that y min and y max land exactly on the last and the top row.
    const double offset =
        (value - static_cast<double>(ch.yMin)) * static_cast<double>(b.bottom - b.top - 1) / range;
    return ClampCoordinate(TruncToInt(static_cast<double>(b.bottom - 1) - offset));
}

int TrendState::ClampedRow(int channel, int sample) const {
    if (!IsConfigured(channel) || sample < 0 || sample >= capacity) {
        return -1;
    }
    const Rect& b = channels[channel].band;
    const int row = RowOf(channel, Value(channel, sample));
    return std::max(std::min(row, b.bottom - 1), b.top);
}

int TrendState::CellWidth() const {
    return cellWidth != 0 ? cellWidth : cellHeight / 2;
}

int TrendState::TitleCellWidth() const {
    return titleWidth != 0 ? titleWidth : titleHeight / 2;
}

Rect TrendState::CurveArea() const {
    return {plotRect.left, plotRect.top, plotRect.right, plotRect.top + plotHeight};
}

// ---- Layout, scrolling, visible window --------------------------------------------------

bool TrendState::ComputeSideMargins() {
    const int w = CellWidth();
    int left = 6 * w;
    int right = 6 * w;
    if (axisTitlesShown) {
        left = titleHeight + 8 * w;
        right = titleHeight + 5 * w;
    }
    const bool changed = left != leftMargin || right != rightMargin;
    leftMargin = left;
    rightMargin = right;
    return changed;
}

void TrendState::Layout(const Rect& client) {
    clientRect = client;
    ComputeSideMargins();
    plotRect = {client.left + leftMargin + frameWidth, client.top + topMargin + frameWidth,
                client.right - rightMargin - frameWidth, client.bottom - bottomMargin - frameWidth};
    plotWidth = plotRect.Width();
    plotHeight = plotRect.Height();
    visibleChannelCount = 0;
    for (int c = 0; c < channelCount; ++c) {
        if (channels[c].visible) {
            ++visibleChannelCount;
        }
    }
    if (ScrollingNeeded()) {
        plotHeight -= kScrollBarHeight;
    }
    for (Channel& ch : channels) {
        ch.band = {plotRect.left, plotRect.top, plotRect.right, plotRect.top + plotHeight};
    }
    if (stacked && visibleChannelCount > 0) {
        const int n = visibleChannelCount;
        const double h = static_cast<double>(plotHeight - 2 * n + 2) / n;
        int top = plotRect.top;
        int k = 0;
        for (int c = 0; c < channelCount; ++c) {
            if (!channels[c].visible) {
                continue;
            }
            ++k;
            Rect& band = channels[c].band;
            band.top = top;
            if (k < n) {
                band.bottom = TruncToInt(k * h + plotRect.top + 2.0 * (k - 1));
                top = band.bottom + 2;
            } else {
                band.bottom = plotRect.top + plotHeight;
            }
        }
    }
    // The scroll bar follows the plot when the margins change without a range change.
    if (scrollBar.visible) {
        scrollBar.geometry = {plotRect.left, plotRect.bottom - kScrollBarHeight, plotRect.right,
                              plotRect.bottom};
    }
}

bool TrendState::ScrollingNeeded() const {
    return span > 0 && sampleCount > 0 &&
           static_cast<double>(span) < static_cast<double>(xMax) - static_cast<double>(xMin);
}

void TrendState::RecomputeScrollBar() {
    scrollScale = 1.0;
    if (!ScrollingNeeded()) {
        lineStep = 1;
        scrollPosition = TruncToInt(xMin);
        scrollBar.visible = false;
        return;
    }
    if (xMax > static_cast<float>(kScrollBarUnitLimit)) {
        scrollScale = static_cast<double>(xMax) / kScrollBarUnitLimit;
    }
    const int page = TruncToInt(span / scrollScale);
    const int minimum = TruncToInt(xMin / scrollScale);
    const int maximum = TruncToInt(xMax / scrollScale) - 1;
    scrollBar.SetRange(minimum, maximum, page);
    lineStep = std::max(span / 20, 1);
    scrollPosition = TruncToInt(scrollBar.position * scrollScale);
    scrollBar.geometry = {plotRect.left, plotRect.bottom - kScrollBarHeight, plotRect.right,
                          plotRect.bottom};
    scrollBar.visible = true;
}

void TrendState::RecomputeVisibleWindow() {
    int v = 0;
    int first = firstVisible;
    const std::int64_t lo = scrollPosition;
    const std::int64_t hi = lo + span;
    for (int i = 0; i < sampleCount; ++i) {
        const std::int64_t x = RawXPosition(i);
        if (x < lo) {
            continue;
        }
        if (x > hi) {
            break;
        }
        if (v == 0) {
            first = i;
        }
        ++v;
    }
    if (v > 0) {
        firstVisible = first;
    }
    visibleCount = v;
    windowScroll_ = scrollPosition;
    windowSpan_ = span;
    windowAscending_ = true;
    for (int i = firstVisible + 1; i < firstVisible + visibleCount; ++i) {
        if (RawXPosition(i) < RawXPosition(i - 1)) {
            windowAscending_ = false;
            break;
        }
    }
}

bool TrendState::ScrollBy(int amount) {
    std::int64_t pos = Int64(scrollPosition) + amount;
    pos = std::max<std::int64_t>(pos, TruncToInt(xMin));
    pos = std::min<std::int64_t>(pos, Int64(TruncToInt(xMax)) - span);
    if (pos == scrollPosition) {
        return false;
    }
    scrollPosition = ClampInt64(pos);
    scrollBar.SetPosition(TruncToInt(scrollPosition / scrollScale));
    return true;
}

void TrendState::ThumbTrack(int trackPosition) {
    // The track position is a 16-bit scroll-bar value, read unsigned.
    const int track = std::max(trackPosition, 0);
    scrollPosition = TruncToInt(track * scrollScale);
    scrollBar.SetPosition(track);
}

// ---- What the renderer draws ------------------------------------------------------------

QString TrendState::FormatTime(std::int32_t seconds) const {
    const std::time_t t = seconds;
    std::tm tmv{};
    if (localtime_r(&t, &tmv) == nullptr) {
        return {};
    }
    const QByteArray format = timeFormat.toUtf8();
    if (format.isEmpty()) {
        return {};
    }
    char buf[4096];
    const std::size_t n = std::strftime(buf, sizeof buf, format.constData(), &tmv);
    return CutText(QString::fromUtf8(buf, static_cast<qsizetype>(n)), kReadoutChars);
}

QString TrendState::XLabelText(double tick) const {
    if (timeLabels) {
        const int i = TruncToInt(tick);
        if (i >= 0 && i < sampleCount) {
            return FormatTime(xArray[static_cast<std::size_t>(i)]);
        }
        return {};
    }
    return CutText(TrimLabel(FormatFixed(tick, xAxisDecimals)), kReadoutChars);
}

XAxisLayout TrendState::ComputeXAxis() const {
    XAxisLayout out;
    out.labelTop = plotRect.bottom + frameWidth + 1;
    out.labelBottom = out.labelTop + bottomMargin - 2;
    const double s = xTickStep;
    if (!(s > 0) || !std::isfinite(s)) {
        return out; // a step of 0 or less draws no ticks
    }
    const double scroll = scrollPosition;
    const double last = scroll + span;
    const double tol = s * kTickTolerance;
    const double c0 = std::ceil(scroll / s - kTickTolerance);
    const int w = CellWidth();

    bool haveGrid = false;
    int prevGrid = 0;
    for (int i = 0; i < kMaxTicks; ++i) {
        double t = (c0 + i) * s;
        if (std::fabs(t - last) <= tol) {
            t = last;
        } else if (std::fabs(t - scroll) <= tol) {
            t = scroll;
        }
        if (t > last) {
            break;
        }
        XTick tick;
        tick.value = t;
        // (t - scroll) x px + plot left, with px = (plot width - 1) / span multiplied first.
        tick.pixel =
            ClampCoordinate(TruncToInt((t - scroll) * (plotWidth - 1) / span + plotRect.left));
        const int p = tick.pixel;
        if (plotRect.left < p && p < plotRect.right && (!haveGrid || p != prevGrid) && t != last) {
            tick.gridLine = true;
            haveGrid = true;
            prevGrid = p;
        }
        tick.text = XLabelText(t);
        int chars = static_cast<int>(tick.text.size());
        if (labelLines >= 2) {
            const qsizetype space = tick.text.lastIndexOf(QLatin1Char(' '));
            if (space >= 0) {
                tick.twoLines = true;
                tick.lowerLine = tick.text.left(space);
                tick.upperLine = tick.text.mid(space + 1);
                chars = static_cast<int>(std::max(tick.lowerLine.size(), tick.upperLine.size()));
            }
        }
        const int W = chars * w;
        tick.labelRect = {p - W / 2, out.labelTop, p - W / 2 + W, out.labelBottom};
        if (!out.ticks.empty() && tick.labelRect.left <= out.ticks.back().labelRect.right) {
            out.overlap = true;
        }
        out.ticks.push_back(std::move(tick));
    }

    const std::size_t count = out.ticks.size();
    QString prevDrawn;
    bool anyDrawn = false;
    for (std::size_t i = 0; i < count; ++i) {
        XTick& tick = out.ticks[i];
        const bool allowed = count <= 1 || !out.overlap || i == 0 || i + 1 == count;
        if (!allowed || tick.text.isEmpty() || (anyDrawn && tick.text == prevDrawn)) {
            continue;
        }
        tick.drawn = true;
        anyDrawn = true;
        prevDrawn = tick.text;
    }

    if (!xUnit.isEmpty() && count > 0) {
        out.hasUnit = true;
        out.unitText = QStringLiteral("(%1)").arg(xUnit);
        out.unitRect = {out.ticks.back().labelRect.right + 2, out.labelTop,
                        plotRect.right + rightMargin, out.labelBottom};
    }
    return out;
}

YAxisLayout TrendState::ComputeYAxis(const Rect& band, float min, float max, float step,
                                     int decimals, bool leftSide) const {
    YAxisLayout out;
    out.band = band;
    out.leftSide = leftSide;
    const double lo = min;
    const double hi = max;
    const double st = step;
    const double range = hi - lo;
    if (!(st > 0) || !std::isfinite(st) || !(range > 0) || !std::isfinite(range)) {
        return out; // a step of 0 or less draws no ticks
    }
    const int w = CellWidth();
    const int h = cellHeight;
    const int h1 = band.bottom - band.top - 1;
    const double tol = st * kTickTolerance;
    const double c0 = std::ceil(lo / st - kTickTolerance);
    bool haveGrid = false;
    int prevRow = 0;
    for (int i = 0; i < kMaxTicks; ++i) {
        double v = (c0 + i) * st;
        if (std::fabs(v - hi) <= tol) {
            v = hi;
        } else if (std::fabs(v - lo) <= tol) {
            v = lo;
        }
        if (v > hi) {
            break;
        }
        YTick tick;
        tick.value = v;
        tick.row = ClampCoordinate(TruncToInt((band.bottom - 1) - (v - lo) * h1 / range));
        const int y = tick.row;
        if (leftSide && band.top < y && y < band.bottom - 1 && (!haveGrid || y != prevRow) &&
            v != hi) {
            tick.gridLine = true;
            haveGrid = true;
            prevRow = y;
        }
        const QString raw = decimals > 0 ? FormatFixed(v, decimals) : FormatShortest(v);
        tick.text = CutText(TrimLabel(raw), kReadoutChars);
        const int W = static_cast<int>(tick.text.size()) * w;
        Rect r;
        if (leftSide) {
            r.right = band.left - w / 2 - frameWidth;
            r.left = r.right - W;
        } else {
            r.left = band.right + frameWidth + w / 2;
            r.right = r.left + W;
        }
        r.top = y - h / 2;
        r.bottom = r.top + h;
        if (visibleChannelCount > 1) {
            if (r.top < band.top) {
                r.top = band.top - w / 2;
                r.bottom = r.top + h;
                tick.align = VAlign::Top;
            } else if (r.bottom >= band.bottom) {
                r.bottom = band.bottom + w / 2;
                r.top = r.bottom - h;
                tick.align = VAlign::Bottom;
            }
        }
        tick.labelRect = r;
        out.ticks.push_back(std::move(tick));
    }
    return out;
}

std::vector<YAxisLayout> TrendState::ComputeYAxes() const {
    std::vector<YAxisLayout> axes;
    if (stacked && visibleChannelCount > 0) {
        for (int c = 0; c < channelCount; ++c) {
            if (!channels[c].visible) {
                continue;
            }
            const Channel& ch = channels[c];
            YAxisLayout a =
                ComputeYAxis(ch.band, ch.yMin, ch.yMax, ch.yTickStep, ch.axisDecimals, true);
            a.channel = c;
            axes.push_back(std::move(a));
        }
        return axes;
    }
    const int left = axisChannel[0];
    const int right = axisChannel[1];
    if (dualAxis && left >= 0 && right >= 0 && left < kMaxChannels && right < kMaxChannels) {
        for (int side = 0; side < 2; ++side) {
            const int c = axisChannel[side];
            const Channel& ch = channels[c];
            YAxisLayout a =
                ComputeYAxis(ch.band, ch.yMin, ch.yMax, ch.yTickStep, ch.axisDecimals, side == 0);
            a.channel = c;
            a.textColour = ch.colour;
            axes.push_back(std::move(a));
        }
        return axes;
    }
    // The default axis spans the curve area, the rows that the curves use.
    YAxisLayout a = ComputeYAxis(CurveArea(), defaultYMin, defaultYMax, defaultTickStep, 0, true);
    axes.push_back(std::move(a));
    return axes;
}

std::vector<LineSegment> TrendState::ComputeSeparators() const {
    std::vector<LineSegment> lines;
    if (!stacked || visibleChannelCount <= 1) {
        return lines;
    }
    int seen = 0;
    for (int c = 0; c < channelCount; ++c) {
        if (!channels[c].visible) {
            continue;
        }
        if (++seen == visibleChannelCount) {
            break;
        }
        const Rect& b = channels[c].band;
        lines.push_back({{b.left, b.bottom}, {b.right, b.bottom}});
        lines.push_back({{b.left, b.bottom + 1}, {b.right + 1, b.bottom + 1}});
    }
    return lines;
}

std::vector<AlarmLine> TrendState::ComputeAlarmLines() const {
    std::vector<AlarmLine> lines;
    for (int c = 0; c < channelCount; ++c) {
        const Channel& ch = channels[c];
        if (!ch.visible) {
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            const float v = ch.alarmValue[i];
            if (!ch.alarmEnabled[i] || !(v >= ch.yMin && v <= ch.yMax)) {
                continue;
            }
            const int y = RowOf(c, v);
            lines.push_back({c,
                             i,
                             {{ch.band.left, y}, {ch.band.right, y}},
                             ch.alarmColour[i],
                             ch.alarmPenStyle[i]});
        }
    }
    return lines;
}

std::vector<TitleText> TrendState::ComputeTitles() const {
    std::vector<TitleText> titles;
    if (!axisTitlesShown || !(visibleChannelCount == 1 || stacked)) {
        return titles;
    }
    const int tw = TitleCellWidth();
    for (int c = 0; c < channelCount; ++c) {
        const Channel& ch = channels[c];
        if (!ch.visible) {
            continue;
        }
        TitleText t;
        t.channel = c;
        t.text = QStringLiteral("%1(%2)").arg(ch.name, ch.unit);
        t.origin = {2, TruncToInt(static_cast<double>(t.text.size()) * tw / 2.0) +
                           (ch.band.top + ch.band.bottom) / 2};
        t.colour = ch.colour;
        titles.push_back(std::move(t));
    }
    return titles;
}

CurveLayout TrendState::ComputeCurve(int channel) const {
    CurveLayout out;
    out.channel = channel;
    if (!IsVisible(channel) || visibleCount <= 0) {
        return out;
    }
    const int r = markerRadius;
    const int first = firstVisible;
    const int end = firstVisible + visibleCount;
    out.points.reserve(static_cast<std::size_t>(std::min(visibleCount, plotWidth * 2 + 2)));
    Point prev{};
    for (int k = first; k < end; ++k) {
        const int x = ColumnOfX(RawXPosition(k));
        if (k > first && x == prev.x && k != selectedSample) {
            continue; // same column: skipped completely
        }
        const int y = RowOf(channel, Value(channel, k));
        out.points.push_back({x, y});
        if (k > first && r > 0 &&
            (std::abs(x - prev.x) > r || (x == prev.x && std::abs(y - prev.y) > r))) {
            out.markers.push_back({x, y});
        }
        if (k == selectedSample) {
            out.selectedReached = true;
            out.selected = {x, y};
        }
        prev = {x, y};
    }
    if (out.selectedReached) {
        const int sx = out.selected.x;
        const int sy = out.selected.y;
        for (int i = 0; i < 4; ++i) {
            out.triangle.push_back(
                std::array<Point, 4>{Point{sx, sy - i}, Point{sx - 4 + i, sy - 8 + i},
                                     Point{sx + 4 - i, sy - 8 + i}, Point{sx, sy - i}});
        }
        out.triangleColour = channels[channel].colour >> 1;
    }
    return out;
}

void TrendState::ComposeLegendTexts(int sample) {
    if (timeLabels) {
        readoutTexts[0] = visibleCount > 0
                              ? FormatTime(xArray[static_cast<std::size_t>(ClampToWindow(sample))])
                              : QString();
    } else {
        QString t = FormatFixed(VisibleXPosition(sample), xReadoutDecimals);
        t += QLatin1Char(' ');
        t += xUnit;
        readoutTexts[0] = CutText(t, kReadoutChars);
    }
    for (int c = 0; c < channelCount; ++c) {
        if (!channels[c].visible) {
            continue;
        }
        QString t = FormatFixed(Value(c, sample), channels[c].readoutDecimals);
        t += QLatin1Char(' ');
        t += channels[c].unit;
        readoutTexts[1 + c] = CutText(t, kReadoutChars);
    }
}

LegendLayout TrendState::ComputeLegendLayout(const TextWidthFn& textWidth) {
    LegendLayout out;
    const int w = CellWidth();
    const int rowBottom = plotRect.top - frameWidth - 4;
    const int rowTop = rowBottom - cellHeight - 2;
    auto valueWidth = [&](int column, const QString& text) {
        const int n = fixedColumns ? columnWidths[column] : static_cast<int>(text.size());
        return std::max(n, 1) * w + 4;
    };

    LegendBox xBox;
    xBox.nameText = xName;
    xBox.valueText = readoutTexts[0];
    xBox.nameColour = kLabelColour;
    int x = plotRect.right;
    xBox.nameBox = {x, rowTop, x + textWidth(xName) + 4, rowBottom};
    x = xBox.nameBox.right + 1;
    xBox.valueBox = {x, rowTop, x + valueWidth(0, readoutTexts[0]), rowBottom};
    x = xBox.valueBox.right;
    out.boxes.push_back(xBox);

    for (int c = 0; c < channelCount; ++c) {
        const Channel& ch = channels[c];
        if (!ch.visible) {
            continue;
        }
        LegendBox box;
        box.channel = c;
        // A channel without a name shows its number; its box is sized for what it shows.
        box.nameText = ch.name.isEmpty() ? QString::number(c + 1) : ch.name;
        box.valueText = readoutTexts[1 + c];
        box.nameColour = ch.colour;
        box.nameBox = {x + 1, rowTop, x + 1 + textWidth(box.nameText) + 4, rowBottom};
        x = box.nameBox.right + 1;
        box.valueBox = {x, rowTop, x + valueWidth(1 + c, box.valueText), rowBottom};
        x = box.valueBox.right;
        out.boxes.push_back(box);
    }

    const int shift = x - plotRect.right;
    for (LegendBox& box : out.boxes) {
        box.nameBox = box.nameBox.Offset(-shift, 0);
        box.valueBox = box.valueBox.Offset(-shift, 0);
        if (box.channel < 0) {
            xNameBox = box.nameBox;
            xValueBox = box.valueBox;
        } else {
            channels[box.channel].legendNameBox = box.nameBox;
            channels[box.channel].legendValueBox = box.valueBox;
        }
    }
    out.rowFill = {plotRect.left - frameWidth, rowTop - 1, plotRect.right + frameWidth,
                   rowBottom + 1};
    return out;
}

// ---- Interaction ------------------------------------------------------------------------

ColumnHit TrendState::SampleUnderColumn(int x) const {
    ColumnHit hit;
    if (visibleCount <= 0) {
        return hit;
    }
    const std::int64_t q = Int64(x) - plotRect.left;
    if (q < 0 || q >= plotWidth) {
        return hit;
    }
    const std::int64_t scale = Int64(plotWidth - 1);
    const std::int64_t sp = std::max(span, 1);
    // "offset of x position > q", without a division: the offsets are
    // trunc((x - scroll) x (plot width - 1) / span) and q is not negative.
    auto offsetAbove = [&](std::int64_t xPosition) {
        const std::int64_t d = xPosition - scrollPosition;
        if (d <= 0 || scale <= 0) {
            return false;
        }
        return d * scale >= (q + 1) * sp;
    };
    if (windowAscending_ || timeLabels) {
        // Ascending x: the boundaries never decrease, so the hit is the first sample whose
        // right boundary lies above q. A binary search finds the same sample as the scan.
        int lo = 0;
        int hi = visibleCount - 1; // the last sample's right boundary (plot width) is above q
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (offsetAbove(RawXPosition(firstVisible + mid + 1))) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        hit.sample = firstVisible + lo;
        hit.column = ColumnOfX(RawXPosition(hit.sample));
        return hit;
    }
    bool leftAbove = false; // the first sample's left boundary is 0
    for (int i = 0; i < visibleCount; ++i) {
        const int k = firstVisible + i;
        const bool rightAbove = i == visibleCount - 1 ? true : offsetAbove(RawXPosition(k + 1));
        if (!leftAbove && rightAbove) {
            hit.sample = k;
            hit.column = ColumnOfX(RawXPosition(k));
            return hit;
        }
        leftAbove = rightAbove;
    }
    return hit;
}

int TrendState::ChannelUnderPoint(int x, int y) const {
    if (!stacked || visibleChannelCount <= 0) {
        return -1;
    }
    for (int c = 0; c < channelCount; ++c) {
        if (channels[c].visible && channels[c].band.Contains(x, y)) {
            return c;
        }
    }
    return -1;
}

std::optional<CursorHit> TrendState::CursorPointAt(int x, int y) const {
    if (!CurveArea().Contains(x, y)) {
        return std::nullopt;
    }
    const ColumnHit col = SampleUnderColumn(x);
    if (col.sample < 0) {
        return std::nullopt;
    }
    CursorHit hit;
    hit.sample = col.sample;
    hit.channel = ChannelUnderPoint(x, y);
    hit.point = {col.column, hit.channel >= 0 ? ClampedRow(hit.channel, col.sample) : -1};
    return hit;
}

std::optional<DoubleClickHit> TrendState::DoubleClickAt(int x, int y) {
    if (!doubleClickNotify) {
        return std::nullopt;
    }
    DoubleClickHit hit;
    hit.channel = ChannelUnderPoint(x, y);
    hit.sample = SampleUnderColumn(x).sample;
    if (hit.channel == lastDoubleClickChannel && hit.sample == lastDoubleClickSample) {
        return std::nullopt;
    }
    lastDoubleClickChannel = hit.channel;
    lastDoubleClickSample = hit.sample;
    selectedSample = hit.sample;
    return hit;
}

} // namespace velmora::trend
