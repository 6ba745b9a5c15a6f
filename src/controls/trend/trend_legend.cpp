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
    out.boxes.push_back(xBox);
    std::vector<int> valueWidths{valueWidth(0, readoutTexts[0])};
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
        out.boxes.push_back(box);
        valueWidths.push_back(valueWidth(1 + c, box.valueText));
    }

    // The boxes side by side from x: the x boxes first, then a gap of one before each channel.
    const auto place = [&](int x) {
        for (size_t i = 0; i < out.boxes.size(); ++i) {
            LegendBox& box = out.boxes[i];
            const int left = i == 0 ? x : x + 1;
            box.nameBox = {left, rowTop, left + textWidth(box.nameText) + 4, rowBottom};
            box.valueBox = {box.nameBox.right + 1, rowTop, box.nameBox.right + 1 + valueWidths[i],
                            rowBottom};
            x = box.valueBox.right;
        }
        return x;
    };
    // The row ends at the plot's right edge. In a narrow chart it may use the right margin,
    // and the names are shortened before any box would leave the chart on the left.
    const int leftLimit = clientRect.left + 2; // the outlines lie one pixel outside
    const int rightLimit = std::max(clientRect.right - 2, plotRect.right);
    int width = place(0);
    for (int pass = 0; width > rightLimit - leftLimit && pass < kReadoutChars; ++pass) {
        bool shortened = false;
        for (LegendBox& box : out.boxes) {
            if (box.nameText.size() > 1) {
                box.nameText.chop(1);
                shortened = true;
            }
        }
        width = place(0);
        if (!shortened) {
            break;
        }
    }
    int end = plotRect.right;
    if (end - width < leftLimit) {
        end = std::min(rightLimit, leftLimit + width);
    }
    place(end - width);
    for (LegendBox& box : out.boxes) {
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

int TrendState::LegendRowWidth(const TextWidthFn& textWidth) const {
    const int w = CellWidth();
    const auto valueWidth = [&](int column, const QString& text) {
        const int n = fixedColumns ? columnWidths[column] : static_cast<int>(text.size());
        return std::max(n, 1) * w + 4;
    };
    int width = textWidth(xName) + 4 + 1 + valueWidth(0, readoutTexts[0]);
    for (int c = 0; c < channelCount; ++c) {
        const Channel& ch = channels[c];
        if (ch.visible) {
            const QString name = ch.name.isEmpty() ? QString::number(c + 1) : ch.name;
            width += 1 + textWidth(name) + 4 + 1 + valueWidth(1 + c, readoutTexts[1 + c]);
        }
    }
    return width;
}

} // namespace velmora::trend
