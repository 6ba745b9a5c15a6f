#pragma once
// Builds raw recordings for the decoder and record-file tests.
#include "model/byte_order.h"
#include "model/device_kind.h"
#include "model/record_buffer.h"

#include <memory>
#include <vector>

namespace velmora::testing {

inline void PutTh3(uint8_t* p, uint16_t tempRaw, uint16_t humiRaw) {
    p[0] = static_cast<uint8_t>(tempRaw & 0xFF);
    p[1] = static_cast<uint8_t>(humiRaw & 0xFF);
    p[2] = static_cast<uint8_t>(((humiRaw >> 8) << 4) | ((tempRaw >> 8) & 0x0F));
}

// A raw recording of the kind with `count` samples whose bytes follow a simple pattern,
// header count `claimed` (defaults to count).
inline std::unique_ptr<RecordBuffer> PatternRecording(int kind, size_t count, int claimed = -1) {
    auto raw = MakeRecordBuffer();
    const size_t bps = static_cast<size_t>(BytesPerSample(kind));
    ParamBlock p;
    p.setU32(param_offset::startTime, 1000000);
    p.setU8(param_offset::recordInterval, 30);
    p.setTestRecords(static_cast<uint16_t>(claimed < 0 ? count : static_cast<size_t>(claimed)));
    raw->setCaptureTime(1765000000);
    raw->setParams(p);
    for (size_t i = 0; i < count * bps; ++i)
        raw->bytes[kRecordHeaderSize + i] = static_cast<uint8_t>((i * 7 + i / 251) & 0xFF);
    raw->length = kRecordHeaderSize + count * bps;
    return raw;
}

// A kind 8 sample: temperature and humidity encoded, CO2 and pressure as given.
inline void PutKind8(RecordBuffer& raw, size_t i, double celsius, double humidity, uint16_t co2,
                     uint16_t pressure) {
    uint8_t* p = &raw.bytes[kRecordHeaderSize + i * 7];
    PutTh3(p, static_cast<uint16_t>((celsius + 40.0) * 10.0 + 0.5),
           static_cast<uint16_t>(humidity * 10.0 + 0.5));
    StoreLe16(p + 3, co2);
    StoreLe16(p + 5, pressure);
}

} // namespace velmora::testing
