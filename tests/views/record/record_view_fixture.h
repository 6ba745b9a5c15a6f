#pragma once
// A Record view with its frame state, and small recordings to load into it.
#include "data_view.h"
#include "trend_wave.h"

#include "model/record_buffer.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velmora::testing {

// 2026-12-14 12:00:00 UTC, the recordings' start.
constexpr uint32_t kStart = 1797249600;
constexpr uint8_t kIntervalSeconds = 10;

// A recording of the kind: rows as given, one every 10 seconds from kStart, alarm limits that
// keep the scales readable.
inline RecordSet MakeRecording(int kind, const std::vector<SampleRow>& rows,
                               uint8_t unitFlags = 0) {
    RecordSet set;
    set.kind = kind;
    set.rows = rows;
    ParamBlock p;
    p.setU32(param_offset::startTime, kStart);
    p.setU8(param_offset::recordInterval, kIntervalSeconds);
    p.setU8(param_offset::unitFlags, unitFlags);
    p.setU16(param_offset::tempLowLimit, 400);  // 0 C
    p.setU16(param_offset::tempHighLimit, 800); // 40 C
    p.setU16(param_offset::humiLowLimit, 100);
    p.setU16(param_offset::humiHighLimit, 900);
    p.setU16(param_offset::co2Limit, 1500);
    p.setTestRecords(static_cast<uint16_t>(rows.size()));
    std::copy(p.bytes.begin(), p.bytes.end(), set.header.begin() + kHeaderParamsOffset);
    return set;
}

// Kind 8 rows: temperature, humidity, pressure and CO2 of each row.
struct Kind8Row {
    float temperature;
    float humidity;
    float pressure;
    float co2;
};
inline RecordSet Kind8Recording(const std::vector<Kind8Row>& values) {
    std::vector<SampleRow> rows;
    for (const Kind8Row& v : values) {
        SampleRow r;
        r.slot[kSlotTemperature] = v.temperature;
        r.slot[kSlotHumidity] = v.humidity;
        r.slot[kSlotPressure] = v.pressure;
        r.slot[kSlotCo2] = v.co2;
        rows.push_back(r);
    }
    return MakeRecording(8, rows);
}

// A kind 6 (noise) recording of n rows whose values rise and fall.
inline RecordSet NoiseRecording(size_t n) {
    std::vector<SampleRow> rows(n);
    for (size_t i = 0; i < n; ++i) {
        rows[i].slot[kSlotNoise] = 40.0f + static_cast<float>(i % 50);
    }
    return MakeRecording(6, rows);
}

// The view shown off-screen at a fixed size, its frame state marked loaded as the frame
// does before it hands a recording over.
class RecordViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        CDataView::SetWarningSink([this](const QString& text) { warnings.push_back(text); });
        view = std::make_unique<CDataView>(frame, instrument);
        view->resize(1000, 700);
        view->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        view.reset();
        CDataView::SetWarningSink(nullptr);
    }
    // Loads a recording as the frame does: the set belongs to the frame state.
    void Load(RecordSet set) {
        frame.recordSet = std::move(set);
        frame.recordLoaded = true;
        view->LoadRecording(frame.recordSet);
    }
    template <typename T> T* Ctl(int id) { return qobject_cast<T*>(view->Control(id)); }
    trend::CTrendWave& Chart() { return *view->Chart(); }

    FrameState frame;
    InstrumentState instrument;
    std::unique_ptr<CDataView> view;
    std::vector<QString> warnings;
};

} // namespace velmora::testing
