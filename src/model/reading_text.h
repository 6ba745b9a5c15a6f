#pragma once
// Ready-made texts and alarm flags of a live reading, for the Meter view's readout.
#include "status_block.h"

#include <cstdint>
#include <string>

namespace velmora {

// Capacities in characters, terminator included.
constexpr size_t kReadingTextCapacity = 11;
constexpr size_t kReadingClockCapacity = 21;
constexpr size_t kReadingRecordsCapacity = 7;

struct ReadingText {
    std::string clockText;
    std::string recordsText;
    std::string temperatureText;
    std::string humidityText;
    std::string pressureText;
    std::string diffPressureText;
    std::string noiseText;
    std::string kind5ValueText;
    std::string co2Text;
    std::string tempLowText, tempHighText;
    std::string humiLowText, humiHighText;
    std::string co2LimitText;
    std::string noiseLowText, noiseHighText;
    std::string statusCodeText;
    uint8_t unitByte = 0;
    int tempLowAlarm = 0, tempHighAlarm = 0;
    int humiLowAlarm = 0, humiHighAlarm = 0;
    int co2Alarm = 0;
    int noiseLowAlarm = 0, noiseHighAlarm = 0;
    uint8_t kind6Byte14 = 0, kind6Byte15 = 0;
};

// Clears the record and fills it from the status block under the kind.
void FormatReading(const StatusBlock& status, int kind, ReadingText& out);

} // namespace velmora
