// The readout texts and the legend boxes above the plot.
#include "trend_state.h"
#include "trend_text.h"

#include <algorithm>
#include <cmath>

namespace velmora::trend {

void TrendState::ComposeLegendTexts(int sample) {
    if (timeLabels) {
        readoutTexts[0] =
            visibleCount > 0 ? FormatTime(XArrayAt(ClampToWindow(sample))) : QString();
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
        // A sample that is not a number (a gap) shows no value, only the unit.
        const float value = Value(c, sample);
        QString t =
            std::isfinite(value) ? FormatFixed(value, channels[c].readoutDecimals) : QString();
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

} // namespace velmora::trend
