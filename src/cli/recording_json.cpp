#include "recording_json.h"

#include "model/device_kind.h"
#include "model/param_text.h"
#include "model/text_util.h"

namespace velmora::cli {

void WriteParamsJson(JsonWriter& json, const ParamBlock& p) {
    ParamText texts;
    FormatParams(&p, 0, texts);
    json.BeginObject();
    json.Key("address");
    json.String(std::to_string(p.address()));
    json.Key("serialNumber");
    json.String(texts[kRowSerialNumber]);
    json.Key("testName");
    json.String(texts[kRowTestName]);
    json.Key("calibration");
    json.BeginArray();
    for (size_t i = 0; i < kCalibrationWords; ++i)
        json.Int(p.calibration(i));
    json.EndArray();
    const std::pair<const char*, int64_t> fields[] = {
        {"timeAuxWord", p.timeAuxWord()},
        {"totalRecords", p.totalRecords()},
        {"recordInterval", p.recordInterval()},
        {"intervalUnit", p.intervalUnit()},
        {"workLed", p.workLed()},
        {"unitFlags", p.unitFlags()},
        {"tempLowLimit", p.tempLowLimit()},
        {"tempHighLimit", p.tempHighLimit()},
        {"humiLowLimit", p.humiLowLimit()},
        {"humiHighLimit", p.humiHighLimit()},
        {"alarmMode", p.alarmMode()},
        {"settingTime", p.settingTime()},
        {"startMode", p.startMode()},
        {"startTime", p.startTime()},
        {"testRecords", p.testRecords()},
        {"alarmLowSeen", p.alarmLowSeen()},
        {"alarmHighSeen", p.alarmHighSeen()},
        {"co2Limit", p.co2Limit()},
        {"alarmLowBits", p.alarmLowBits()},
        {"alarmHighBits", p.alarmHighBits()},
        {"flowParam1", p.flowParam1()},
        {"flowParam2Low", p.flowParam2Low()},
        {"flowParam3Low", p.flowParam3Low()},
        {"flowParamHigh", p.flowParamHigh()},
    };
    for (const auto& [name, value] : fields) {
        json.Key(name);
        json.Int(value);
    }
    json.EndObject();
}

void WriteParamRowsJson(JsonWriter& json, const ParamBlock& params, int kind) {
    ParamText texts;
    FormatParams(&params, kind, texts);
    json.BeginArray();
    for (int row : ParamRowsForKind(kind)) {
        json.BeginArray();
        json.String(ParamLabel(static_cast<size_t>(row)));
        json.String(texts[static_cast<size_t>(row)]);
        json.EndArray();
    }
    json.EndArray();
}

std::string RecordingJson(const RecordSet& set, uint32_t captureTime) {
    const ParamBlock params = set.params();
    const uint8_t mask = ChannelMask(set.kind);
    JsonWriter json;
    json.BeginObject();
    json.Key("kind");
    json.Int(set.kind);
    json.Key("captureTime");
    json.Int(captureTime);
    json.Key("params");
    WriteParamsJson(json, params);
    json.Key("paramRows");
    WriteParamRowsJson(json, params, set.kind);
    json.Key("samples");
    json.BeginArray();
    for (size_t i = 0; i < set.rowCount(); ++i) {
        json.BeginObject();
        json.Key("t");
        json.Int(RowCalendarTime(params, i, set.kind));
        json.Key("v");
        json.BeginArray();
        for (size_t s = 0; s < kSampleSlots; ++s) {
            if ((mask >> s) & 1u)
                json.Float(set.rows[i].slot[s]);
            else
                json.Null();
        }
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    return json.Text();
}

} // namespace velmora::cli
