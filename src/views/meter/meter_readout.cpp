#include "meter_readout.h"

#include "model/text_util.h"

#include <string_view>

namespace velmora {

namespace {

constexpr std::string_view kArialFace = "Arial";
constexpr int kHeaderFontHeight = 24;
constexpr int kDigitsFontHeight = 100;
constexpr int kDigitsFontWidth = 50; // recorded only; the system chooses the width
constexpr int kValueFontHeight = 46;
constexpr int kValueFontWidth = 12;

// Merge flags by cell: 1 merged into the left cell, 2 into the cell above.
constexpr int kMergeTable[kMeterRows][kMeterColumns] = {
    {0, 1, 1, 1, 0, 1},
    {0, 0, 1, 1, 1, 0},
    {2, 2, 3, 3, 3, 2},
    {0, 1, 0, 1, 0, 1},
};

constexpr const char* kCelsiusSign = "℃";
constexpr const char* kFahrenheitSign = "℉";
constexpr const char* kPressureUnits[] = {"hPa", "kPa", "inHg", "PSI"};
constexpr int kNoiseKind = 6;
constexpr int kCo2Kind = 8;

ResultCell* ItemCell(ResultGrid& grid, int item) {
    if (item < 0 || item >= kMeterItemCount)
        return nullptr;
    const MeterItemPlace& place = kMeterItems[static_cast<size_t>(item)];
    return grid.CellInUse(place.row, place.column);
}

void SetItemText(ResultGrid& grid, int item, std::string_view text) {
    if (item < 0 || item >= kMeterItemCount)
        return;
    const MeterItemPlace& place = kMeterItems[static_cast<size_t>(item)];
    grid.SetCellText(place.row, place.column, text);
}

void SetItemColour(ResultGrid& grid, int item, ColourRef colour) {
    if (ResultCell* cell = ItemCell(grid, item))
        cell->textColour = colour;
}

// The low colour when the low limit is set and reached, then red when the high limit is set
// and reached, so red wins when both hold.
void ApplyAlarmColour(ResultGrid& grid, int item, const std::string& lowText, int lowAlarm,
                      const std::string& highText, int highAlarm) {
    if (!lowText.empty() && lowAlarm)
        SetItemColour(grid, item, kMeterLowAlarm);
    if (!highText.empty() && highAlarm)
        SetItemColour(grid, item, kMeterHighAlarm);
}

} // namespace

void ConfigureMeterReadout(ResultGrid& grid, ColourRef buttonFace) {
    grid.SetFont(kMeterHeaderFont, {std::string(kArialFace), kHeaderFontHeight, 0, kSemiBold});
    grid.SetFont(kMeterDigitsFont,
                 {std::string(kArialFace), kDigitsFontHeight, kDigitsFontWidth, kSemiBold});
    grid.SetFont(kMeterValueFont,
                 {std::string(kArialFace), kValueFontHeight, kValueFontWidth, kSemiBold, true});

    grid.background = buttonFace;
    grid.style = kDefaultResultStyle | kStyleFrame;
    grid.gridColour = kMeterGridColour;

    grid.rows = kMeterRows;
    grid.columns = kMeterColumns;
    for (int r = 0; r < kMeterRows; ++r)
        grid.rowWeights[static_cast<size_t>(r)] = kMeterRowWeights[static_cast<size_t>(r)];
    for (int c = 0; c < kMeterColumns; ++c)
        grid.columnWeights[static_cast<size_t>(c)] = kMeterColumnWeights[static_cast<size_t>(c)];

    for (int r = 0; r < kMeterRows; ++r) {
        for (int c = 0; c < kMeterColumns; ++c) {
            ResultCell* cell = grid.CellInUse(r, c);
            if (!cell)
                continue;
            cell->text.clear();
            cell->backColour = kMeterCellColour;
            const int flags = kMergeTable[r][c];
            cell->merge = static_cast<std::uint16_t>(((flags & 1) ? kMergeLeft : 0) |
                                                     ((flags & 2) ? kMergeUp : 0));
        }
    }

    for (int item = 0; item < kMeterItemCount; ++item) {
        if (ResultCell* cell = ItemCell(grid, item)) {
            const MeterItemPlace& place = kMeterItems[static_cast<size_t>(item)];
            cell->font = static_cast<std::uint16_t>(place.font);
            cell->format = place.format;
        }
    }
}

void RefreshReadout(ResultGrid& grid, const ReadingText& texts, int kind, MeterLinkState link) {
    const ColourRef base = !link.connected || !link.readingLive ? kMeterNotConnected
                           : !link.autoRefresh                  ? kMeterManualRefresh
                                                                : kMeterLive;
    for (int item = 0; item < kMeterItemCount; ++item)
        SetItemColour(grid, item, base);

    SetItemText(grid, kItemTime, texts.clockText);

    if (!texts.statusCodeText.empty() && texts.statusCodeText != "0") {
        // The instrument reports a condition instead of a reading: only the time and the code.
        for (int item : {kItemRecords, kItemCo2Label, kItemCo2Unit, kItemTemperature, kItemHumidity,
                         kItemPressure})
            SetItemText(grid, item, "");
        SetItemText(grid, kItemCo2, texts.statusCodeText);
        return;
    }

    SetItemText(grid, kItemRecords, FormatText("Rec:%s", texts.recordsText.c_str()));

    if (kind == kNoiseKind)
        ApplyAlarmColour(grid, kItemTemperature, texts.noiseLowText, texts.noiseLowAlarm,
                         texts.noiseHighText, texts.noiseHighAlarm);
    else
        ApplyAlarmColour(grid, kItemTemperature, texts.tempLowText, texts.tempLowAlarm,
                         texts.tempHighText, texts.tempHighAlarm);
    const char* temperatureSign = (texts.unitByte & 0x0F) == 1 ? kFahrenheitSign : kCelsiusSign;
    SetItemText(grid, kItemTemperature,
                FormatText("%s %s", texts.temperatureText.c_str(), temperatureSign));

    ApplyAlarmColour(grid, kItemHumidity, texts.humiLowText, texts.humiLowAlarm, texts.humiHighText,
                     texts.humiHighAlarm);
    SetItemText(grid, kItemHumidity, FormatText("%s %s", texts.humidityText.c_str(), "%RH"));

    if (kind == kCo2Kind) {
        if (!texts.co2LimitText.empty() && texts.co2Alarm)
            SetItemColour(grid, kItemCo2, kMeterHighAlarm);
        SetItemText(grid, kItemCo2Label, "CO2");
        SetItemText(grid, kItemCo2, texts.co2Text);
        SetItemText(grid, kItemCo2Unit, "PPM");
        const char* unit = kPressureUnits[(texts.unitByte >> 4) & 0x03];
        SetItemText(grid, kItemPressure, FormatText("%s %s", texts.pressureText.c_str(), unit));
    }
}

std::string MeterItemText(const ResultGrid& grid, int item) {
    if (item < 0 || item >= kMeterItemCount)
        return {};
    const MeterItemPlace& place = kMeterItems[static_cast<size_t>(item)];
    const ResultCell* cell = grid.CellInUse(place.row, place.column);
    return cell ? cell->text : std::string();
}

ColourRef MeterItemColour(const ResultGrid& grid, int item) {
    if (item < 0 || item >= kMeterItemCount)
        return kResultBlack;
    const MeterItemPlace& place = kMeterItems[static_cast<size_t>(item)];
    const ResultCell* cell = grid.CellInUse(place.row, place.column);
    return cell ? cell->textColour : kResultBlack;
}

} // namespace velmora
