#include "reading_text.h"

#include "device_kind.h"
#include "text_util.h"
#include "value_format.h"
#include "wall_clock.h"

namespace velmora {

void FormatReading(const StatusBlock& s, int kind, ReadingText& r) {
    r = ReadingText{};
    const uint8_t mask = ChannelMask(kind);
    const uint8_t unit = s.unitByte();
    const bool fahrenheit = IsFahrenheit(unit);

    r.clockText = FormatInstrumentTime(s.clock(), kind);
    r.recordsText = FormatText("%d", s.records());
    const float temperature = DecodeTemperature(s.temperature(), fahrenheit);
    r.temperatureText = FormatText("%.1f", static_cast<double>(temperature));
    const int tempLow = TruncRound(DecodeTemperature(s.tempLowLimit(), fahrenheit));
    const int tempHigh = TruncRound(DecodeTemperature(s.tempHighLimit(), fahrenheit));
    r.tempLowText = FormatText("%d", tempLow);
    r.tempHighText = FormatText("%d", tempHigh);
    r.tempLowAlarm = static_cast<float>(tempLow) >= temperature ? 1 : 0;
    r.tempHighAlarm = static_cast<float>(tempHigh) <= temperature ? 1 : 0;
    r.unitByte = unit;
    r.statusCodeText = FormatText("%d", s.statusCode());

    if ((mask & kChanHumidity) != 0) {
        const double humidity = s.humidity() / 10.0;
        r.humidityText = FormatText("%.1f", humidity);
        const int humiLow = TruncRound(s.humiLowLimit() / 10.0);
        const int humiHigh = TruncRound(s.humiHighLimit() / 10.0);
        r.humiLowText = FormatText("%d", humiLow);
        r.humiHighText = FormatText("%d", humiHigh);
        r.humiLowAlarm = humiLow >= humidity ? 1 : 0;
        r.humiHighAlarm = humiHigh <= humidity ? 1 : 0;
    }
    if ((mask & kChanPressure) != 0 || mask == 0x3F) {
        const int code = PressureUnit(kind, PressureIndex(unit)).code;
        const int decimals = PressureDecimals(code);
        if ((mask & kChanPressure) != 0)
            r.pressureText =
                FormatFixed(decimals, ConvertPressure(code, static_cast<float>(s.pressure())));
        if (mask == 0x3F) {
            const float diff = static_cast<float>(static_cast<int16_t>(s.pressure())) / 100.0f;
            r.diffPressureText = FormatFixed(decimals, ConvertPressure(code, diff));
        }
    }
    if (kind == 5)
        r.noiseText = FormatText("%.1f", s.kind5Reading() / 10.0);
    if (mask == 0x3F) {
        const int16_t value = static_cast<int16_t>(s.co2Limit());
        r.kind5ValueText = (unit & 0xC0) == 0 ? FormatText("%.3f", value / 1000.0)
                                              : FormatText("%.0f", static_cast<double>(value));
    }
    if ((mask & kChanCo2) != 0) {
        r.co2Text = FormatText("%d", s.co2());
        r.co2LimitText = FormatText("%d", s.co2Limit());
        r.co2Alarm = s.co2Limit() < s.co2() ? 1 : 0;
    }
    if (kind == 6) {
        const double noise = s.temperature() / 10.0;
        r.noiseText = FormatText("%5.1f", noise);
        const int noiseLow = TruncRound(s.tempLowLimit() / 10.0);
        const int noiseHigh = TruncRound(s.tempHighLimit() / 10.0);
        r.noiseLowText = FormatText("%d", noiseLow);
        r.noiseHighText = FormatText("%d", noiseHigh);
        r.noiseLowAlarm = noiseLow >= noise ? 1 : 0;
        r.noiseHighAlarm = noiseHigh <= noise ? 1 : 0;
        r.kind6Byte14 = s.u8(14);
        r.kind6Byte15 = s.u8(15);
    }

    for (std::string* t : {&r.recordsText, &r.temperatureText, &r.humidityText, &r.pressureText,
                           &r.diffPressureText, &r.noiseText, &r.kind5ValueText, &r.co2Text,
                           &r.tempLowText, &r.tempHighText, &r.humiLowText, &r.humiHighText,
                           &r.co2LimitText, &r.noiseLowText, &r.noiseHighText, &r.statusCodeText})
        CutToChars(*t, (t == &r.recordsText ? kReadingRecordsCapacity : kReadingTextCapacity) - 1);
    CutToChars(r.clockText, kReadingClockCapacity - 1);
}

} // namespace velmora
