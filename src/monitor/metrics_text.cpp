#include "monitor/metrics_text.h"

#include "monitor/metrics_series.h"

#include "link/instrument_link.h"
#include "model/text_util.h"
#include "report/metric_names.h"

#include <charconv>
#include <functional>
#include <optional>
#include <string_view>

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
    std::string_view name;
    std::string_view type;
    std::string_view help;
};

// The labels of one series: {serial="..."}, and its port where another attached instrument
// has the same serial number; without the closing brace.
std::string LabelsOf(const InstrumentSeries& series) {
    std::string labels = "{serial=\"" + EscapeLabelValue(series.shown->id.serial) + "\"";
    if (series.withPort)
        labels += ",port=\"" + EscapeLabelValue(series.shown->id.port) + "\"";
    return labels;
}

using EachSeries = std::function<void(std::string&, const InstrumentSeries&, const std::string&)>;

// Writes a family's HELP and TYPE lines and then the samples `each` adds; the family is left
// out when no instrument has a sample of it.
void AppendFamily(std::string& out, const Family& family,
                  const std::vector<InstrumentSeries>& series,
                  const std::vector<std::string>& labels, const EachSeries& each) {
    std::string samples;
    for (size_t i = 0; i < series.size(); ++i)
        each(samples, series[i], labels[i]);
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

void AppendSample(std::string& out, std::string_view name, const std::string& labels,
                  std::string_view extraLabels, double value, bool measured = false) {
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

// A reading's quantity, present only while the instrument is up and reports it.
using Quantity = std::optional<double> LiveReading::*;

// A measured quantity's family, named as the exports name it, its values in the metric's base
// unit; a value that is not finite is left out, never shown as 0.
void AppendQuantity(std::string& out, report::MetricQuantity metric,
                    const std::vector<InstrumentSeries>& series,
                    const std::vector<std::string>& labels, Quantity quantity) {
    const report::MetricName& name = report::MetricNameOf(metric);
    AppendFamily(out, {name.name, "gauge", name.help}, series, labels,
                 [&](std::string& o, const InstrumentSeries& x, const std::string& l) {
                     const InstrumentSnapshot& s = *x.shown;
                     if (!s.up || !s.last)
                         return;
                     const auto& v = (*s.last).*quantity;
                     if (!v)
                         return;
                     if (const auto base = report::ToMetricUnit(metric, *v))
                         AppendSample(o, name.name, l, "", *base, true);
                 });
}

} // namespace

std::string EscapeLabelValue(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (const uint32_t c : DecodeUtf8(value)) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0xFFFD)
            out += '?'; // a control character, or bytes that are not UTF-8
        else
            AppendUtf8(out, c);
    }
    return out;
}

std::string MetricsText(std::span<const InstrumentSnapshot> instruments) {
    const std::vector<InstrumentSeries> series = SeriesOf(instruments);
    std::vector<std::string> labels;
    labels.reserve(series.size());
    for (const InstrumentSeries& x : series)
        labels.push_back(LabelsOf(x));

    std::string out;
    out.reserve(256 + instruments.size() * 1200);
    AppendFamily(out,
                 {"velmora_up", "gauge",
                  "1 while the instrument is attached and its last poll succeeded, 0 otherwise."},
                 series, labels,
                 [](std::string& o, const InstrumentSeries& x, const std::string& l) {
                     const InstrumentSnapshot& s = *x.shown;
                     AppendSample(o, "velmora_up", l, "", s.up ? 1 : 0);
                 });
    AppendQuantity(out, report::MetricQuantity::Temperature, series, labels,
                   &LiveReading::temperature);
    AppendQuantity(out, report::MetricQuantity::Humidity, series, labels, &LiveReading::humidity);
    AppendQuantity(out, report::MetricQuantity::DewPoint, series, labels, &LiveReading::dewPoint);
    AppendQuantity(out, report::MetricQuantity::AirPressure, series, labels,
                   &LiveReading::pressure);
    AppendQuantity(out, report::MetricQuantity::Co2, series, labels, &LiveReading::co2);
    AppendFamily(
        out, {"velmora_stored_records", "gauge", "Records stored in the instrument's memory."},
        series, labels, [](std::string& o, const InstrumentSeries& x, const std::string& l) {
            const InstrumentSnapshot& s = *x.shown;
            if (s.up && s.last)
                AppendSample(o, "velmora_stored_records", l, "", s.last->records);
        });
    AppendFamily(
        out,
        {"velmora_alarm", "gauge",
         "1 while the reading is at or beyond the instrument's limit, 0 otherwise."},
        series, labels, [](std::string& o, const InstrumentSeries& x, const std::string& l) {
            const InstrumentSnapshot& s = *x.shown;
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
                 series, labels,
                 [](std::string& o, const InstrumentSeries& x, const std::string& l) {
                     if (x.lastReadingTime)
                         AppendSample(o, "velmora_last_reading_timestamp_seconds", l, "",
                                      static_cast<double>(*x.lastReadingTime));
                 });
    AppendFamily(
        out,
        {"velmora_poll_errors_total", "counter",
         "Polls of the instrument that failed since the monitor started."},
        series, labels, [](std::string& o, const InstrumentSeries& x, const std::string& l) {
            AppendSample(o, "velmora_poll_errors_total", l, "", static_cast<double>(x.pollErrors));
        });
    AppendFamily(out,
                 {"velmora_instrument_info", "gauge",
                  "Static facts of the instrument: its model, the port it is plugged into and "
                  "its test name; always 1."},
                 series, labels,
                 [](std::string& o, const InstrumentSeries& x, const std::string& l) {
                     const InstrumentIdentity& id = x.shown->id;
                     std::string facts = ",model=\"";
                     facts += kInstrumentNamePrefix;
                     facts += "\"";
                     if (!x.withPort)
                         facts += ",port=\"" + EscapeLabelValue(id.port) + "\"";
                     facts += ",name=\"" + EscapeLabelValue(id.name) + "\"";
                     AppendSample(o, "velmora_instrument_info", l, facts, 1);
                 });
    return out;
}

} // namespace velmora::monitor
