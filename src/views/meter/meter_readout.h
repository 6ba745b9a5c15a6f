#pragma once
// The meter face of the live readout: large CO2 digits, temperature, humidity and pressure
// with their alarm colours, and a header row with the reading's time and record count.
// Plain C++ on the readout's cell grid.
#include "result_grid.h"

#include "model/reading_text.h"

#include <array>

namespace velmora {

constexpr int kMeterRows = 4;
constexpr int kMeterColumns = 6;
constexpr std::array<int, kMeterRows> kMeterRowWeights{12, 20, 20, 18};
constexpr std::array<int, kMeterColumns> kMeterColumnWeights{8, 6, 8, 8, 8, 8};
constexpr ColourRef kMeterCellColour = RgbColour(160, 210, 11);
constexpr ColourRef kMeterGridColour = RgbColour(90, 90, 100);

// Text colours of the items.
constexpr ColourRef kMeterNotConnected = RgbColour(100, 120, 60);
constexpr ColourRef kMeterManualRefresh = RgbColour(60, 80, 60);
constexpr ColourRef kMeterLive = RgbColour(0, 0, 0);
constexpr ColourRef kMeterLowAlarm = RgbColour(100, 100, 0);
constexpr ColourRef kMeterHighAlarm = RgbColour(255, 0, 0);

// Font indices of the face.
constexpr int kMeterHeaderFont = 0; // time and record count
constexpr int kMeterDigitsFont = 1; // the CO2 value
constexpr int kMeterValueFont = 2;  // labels and the other values

// The eight display items, by number.
enum MeterItem : int {
    kItemTime = 0,
    kItemRecords,
    kItemCo2Label,
    kItemCo2,
    kItemCo2Unit,
    kItemTemperature,
    kItemHumidity,
    kItemPressure,
};
constexpr int kMeterItemCount = 8;

struct MeterItemPlace {
    int row;
    int column;
    int font;
    std::uint32_t format;
};
constexpr std::array<MeterItemPlace, kMeterItemCount> kMeterItems{{
    {0, 0, kMeterHeaderFont, kFormatLeft},
    {0, 4, kMeterHeaderFont, kFormatCentred},
    {1, 0, kMeterValueFont, kFormatCentred},
    {1, 1, kMeterDigitsFont, kFormatCentred},
    {1, 5, kMeterValueFont, kFormatCentred},
    {3, 0, kMeterValueFont, kFormatCentred},
    {3, 2, kMeterValueFont, kFormatCentred},
    {3, 4, kMeterValueFont, kFormatCentred},
}};

// The link state the face's colours follow.
struct MeterLinkState {
    bool connected = false;
    bool autoRefresh = false; // EnAutoReadParam
    // The reading came from a query that succeeded; false once a later query has failed
    // (the instrument stopped answering or was unplugged while the link stays connected).
    bool readingLive = true;
};

// Sets the face up once: fonts, background (the platform's button-face colour), style, grid,
// rows and columns with their weights, cell colour, merges and the items' fonts and alignment.
void ConfigureMeterReadout(ResultGrid& grid, ColourRef buttonFace);

// Writes a reading into the face under the kind and link state. A reading that is not live
// is drawn in the not-connected colour, so stale digits never look current. Only the items' cells
// are written; everything else keeps what it shows.
void RefreshReadout(ResultGrid& grid, const ReadingText& texts, int kind, MeterLinkState link);

// The text of an item; empty when its cell is not in use.
std::string MeterItemText(const ResultGrid& grid, int item);
// The text colour of an item; black when its cell is not in use.
ColourRef MeterItemColour(const ResultGrid& grid, int item);

} // namespace velmora
