#include "monitor/instrument_alarms.h"

#include "model/reading_text.h"

namespace velmora::monitor {

AlarmFlags AlarmsOf(const StatusBlock& status, int kind, const LiveReading& reading) {
    AlarmFlags flags;
    if (reading.statusCode != 0)
        return flags;
    ReadingText text;
    FormatReading(status, kind, text);
    if (reading.temperature) {
        flags.temperatureLow = text.tempLowAlarm != 0;
        flags.temperatureHigh = text.tempHighAlarm != 0;
    }
    if (reading.humidity) {
        flags.humidityLow = text.humiLowAlarm != 0;
        flags.humidityHigh = text.humiHighAlarm != 0;
    }
    if (reading.co2)
        flags.co2High = text.co2Alarm != 0;
    return flags;
}

} // namespace velmora::monitor
