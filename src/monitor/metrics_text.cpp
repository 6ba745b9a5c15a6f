#include "monitor/metrics_text.h"

#include <charconv>
#include <functional>
#include <optional>

namespace velmora::monitor {

namespace {

// A value as the shortest text that reads back as the same double.
void AppendNumber(std::string& out, double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// A measured quantity: the instrument's values are decoded in single precision, so the
// shortest text of the float ("24.2", not "24.199996948242188") is the value it reported.
void AppendMeasured(std::string& out, double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
    out.append(buffer, result.ptr);
}

struct Family {
    const char* name;
    const char* type;
    const char* help;
};

// The labels of one instrument: {serial="...",port="..."}, without the closing brace.
std::string LabelsOf(const InstrumentSnapshot& s) {
    return "{serial=\"" + EscapeLabelValue(s.id.serial) + "\",port=\"" +
           EscapeLabelValue(s.id.port) + "\"";
}

// Writes a family's HELP and TYPE lines and then the samples `each` adds; the family is left
// out when no instrument has a sample of it.
void AppendFamily(
    std::string& out, const Family& family, std::span<const InstrumentSnapshot> instruments,
    const std::vector<std::string>& labels,
    const std::function<void(std::string&, const InstrumentSnapshot&, const std::string&)>& each) {
    std::string samples;
    for (size_t i = 0; i < instruments.size(); ++i)
        each(samples, instruments[i], labels[i]);
    if (samples.empty())
        return;
    out += "# HELP ";
    out += family.name;
    out += ' ';
    out += family.help;
    out += "\n# TYPE ";
    out += family.name;
    out += ' ';
    out += family.type;
    out += '\n';
    out += samples;
}

void AppendSample(std::string& out, const char* name, const std::string& labels,
                  const char* extraLabels, double value, bool measured = false) {
    out += name;
    out += labels;
    out += extraLabels;
    out += "} ";
    if (measured)
        AppendMeasured(out, value);
    else
        AppendNumber(out, value);
    out += '\n';
}

double Same(double v) {
    return v;
}
double PercentToRatio(double percent) {
    return percent / 100.0;
}
double HectopascalsToPascals(double hpa) {
    return hpa * 100.0;
}

// A reading's quantity, present only while the instrument is up and reports it.
using Quantity = std::optional<double> LiveReading::*;

void AppendQuantity(std::string& out, const Family& family,
                    std::span<const InstrumentSnapshot> instruments,
                    const std::vector<std::string>& labels, Quantity quantity,
                    double (*toBase)(double)) {
    AppendFamily(out, family, instruments, labels,
                 [&](std::string& o, const InstrumentSnapshot& s, const std::string& l) {
                     if (!s.up || !s.last)
                         return;
                     if (const auto& v = (*s.last).*quantity)
                         AppendSample(o, family.name, l, "", toBase(*v), true);
                 });
}

} // namespace

std::string EscapeLabelValue(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            out += '?';
        else
            out += c;
    }
    return out;
}

std::string MetricsText(std::span<const InstrumentSnapshot> instruments) {
    std::vector<std::string> labels;
    labels.reserve(instruments.size());
    for (const InstrumentSnapshot& s : instruments)
        labels.push_back(LabelsOf(s));

    std::string out;
    out.reserve(256 + instruments.size() * 1200);
    AppendFamily(out,
                 {"velmora_up", "gauge",
                  "1 while the instrument is attached and its last poll succeeded, 0 otherwise."},
                 instruments, labels,
                 [](std::string& o, const InstrumentSnapshot& s, const std::string& l) {
                     AppendSample(o, "velmora_up", l, "", s.up ? 1 : 0);
                 });
    AppendQuantity(out,
                   {"velmora_temperature_celsius", "gauge", "Air temperature in degrees Celsius."},
                   instruments, labels, &LiveReading::temperature, Same);
    AppendQuantity(
        out,
        {"velmora_relative_humidity_ratio", "gauge", "Relative humidity as a ratio from 0 to 1."},
        instruments, labels, &LiveReading::humidity, PercentToRatio);
    AppendQuantity(out, {"velmora_dew_point_celsius", "gauge", "Dew point in degrees Celsius."},
                   instruments, labels, &LiveReading::dewPoint, Same);
    AppendQuantity(out, {"velmora_air_pressure_pascals", "gauge", "Air pressure in pascals."},
                   instruments, labels, &LiveReading::pressure, HectopascalsToPascals);
    AppendQuantity(out, {"velmora_co2_ppm", "gauge", "Carbon dioxide in parts per million."},
                   instruments, labels, &LiveReading::co2, Same);
    AppendFamily(
        out, {"velmora_stored_records", "gauge", "Records stored in the instrument's memory."},
        instruments, labels, [](std::string& o, const InstrumentSnapshot& s, const std::string& l) {
            if (s.up && s.last)
                AppendSample(o, "velmora_stored_records", l, "", s.last->records);
        });
    AppendFamily(
        out,
        {"velmora_alarm", "gauge",
         "1 while the reading is at or beyond the instrument's limit, 0 otherwise."},
        instruments, labels, [](std::string& o, const InstrumentSnapshot& s, const std::string& l) {
            if (!s.up || !s.last)
                return;
            const LiveReading& r = *s.last;
            const AlarmFlags& a = s.alarms;
            if (r.temperature) {
                AppendSample(o, "velmora_alarm", l, ",quantity=\"temperature\",limit=\"low\"",
                             a.temperatureLow);
                AppendSample(o, "velmora_alarm", l, ",quantity=\"temperature\",limit=\"high\"",
                             a.temperatureHigh);
            }
            if (r.humidity) {
                AppendSample(o, "velmora_alarm", l, ",quantity=\"humidity\",limit=\"low\"",
                             a.humidityLow);
                AppendSample(o, "velmora_alarm", l, ",quantity=\"humidity\",limit=\"high\"",
                             a.humidityHigh);
            }
            if (r.co2)
                AppendSample(o, "velmora_alarm", l, ",quantity=\"co2\",limit=\"high\"", a.co2High);
        });
    AppendFamily(out,
                 {"velmora_last_reading_timestamp_seconds", "gauge",
                  "Time of the instrument's last good reading, in seconds since 1970 (UTC)."},
                 instruments, labels,
                 [](std::string& o, const InstrumentSnapshot& s, const std::string& l) {
                     if (s.last)
                         AppendSample(o, "velmora_last_reading_timestamp_seconds", l, "",
                                      static_cast<double>(s.last->time));
                 });
    AppendFamily(
        out,
        {"velmora_poll_errors_total", "counter",
         "Polls of the instrument that failed since the monitor started."},
        instruments, labels, [](std::string& o, const InstrumentSnapshot& s, const std::string& l) {
            AppendSample(o, "velmora_poll_errors_total", l, "", static_cast<double>(s.pollErrors));
        });
    return out;
}

} // namespace velmora::monitor
