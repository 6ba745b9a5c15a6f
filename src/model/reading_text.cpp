/*
 * Converts a status block into the texts and alarm flags of the live readout. Clock, record count,
 * temperature and status code are filled for every kind; the channel mask and the kind then decide
 * which further groups are added, and the rest stay empty or 0. LimitTexts serves temperature,
 * humidity and noise alike, while CO2 has its own comparison. Cutting to capacity comes last, so
 * it covers whatever was filled.
 */
#include "reading_text.h"

#include "device_kind.h"
#include "text_util.h"
#include "value_format.h"
#include "wall_clock.h"

namespace velmora {

namespace {

// The "%d" texts of a low and a high limit (each plus 0.5, truncated) and their alarm flags
// against the current value; a value equal to a truncated limit is in alarm.
void LimitTexts(double lowLimit, double highLimit, double current, std::string& lowText,
                std::string& highText, int& lowAlarm, int& highAlarm) {
    const int low = TruncRound(lowLimit);
    const int high = TruncRound(highLimit);
    lowText = FormatText("%d", low);
    highText = FormatText("%d", high);
    // The rounded limit is compared with the unrounded reading. A high limit of 30.6 becomes 31,
    // so 30.8 raises no alarm but 31.0 does.
    lowAlarm = low >= current ? 1 : 0;
    highAlarm = high <= current ? 1 : 0;
}

} // namespace

void FormatReading(const StatusBlock& s, int kind, ReadingText& r) {
    r = ReadingText{};
    const uint8_t mask = ChannelMask(kind);
    const uint8_t unit = s.unitByte();
    const bool fahrenheit = IsFahrenheit(unit);

    r.clockText = FormatInstrumentTime(s.clock(), kind);
    r.recordsText = FormatText("%d", s.records());
    const float temperature = DecodeTemperature(s.temperature(), fahrenheit);
    r.temperatureText = FormatText("%.1f", static_cast<double>(temperature));
    LimitTexts(DecodeTemperature(s.tempLowLimit(), fahrenheit),
               DecodeTemperature(s.tempHighLimit(), fahrenheit), temperature, r.tempLowText,
               r.tempHighText, r.tempLowAlarm, r.tempHighAlarm);
    r.unitByte = unit;
    r.statusCodeText = FormatText("%d", s.statusCode());

    if ((mask & kChanHumidity) != 0) {
        const double humidity = s.humidity() / 10.0;
        r.humidityText = FormatText("%.1f", humidity);
        LimitTexts(s.humiLowLimit() / 10.0, s.humiHighLimit() / 10.0, humidity, r.humiLowText,
                   r.humiHighText, r.humiLowAlarm, r.humiHighAlarm);
    }
    // Mask 0x3F enters as well because the differential pressure needs the same unit code and
    // decimals.
    if ((mask & kChanPressure) != 0 || mask == 0x3F) {
        const int code = PressureUnit(kind, PressureIndex(unit)).code;
        const int decimals = PressureDecimals(code);
        if ((mask & kChanPressure) != 0)
            r.pressureText =
                FormatFixed(decimals, ConvertPressure(code, static_cast<float>(s.pressure())));
        if (mask == 0x3F) {
            // The raw field is read as signed hundredths here: 0xFF38 is -200 and gives -2.0
            // before the unit conversion.
            const float diff = static_cast<float>(static_cast<int16_t>(s.pressure())) / 100.0f;
            r.diffPressureText = FormatFixed(decimals, ConvertPressure(code, diff));
        }
    }
    if (kind == 5)
        r.noiseText = FormatText("%.1f", s.kind5Reading() / 10.0);
    if (mask == 0x3F) {
        // For this mask the CO2 limit field carries a signed value. With the top two bits of the
        // unit byte clear it is in thousandths, so 1500 shows as "1.500"; otherwise it shows as
        // "1500".
        const int16_t value = static_cast<int16_t>(s.co2Limit());
        r.kind5ValueText = (unit & 0xC0) == 0 ? FormatText("%.3f", value / 1000.0)
                                              : FormatText("%.0f", static_cast<double>(value));
    }
    if ((mask & kChanCo2) != 0) {
        r.co2Text = FormatText("%d", s.co2());
        r.co2LimitText = FormatText("%d", s.co2Limit());
        // A reading equal to the limit is not an alarm, unlike with the limits handled by
        // LimitTexts.
        r.co2Alarm = s.co2Limit() < s.co2() ? 1 : 0;
    }
    if (kind == 6) {
        // Kind 6 delivers noise in tenths through the temperature fields. The width of 5 pads
        // short values, so 654 gives " 65.4".
        const double noise = s.temperature() / 10.0;
        r.noiseText = FormatText("%5.1f", noise);
        LimitTexts(s.tempLowLimit() / 10.0, s.tempHighLimit() / 10.0, noise, r.noiseLowText,
                   r.noiseHighText, r.noiseLowAlarm, r.noiseHighAlarm);
        r.kind6Byte14 = s.u8(14);
        r.kind6Byte15 = s.u8(15);
    }

    // The record count is recognised by its address, as it alone has a smaller capacity: six
    // characters against ten.
    for (std::string* t : {&r.recordsText, &r.temperatureText, &r.humidityText, &r.pressureText,
                           &r.diffPressureText, &r.noiseText, &r.kind5ValueText, &r.co2Text,
                           &r.tempLowText, &r.tempHighText, &r.humiLowText, &r.humiHighText,
                           &r.co2LimitText, &r.noiseLowText, &r.noiseHighText, &r.statusCodeText})
        CutToChars(*t, (t == &r.recordsText ? kReadingRecordsCapacity : kReadingTextCapacity) - 1);
    CutToChars(r.clockText, kReadingClockCapacity - 1);
}

} // namespace velmora
