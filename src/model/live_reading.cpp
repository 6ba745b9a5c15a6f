#include "live_reading.h"

#include "device_kind.h"
#include "value_format.h"

#include <cmath>

namespace velmora {

LiveReading LiveReadingFromStatus(const StatusBlock& s, int kind, int64_t receivedAt) {
    LiveReading r;
    r.time = receivedAt;
    r.records = s.records();
    r.statusCode = s.statusCode();
    if (r.statusCode != 0)
        return r;

    const uint8_t mask = ChannelMask(kind);
    if ((mask & kChanTemperature) != 0)
        // Whole tenths above -40 °C, divided once: 642 is 24.2, where the readout's
        // single-precision decode gives 24.199997.
        r.temperature = (static_cast<int>(s.temperature()) - 400) / 10.0;
    if ((mask & kChanHumidity) != 0)
        r.humidity = s.humidity() / 10.0;
    if (r.temperature && r.humidity) {
        const float dew =
            DewPoint(static_cast<float>(*r.humidity), static_cast<float>(*r.temperature));
        if (std::isfinite(dew))
            r.dewPoint = static_cast<double>(dew);
    }
    if ((mask & kChanPressure) != 0)
        r.pressure = static_cast<double>(s.pressure());
    if ((mask & kChanCo2) != 0)
        r.co2 = static_cast<double>(s.co2());
    return r;
}

} // namespace velmora
