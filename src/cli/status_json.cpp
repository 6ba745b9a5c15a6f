#include "status_json.h"

#include "json_writer.h"

#include "model/reading_text.h"

#include <utility>

namespace velmora::cli {

std::string StatusJson(const StatusBlock& status, int kind) {
    ReadingText r;
    FormatReading(status, kind, r);
    JsonWriter json;
    json.BeginObject();
    json.Key("kind");
    json.Int(kind);
    const std::pair<const char*, const std::string*> texts[] = {
        {"clock", &r.clockText},
        {"records", &r.recordsText},
        {"temperature", &r.temperatureText},
        {"humidity", &r.humidityText},
        {"pressure", &r.pressureText},
        {"co2", &r.co2Text},
        {"tempLow", &r.tempLowText},
        {"tempHigh", &r.tempHighText},
        {"humiLow", &r.humiLowText},
        {"humiHigh", &r.humiHighText},
        {"co2Limit", &r.co2LimitText},
        {"statusCode", &r.statusCodeText},
    };
    json.Key("texts");
    json.BeginObject();
    for (const auto& [name, text] : texts) {
        json.Key(name);
        json.String(*text);
    }
    json.EndObject();
    json.Key("alarms");
    json.BeginObject();
    const std::pair<const char*, int> alarms[] = {
        {"tempLow", r.tempLowAlarm},   {"tempHigh", r.tempHighAlarm}, {"humiLow", r.humiLowAlarm},
        {"humiHigh", r.humiHighAlarm}, {"co2", r.co2Alarm},
    };
    for (const auto& [name, value] : alarms) {
        json.Key(name);
        json.Bool(value != 0);
    }
    json.EndObject();
    json.Key("clockSeconds");
    json.Int(status.clock());
    json.Key("storedRecords");
    json.Int(status.records());
    json.Key("holdsParams");
    json.Bool(status.holdsParams());
    json.Key("holdsRecording");
    json.Bool(status.holdsRecording());
    json.Key("sampling");
    json.Bool(status.sampling());
    json.Key("unitByte");
    json.Int(status.unitByte());
    json.EndObject();
    return json.Text();
}

std::string StatusText(const StatusBlock& status, int kind) {
    ReadingText r;
    FormatReading(status, kind, r);
    std::string out;
    auto line = [&](const char* label, const std::string& text) {
        out += label;
        out += text;
        out += "\n";
    };
    line("Clock:        ", r.clockText);
    line("Records:      ", r.recordsText);
    line("Temperature:  ", r.temperatureText);
    line("Humidity:     ", r.humidityText);
    line("Pressure:     ", r.pressureText);
    line("CO2:          ", r.co2Text);
    line("Temp limits:  ", r.tempLowText + " .. " + r.tempHighText);
    line("Humi limits:  ", r.humiLowText + " .. " + r.humiHighText);
    line("CO2 limit:    ", r.co2LimitText);
    line("Sampling:     ", status.sampling() ? "yes" : "no");
    line("Recording:    ", status.holdsRecording() ? "stored" : "none");
    if (status.statusCode() != 0)
        line("Status code:  ", r.statusCodeText);
    return out;
}

} // namespace velmora::cli
