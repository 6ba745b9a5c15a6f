#include "recording_json.h"

#include "model/device_kind.h"
#include "model/param_text.h"
#include "model/text_util.h"

#include <utility>

namespace velmora::cli {

Json ParamsJson(const ParamBlock& p) {
    ParamText texts;
    FormatParams(&p, 0, texts);
    Json json = Json::object();
    json["address"] = std::to_string(p.address());
    json["serialNumber"] = texts[kRowSerialNumber];
    json["testName"] = texts[kRowTestName];
    Json calibration = Json::array();
    for (size_t i = 0; i < kCalibrationWords; ++i)
        calibration.push_back(p.calibration(i));
    json["calibration"] = std::move(calibration);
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
    for (const auto& [name, value] : fields)
        json[name] = value;
    return json;
}

Json ParamRowsJson(const ParamBlock& params, int kind) {
    ParamText texts;
    FormatParams(&params, kind, texts);
    Json rows = Json::array();
    for (int row : ParamRowsForKind(kind))
        rows.push_back(Json::array(
            {std::string(ParamLabel(static_cast<size_t>(row))), texts[static_cast<size_t>(row)]}));
    return rows;
}

Json RecordingJson(const RecordSet& set, uint32_t captureTime) {
    const ParamBlock params = set.params();
    const uint8_t mask = ChannelMask(set.kind);
    Json json = Json::object();
    json["kind"] = set.kind;
    json["captureTime"] = captureTime;
    json["params"] = ParamsJson(params);
    json["paramRows"] = ParamRowsJson(params, set.kind);
    Json samples = Json::array();
    LocalZone zone; // read once for all the rows
    for (size_t i = 0; i < set.rowCount(); ++i) {
        Json values = Json::array();
        for (size_t s = 0; s < kSampleSlots; ++s) {
            if ((mask >> s) & 1u)
                values.push_back(static_cast<double>(set.rows[i].slot[s]));
            else
                values.push_back(nullptr);
        }
        Json row = Json::object();
        row["t"] = RowCalendarTime(params, i, set.kind, zone);
        row["v"] = std::move(values);
        samples.push_back(std::move(row));
    }
    json["samples"] = std::move(samples);
    return json;
}

} // namespace velmora::cli
