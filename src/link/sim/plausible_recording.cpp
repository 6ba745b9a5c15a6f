#include "plausible_recording.h"

#include "model/byte_order.h"

#include <cmath>
#include <numbers>

namespace velmora::sim {

namespace {

// A small deterministic generator so recordings repeat across runs and platforms.
struct Lcg {
    uint32_t state;
    double Next() { // uniform in [-1, 1)
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 8388608.0 - 1.0;
    }
};

uint16_t Clamp12(double v) {
    const long r = std::lround(v);
    return static_cast<uint16_t>(r < 0 ? 0 : (r > 0x0FFF ? 0x0FFF : r));
}

} // namespace

std::vector<uint8_t> PlausibleKind8Samples(size_t count, uint32_t seed) {
    std::vector<uint8_t> out(count * 7);
    Lcg rng{seed};
    double temp = 22.0, humi = 45.0, press = 1013.0, co2 = 600.0;
    for (size_t i = 0; i < count; ++i) {
        const double day = std::sin(2.0 * std::numbers::pi * static_cast<double>(i) / 1440.0);
        temp += 0.02 * rng.Next() + 0.01 * (22.0 + 2.0 * day - temp);
        humi += 0.10 * rng.Next() + 0.02 * (45.0 - 5.0 * day - humi);
        press += 0.05 * rng.Next() + 0.01 * (1013.0 - press);
        co2 += 4.0 * rng.Next() + 0.05 * (650.0 + 250.0 * day - co2);
        const uint16_t t = Clamp12((temp + 40.0) * 10.0);
        const uint16_t h = Clamp12(humi * 10.0);
        uint8_t* p = &out[i * 7];
        p[0] = static_cast<uint8_t>(t & 0xFF);
        p[1] = static_cast<uint8_t>(h & 0xFF);
        p[2] = static_cast<uint8_t>(((h >> 8) << 4) | (t >> 8));
        StoreLe16(p + 3, static_cast<uint16_t>(std::lround(co2)));
        StoreLe16(p + 5, static_cast<uint16_t>(std::lround(press)));
    }
    return out;
}

ParamBlock PlausibleKind8Params(uint16_t count, uint32_t startTime, uint8_t intervalSeconds,
                                std::string_view serial) {
    ParamBlock p;
    p.setU8(param_offset::address, 1);
    for (size_t i = 0; i < kSerialNumberLength && i < serial.size(); ++i)
        p.setU8(param_offset::serialNumber + i, static_cast<uint8_t>(serial[i]));
    const char name[] = "Office";
    for (size_t i = 0; name[i] != '\0'; ++i)
        p.setU16(param_offset::testName + 2 * i, static_cast<uint16_t>(name[i]));
    for (size_t i = 0; i < kCalibrationWords; ++i)
        p.setCalibration(i, static_cast<uint16_t>(i % 2 == 0 ? 0 : 1000));
    p.setU16(param_offset::totalRecords, 9144);
    p.setU8(param_offset::recordInterval, intervalSeconds);
    p.setU8(param_offset::intervalUnit, 0);
    p.setU8(param_offset::workLed, 10);
    p.setU8(param_offset::unitFlags, 0);
    p.setU16(param_offset::tempLowLimit, (10 + 40) * 10);
    p.setU16(param_offset::tempHighLimit, (30 + 40) * 10);
    p.setU16(param_offset::humiLowLimit, 200);
    p.setU16(param_offset::humiHighLimit, 800);
    p.setU8(param_offset::alarmMode, 1);
    p.setSettingTime(startTime > 600 ? startTime - 600 : 0);
    p.setU8(param_offset::startMode, 1);
    p.setU32(param_offset::startTime, startTime);
    p.setTestRecords(count);
    p.setU16(param_offset::co2Limit, 1000);
    return p;
}

} // namespace velmora::sim
