/*
 * Keeps the data and geometry of a trend plot: sample buffers per channel over one shared x array,
 * value ranges, band rectangles, scroll position and span. Setters change fields under range
 * checks, and many ask for a refresh, which TakeRefreshRequest hands over once. Scroll position
 * and span give the visible window, and Value and Column read samples clamped to it. A change of x
 * range or span therefore updates the scroll bar first and the window second. Layout has to set
 * the plot and band rectangles before the pixel mappings and the mouse zoom and pan can work.
 */
#include "trend_state.h"
#include "trend_math.h"
#include "trend_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velmora::trend {

namespace {

// The array size is tied to kMaxChannels: raising that constant without adding entries here leaves
// the additional channels at colour 0.
constexpr std::array<ColourRef, kMaxChannels> kInitialColours{
    0x0000FF, 0x00FF00, 0xFF0000, 0x000080, 0x008080, 0xFF00FF, 0x008000, 0x800000};

} // namespace

// A type code other than kElementInt16 counts as 4 bytes wide, unknown codes included, so such a
// channel still gets a buffer although Value reads it as 0.
int ElementWidth(int elementType) {
    return elementType == kElementInt16 ? 2 : 4;
}

// ---- Scroll bar model -------------------------------------------------------------------

int ScrollBarModel::MaxPosition() const {
    // The last position still shows a full page: minimum 0, maximum 99 and page 10 give 90. A page
    // of 0 acts like 1, and a page larger than the range leaves minimum as the one reachable
    // position.
    return std::max(minimum, maximum - std::max(page - 1, 0));
}

void ScrollBarModel::SetRange(int newMinimum, int newMaximum, int newPage) {
    minimum = newMinimum;
    maximum = std::max(newMaximum, newMinimum);
    page = std::max(newPage, 0);
    // A position outside the new range returns to the start, not to the nearer end, while one
    // inside the range but past MaxPosition is pulled back below. For 0 to 99 with page 10, 120
    // becomes 0 and 95 becomes 90.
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

// Reading clears the request, so several changes between two calls lead to one refresh.
bool TrendState::TakeRefreshRequest() {
    const bool r = refreshRequested_;
    refreshRequested_ = false;
    return r;
}

// ---- Operations -------------------------------------------------------------------------

bool TrendState::SetStorage(int newChannelCount, int newSampleCount, const int* types) {
    // Bad counts are refused before anything is modified. A sample count above kMaxSamples is not
    // refused but cut to that limit, so callers should read the resulting capacity.
    if (newChannelCount < 1 || newChannelCount > kMaxChannels || newSampleCount < 0) {
        return false;
    }
    const int newCapacity = std::min(newSampleCount, kMaxSamples);
    // The x array ends up all zero on both paths; only the allocation differs. kBufferExtra adds
    // spare elements behind the capacity, which the sample setters also accept as indices.
    if (newCapacity != capacity || xArray.empty()) {
        xArray.assign(static_cast<std::size_t>(newCapacity + kBufferExtra), 0);
    } else {
        std::fill(xArray.begin(), xArray.end(), 0);
    }
    for (int i = 0; i < newChannelCount; ++i) {
        Channel& ch = channels[i];
        std::size_t oldSize = 0;
        // A channel that was already configured keeps its type when types is null. A newly added
        // one starts with an old size of 0, which forces a fresh zeroed buffer below.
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
        // Samples survive when the byte size stays the same, unlike the x positions, which are
        // zeroed by each successful call.
        if (newSize != oldSize) {
            ch.buffer.assign(newSize, 0);
        }
        ch.visible = true;
    }
    // This loop needs the old channelCount, so it runs before the new count is stored. clear alone
    // would keep the memory reserved, hence shrink_to_fit; the empty buffer is also what Value and
    // the sample setters test for.
    for (int i = newChannelCount; i < channelCount; ++i) {
        channels[i].buffer.clear();
        channels[i].buffer.shrink_to_fit();
    }
    windowAscending_ = false;
    capacity = newCapacity;
    sampleCount = newCapacity;
    channelCount = newChannelCount;
    selectedSample = -1;
    // The visible window is recomputed by the next SetXRange or SetXSpan; until then it must
    // not name samples that no longer exist.
    firstVisible = std::clamp(firstVisible, 0, std::max(sampleCount - 1, 0));
    // Relies on firstVisible having just been clamped, which keeps the upper bound from going
    // negative: with 100 samples and firstVisible 99 at most 1 remains, and with no samples both
    // become 0.
    visibleCount = std::clamp(visibleCount, 0, sampleCount - firstVisible);
    readoutSample = std::clamp(readoutSample, 0, std::max(sampleCount - 1, 0));
    // Comes after the new sampleCount is stored, because ScrollingNeeded depends on it.
    RecomputeScrollBar();
    return true;
}

// Writes to the selected channel, and only if it holds floats; a call for a channel of another
// type is ignored. Integer channels are filled through SetSampleInteger.
void TrendState::SetSampleValue(int index, float value) {
    if (!IsConfigured(selectedChannel) || index < 0 || index >= capacity + kBufferExtra) {
        return;
    }
    Channel& ch = channels[selectedChannel];
    if (ch.elementType != kElementFloat || ch.buffer.empty()) {
        return;
    }
    // The buffer is raw bytes, so memcpy is used instead of a cast pointer to stay clear of
    // alignment and aliasing rules.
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
        // Values beyond 16 bits saturate instead of wrapping round: 40000 is stored as 32767.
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

void TrendState::SetSampleValues(int first, std::span<const float> values) {
    if (!IsConfigured(selectedChannel)) {
        return;
    }
    Channel& ch = channels[selectedChannel];
    if (ch.elementType != kElementFloat || ch.buffer.empty()) {
        return;
    }
    // The samples SetSampleValue would store: indices from 0 to below capacity + kBufferExtra.
    const std::int64_t end = std::min<std::int64_t>(
        {std::int64_t{first} + static_cast<std::int64_t>(values.size()),
         std::int64_t{capacity} + kBufferExtra, static_cast<std::int64_t>(ch.buffer.size() / 4)});
    // A negative first skips the leading values: first -3 with 10 values writes indices 0 to 6,
    // starting from values[3]. The 64-bit sums keep first plus the count from overflowing.
    const std::int64_t begin = std::max<std::int64_t>(first, 0);
    if (begin >= end) {
        return;
    }
    std::memcpy(ch.buffer.data() + static_cast<std::size_t>(begin) * 4,
                values.data() + (begin - first), static_cast<std::size_t>(end - begin) * 4);
}

// Clips like SetSampleValues, but against the x array that all channels share, so the selected
// channel plays no part.
void TrendState::SetSampleXs(int first, std::span<const std::int32_t> xs) {
    const std::int64_t end =
        std::min<std::int64_t>(std::int64_t{first} + static_cast<std::int64_t>(xs.size()),
                               static_cast<std::int64_t>(xArray.size()));
    const std::int64_t begin = std::max<std::int64_t>(first, 0);
    if (begin >= end) {
        return;
    }
    std::copy(xs.begin() + (begin - first), xs.begin() + (end - first),
              xArray.begin() + static_cast<std::ptrdiff_t>(begin));
    windowAscending_ = false; // known again at the next window computation
}

// An unconfigured number selects channel 0 instead of being refused. The previous selection is
// returned so that a caller can restore it.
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

// Accepts channels that are not configured yet, so colours can be set before SetStorage, which
// leaves them alone. An invalid channel returns 0, which can also be a real previous colour.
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

// Channel -1 addresses the x axis. An absent optional leaves that text as it is, so name and unit
// can be changed separately.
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
    // Written as a negated comparison so that NaN limits are refused along with equal or reversed
    // ones. RowOf divides by max minus min and needs it to be positive.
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

// A return of -1 marks an unconfigured channel; the step itself is stored as given.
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
    // The order matters: RecomputeScrollBar sets scrollPosition, and the window is then searched
    // from that position.
    RecomputeScrollBar();
    RecomputeVisibleWindow();
    RequestRefresh();
}

void TrendState::SetXSpan(int newSpan) {
    // The span serves as a divisor in the column mapping and in zooming, so it must not reach 0.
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

bool TrendState::SetBreakAtGaps(bool flag) {
    const bool prev = breakAtGaps;
    breakAtGaps = flag;
    if (prev != flag) {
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
    // Any side below 0 means 0 and any above 1 means 1. The channel number is stored as given,
    // even if that channel is not configured.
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
    // All or nothing: one null array leaves values, colours and pen styles unchanged. Each array
    // must hold two entries.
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
        // Entries past kColumnWidthCount are ignored, a shorter list leaves the remaining widths
        // alone, and a negative count copies nothing.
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
    // Uses the cell height in force at this moment, so SetLabelFont belongs before this call. Two
    // lines at height 16 give 36. The plot rectangle follows at the next Layout.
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

// A negative index clears the selection, and one past the end takes the last sample, which with no
// samples also becomes -1. A valid sample is scrolled into view, and visible channels whose value
// lies outside their band get their range shifted.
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
    // The sample is brought in with a tenth of the span as margin. At scroll 1000 and span 200, x
    // 900 gives position 880, and x 1250 gives 1070, which puts the sample 180 units into the
    // view.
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
            // The bar works in scaled units, so the data position is divided by scrollScale before
            // it is handed over.
            scrollBar.SetPosition(TruncToInt(scrollPosition / scrollScale));
        }
        // Has to happen before the loop below: Value clamps the sample to the window, so with the
        // old window it would return the value of a different sample.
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
        if (!std::isfinite(v)) {
            continue; // a value that is not a number has no row to centre on
        }
        const int row = RowOf(c, v);
        if (row >= b.top && row <= b.bottom - 1) {
            continue;
        }
        const int mid = (b.top + b.bottom) / 2;
        // Keeps the width of the range and shifts it so that v lands on the middle row. For a band
        // from 0 to 101, range 10 and v 70, h1 is 100 and mid is 50, which gives 65 to 75.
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
    // With time labels the sample index itself is the x position and the x array is not consulted.
    if (timeLabels) {
        return sample;
    }
    if (sample < 0 || static_cast<std::size_t>(sample) >= xArray.size()) {
        return 0;
    }
    return xArray[static_cast<std::size_t>(sample)];
}

// Returns the stored entry even while time labels are on, unlike XPositionOf.
std::int32_t TrendState::XArrayAt(int sample) const {
    if (sample < 0 || static_cast<std::size_t>(sample) >= xArray.size()) {
        return 0;
    }
    return xArray[static_cast<std::size_t>(sample)];
}

// An empty window yields firstVisible although nothing is visible there, so VisibleXPosition and
// Value check visibleCount before they call this.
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

// Reads through the visible window: with samples 100 to 149 visible, sample 10 returns the value
// of 100 and sample 200 that of 149. An empty window, an empty buffer or an unknown type gives 0,
// which looks the same as a stored 0.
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
            // A float holds integers exactly only up to 16777216; larger magnitudes are rounded.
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

// The scroll position maps to the left column and scroll plus span to the last one. With scroll
// 1000, span 200, plot left 50 and width 401, x 1100 gives 100 * 400 / 200 = 200, so column 250.
int TrendState::ColumnOfX(std::int64_t xPosition) const {
    // plot left + trunc((x - scroll) x (plot width - 1) / span), exactly.
    const std::int64_t num =
        (xPosition - scrollPosition) * static_cast<std::int64_t>(plotWidth - 1);
    const std::int64_t q = TruncDiv(num, std::max(span, 1));
    return ClampCoordinate(ClampInt64(static_cast<std::int64_t>(plotRect.left) + q));
}

int TrendState::Column(int sample) const {
    return ColumnOfX(VisibleXPosition(sample));
}

// Rows grow downwards while values grow upwards. For a band from 0 to 101 and a range of 0 to 10,
// value 0 gives row 100, 2.5 gives 75 and 10 gives 0. The result may lie outside the band;
// ClampedRow confines it.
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
    // min and max are nested instead of using std::clamp, which is undefined when its bounds
    // cross. For a band without height the top row wins.
    return std::max(std::min(row, b.bottom - 1), b.top);
}

int TrendState::CellWidth() const {
    return cellWidth != 0 ? cellWidth : cellHeight / 2;
}

int TrendState::TitleCellWidth() const {
    return titleWidth != 0 ? titleWidth : titleHeight / 2;
}

// Leaves out the scroll bar strip, which plotRect still contains; Layout has taken it off
// plotHeight.
Rect TrendState::CurveArea() const {
    return {plotRect.left, plotRect.top, plotRect.right, plotRect.top + plotHeight};
}

// ---- Layout, scrolling, visible window --------------------------------------------------

bool TrendState::ComputeSideMargins() {
    // Margins are measured in label cells: a cell width of 8 gives 48 pixels per side, or with
    // axis titles titleHeight plus 64 on the left and plus 40 on the right.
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
    // Must come first, since plotRect is built from the margins; the change result is not needed
    // because everything below is computed anew.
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
    // Every channel first gets the full curve area, hidden and unconfigured ones too. Stacking
    // then replaces top and bottom for the visible channels.
    for (Channel& ch : channels) {
        ch.band = {plotRect.left, plotRect.top, plotRect.right, plotRect.top + plotHeight};
    }
    if (stacked && visibleChannelCount > 0) {
        const int n = visibleChannelCount;
        // The n bands are separated by n - 1 gaps of 2 pixels. A height of 304 with 3 channels
        // gives h = 100 and, from plot top 0, bands 0 to 100, 102 to 202 and 204 to 304.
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
                // The last band takes the plot's end directly, so truncated fractions leave no
                // stray rows at the bottom.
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

// A span equal to the whole x range needs no scrolling. The answer can change with span,
// sampleCount, xMin or xMax, so changing one of them calls for RecomputeScrollBar.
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
    // Keeps the bar's units within kScrollBarUnitLimit. If xMax is four times the limit, the scale
    // is 4 and a span of 400 becomes a page of 100.
    if (xMax > static_cast<float>(kScrollBarUnitLimit)) {
        scrollScale = static_cast<double>(xMax) / kScrollBarUnitLimit;
    }
    const int page = TruncToInt(span / scrollScale);
    const int minimum = TruncToInt(xMin / scrollScale);
    // The bar's maximum is inclusive, hence the minus 1. With xMax 1000 and span 200 the maximum
    // is 999 and MaxPosition is 800, where the view ends exactly at xMax.
    const int maximum = TruncToInt(xMax / scrollScale) - 1;
    scrollBar.SetRange(minimum, maximum, page);
    lineStep = std::max(span / 20, 1);
    // The bar has already clamped its position to the new range, so the data position is taken
    // from it and not the other way round.
    scrollPosition = TruncToInt(scrollBar.position * scrollScale);
    scrollBar.geometry = {plotRect.left, plotRect.bottom - kScrollBarHeight, plotRect.right,
                          plotRect.bottom};
    scrollBar.visible = true;
}

// Scans from sample 0 and stops at the first x beyond the right edge, so it expects x positions to
// ascend. Both edges are inclusive; a sample exactly at scroll plus span falls on the last column.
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
    // If no sample falls inside, firstVisible keeps its old value and the zero count alone marks
    // the window as empty.
    if (v > 0) {
        firstVisible = first;
    }
    visibleCount = v;
    windowScroll_ = scrollPosition;
    windowSpan_ = span;
    windowAscending_ = true;
    // Equal neighbours still count as ascending; a single step back clears the flag.
    for (int i = firstVisible + 1; i < firstVisible + visibleCount; ++i) {
        if (RawXPosition(i) < RawXPosition(i - 1)) {
            windowAscending_ = false;
            break;
        }
    }
}

bool TrendState::ScrollBy(int amount) {
    std::int64_t pos = static_cast<std::int64_t>(scrollPosition) + amount;
    // The upper limit is applied last and so wins when the span exceeds the range. A false result
    // means nothing moved; after true the caller still has to recompute the visible window, as
    // PanBy and ZoomXAt do.
    pos = std::max<std::int64_t>(pos, TruncToInt(xMin));
    pos = std::min<std::int64_t>(pos, static_cast<std::int64_t>(TruncToInt(xMax)) - span);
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
    // Converts bar units back to data units. The visible window is not recomputed here, so that is
    // left to the caller.
    scrollPosition = TruncToInt(track * scrollScale);
    scrollBar.SetPosition(track);
}

// ---- Zoom and pan with the mouse ------------------------------------------------------

bool TrendState::ZoomXAt(int x, double factor) {
    if (!(factor > 0.0) || plotWidth < kMinPlotPixels || sampleCount <= 0) {
        return false;
    }
    const double whole = std::max(static_cast<double>(xMax) - static_cast<double>(xMin), 1.0);
    // A factor above 1 zooms in: span 200 with factor 2 asks for 100. The inner max keeps the
    // upper bound from dropping below the lower one, which std::clamp requires.
    const double wanted = std::clamp(span / factor, static_cast<double>(kMinZoomSpan),
                                     std::max(whole * kMaxZoomOut, 1.0 * kMinZoomSpan));
    const int newSpan = std::clamp(static_cast<int>(std::lround(wanted)), 1, kScrollBarUnitLimit);
    if (newSpan == span) {
        return false;
    }
    // The x position under the pointer, before and after.
    const int column = std::clamp(x, plotRect.left, plotRect.left + plotWidth - 1);
    const double share = static_cast<double>(column - plotRect.left) / std::max(plotWidth - 1, 1);
    // Taken before RecomputeScrollBar, which overwrites scrollPosition. A pointer a quarter across
    // at scroll 1000 and span 200 anchors x 1050; with a new span of 100 the target start is 1025.
    const double anchor = scrollPosition + share * span;
    // Needs the old span, so it precedes the assignment. Scaling the step with the span keeps the
    // number of ticks across the plot about the same.
    xTickStep = static_cast<float>(xTickStep * static_cast<double>(newSpan) / span);
    span = newSpan;
    RecomputeScrollBar();
    const int target = static_cast<int>(std::lround(anchor - share * span));
    // When the whole range fits, the view stays at xMin and the point under the pointer may move.
    if (ScrollingNeeded()) {
        ScrollBy(target - scrollPosition);
    }
    RecomputeVisibleWindow();
    return true;
}

bool TrendState::ZoomYAt(int y, double factor) {
    if (!(factor > 0.0) || plotHeight < kMinPlotPixels) {
        return false;
    }
    bool changed = false;
    for (int c = 0; c < channelCount; ++c) {
        Channel& ch = channels[c];
        // A band of one row would make the divisor below zero.
        if (!ch.visible || ch.band.bottom - ch.band.top < 2) {
            continue;
        }
        const double min = ch.yMin;
        const double max = ch.yMax;
        const int row = std::clamp(y, ch.band.top, ch.band.bottom - 1);
        // Counted from the bottom row, where the minimum lies. For a band from 0 to 101, row 25
        // gives 0.75; a range of 0 to 10 zoomed by 2 then becomes 3.75 to 8.75, with 7.5 still
        // under the pointer.
        const double share =
            static_cast<double>(ch.band.bottom - 1 - row) / (ch.band.bottom - ch.band.top - 1);
        const double anchor = min + share * (max - min);
        const double range = (max - min) / factor;
        // Leaves this channel as it is when the range gets too small, too large or not a number,
        // while the others still zoom.
        if (!(range > 1e-6) || !(range < 1e12)) {
            continue;
        }
        ch.yMin = static_cast<float>(anchor - share * range);
        ch.yMax = static_cast<float>(anchor + (1.0 - share) * range);
        ch.yTickStep = static_cast<float>(ch.yTickStep / factor);
        changed = ch.yMax > ch.yMin || changed;
    }
    return changed;
}

bool TrendState::PanBy(int dx, int dy) {
    bool changed = false;
    if (dx != 0 && plotWidth > 1 && ScrollingNeeded()) {
        // The minus sign makes the curve follow the pointer: dragging 40 pixels right with span
        // 200 and width 401 scrolls back by 20. A movement worth less than half an x unit rounds
        // to 0 and does not scroll.
        const int amount =
            static_cast<int>(std::lround(-static_cast<double>(dx) * span / (plotWidth - 1)));
        if (amount != 0 && ScrollBy(amount)) {
            RecomputeVisibleWindow();
            changed = true;
        }
    }
    if (dy != 0) {
        for (int c = 0; c < channelCount; ++c) {
            Channel& ch = channels[c];
            const int height = ch.band.bottom - ch.band.top - 1;
            if (!ch.visible || height < 1) {
                continue;
            }
            // Moving down raises both limits, so the curve moves down too: 20 pixels at height 100
            // and range 10 add 2. No limit applies here, unlike the x direction, where ScrollBy
            // stops at the ends of the range.
            const double shift = static_cast<double>(dy) * (ch.yMax - ch.yMin) / height;
            ch.yMin = static_cast<float>(ch.yMin + shift);
            ch.yMax = static_cast<float>(ch.yMax + shift);
            changed = true;
        }
    }
    return changed;
}

} // namespace velmora::trend
