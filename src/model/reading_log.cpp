/*
 * Builds the CSV text of live readings, a header and one line per reading, both shaped by the same
 * LogUnits. The two functions list their columns independently, so a column added to one must be
 * added at the same place in the other. Callers must pass equal units to both, or the values will
 * not match their headings.
 */
#include "reading_log.h"

#include "local_time.h"
#include "text_util.h"

#include <algorithm>
#include <ctime>

namespace velmora {

namespace {

std::string TemperatureUnitName(const LogUnits& units) {
    return units.fahrenheit ? "\u00B0F" : "\u00B0C";
}

double TemperatureIn(const LogUnits& units, double celsius) {
    return units.fahrenheit ? celsius * 1.8 + 32.0 : celsius;
}

// The comma is written even for an absent value; without it the later fields would slide into the
// wrong columns.
void AppendValue(std::string& line, const std::optional<double>& value, int decimals) {
    line += ',';
    if (value)
        line += FormatFixed(decimals, *value);
}

} // namespace

std::string FormatIsoLocalTime(int64_t calendarSeconds) {
    std::tm local{};
    int64_t offset = 0;
    if (!LocalTimeAt(calendarSeconds, local, offset))
        return {};
    char text[40];
    if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local) == 0)
        return {};
    // The sign is split off so that it appears once: an offset of -12600 seconds gives 12600, then
    // 3 hours and 30 minutes, printed as "-03:30".
    const long magnitude = static_cast<long>(offset < 0 ? -offset : offset);
    return FormatText("%s%c%02ld:%02ld", text, offset < 0 ? '-' : '+', magnitude / 3600,
                      (magnitude % 3600) / 60);
}

std::string ReadingLogHeader(const LogUnits& units) {
    const std::string t = TemperatureUnitName(units);
    return "time,serial,temperature (" + t + "),humidity (%RH),dew point (" + t + "),pressure (" +
           CsvField(units.pressure.name) + "),CO2 (ppm),records";
}

std::string ReadingLogLine(const LiveReading& r, std::string_view serial, const LogUnits& units) {
    std::string line = FormatIsoLocalTime(r.time);
    line += ',';
    line += CsvField(serial);
    const auto temperature = [&](const std::optional<double>& celsius) -> std::optional<double> {
        if (!celsius)
            return std::nullopt;
        return TemperatureIn(units, *celsius);
    };
    AppendValue(line, temperature(r.temperature), 1);
    AppendValue(line, r.humidity, 1);
    AppendValue(line, temperature(r.dewPoint), 1);
    std::optional<double> pressure;
    if (r.pressure)
        pressure = static_cast<double>(
            ConvertPressure(units.pressure.code, static_cast<float>(*r.pressure)));
    // Keeps at least one decimal in the log, even for a unit whose own decimal count is 0.
    AppendValue(line, pressure, std::max(1, PressureDecimals(units.pressure.code)));
    AppendValue(line, r.co2, 0);
    line += ',';
    line += FormatText("%u", static_cast<unsigned>(r.records));
    return line;
}

} // namespace velmora
