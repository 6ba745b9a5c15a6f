#include "status_json.h"

#include "model/reading_text.h"

#include <utility>

namespace velmora::cli {

Json StatusJson(const StatusBlock& status, int kind) {
    ReadingText r;
    FormatReading(status, kind, r);
    Json json = Json::object();
    json["kind"] = kind;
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
    Json textJson = Json::object();
    for (const auto& [name, text] : texts)
        textJson[name] = *text;
    json["texts"] = std::move(textJson);
    const std::pair<const char*, int> alarms[] = {
        {"tempLow", r.tempLowAlarm},   {"tempHigh", r.tempHighAlarm}, {"humiLow", r.humiLowAlarm},
        {"humiHigh", r.humiHighAlarm}, {"co2", r.co2Alarm},
    };
    Json alarmJson = Json::object();
    for (const auto& [name, value] : alarms)
        alarmJson[name] = value != 0;
    json["alarms"] = std::move(alarmJson);
    json["clockSeconds"] = status.clock();
    json["storedRecords"] = status.records();
    json["holdsParams"] = status.holdsParams();
    json["holdsRecording"] = status.holdsRecording();
    json["sampling"] = status.sampling();
    json["unitByte"] = status.unitByte();
    return json;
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
