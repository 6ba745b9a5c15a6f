#include "model/record_set.h"

#include "recording_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

using testing::PatternRecording;
using testing::PutKind8;
using testing::PutTh3;

std::unique_ptr<RecordBuffer> Kind8(size_t count) {
    auto raw = PatternRecording(8, count);
    for (size_t i = 0; i < count; ++i)
        PutKind8(*raw, i, 20.0 + static_cast<double>(i), 40.0, static_cast<uint16_t>(500 + i),
                 static_cast<uint16_t>(1000 + i));
    return raw;
}

TEST(DecodeRecording, Th3Example) {
    auto raw = PatternRecording(1, 1);
    raw->bytes[96] = 0x2C;
    raw->bytes[97] = 0x58;
    raw->bytes[98] = 0x12;
    RecordSet set;
    DecodeRecording(*raw, set, 1);
    ASSERT_EQ(set.rowCount(), 1u);
    EXPECT_FLOAT_EQ(set.rows[0].slot[kSlotTemperature], 15.6f);
    EXPECT_FLOAT_EQ(set.rows[0].slot[kSlotHumidity], 34.4f);
}

TEST(DecodeRecording, LayoutsOfEveryKind) {
    // One sample per kind, with the bytes of its layout, and the slots it must fill.
    auto raw = MakeRecordBuffer();
    RecordSet set;
    auto decode = [&](int kind, std::vector<uint8_t> sample) {
        ParamBlock p;
        p.setTestRecords(1);
        raw->setParams(p);
        std::copy(sample.begin(), sample.end(), raw->bytes.begin() + 96);
        raw->length = 96 + sample.size();
        set.rows.clear();
        DecodeRecording(*raw, set, kind);
        EXPECT_EQ(set.rowCount(), 1u) << kind;
        return set.rowCount() == 1 ? set.rows[0] : SampleRow{};
    };
    const SampleRow k3 = decode(3, {0xBA, 0x02}); // 698 -> 29.8 C
    EXPECT_FLOAT_EQ(k3.slot[0], 29.8f);
    const SampleRow k4 = decode(4, {0x2C, 0x58, 0x12, 0x8D, 0x27}); // 10125 -> 1012.5 hPa
    EXPECT_FLOAT_EQ(k4.slot[2], 1012.5f);
    const SampleRow k6 = decode(6, {0x8F, 0x02}); // 655 -> 65.5 dB
    EXPECT_FLOAT_EQ(k6.slot[kSlotNoise], 65.5f);
    EXPECT_EQ(k6.slot[kSlotTemperature], 0.0f); // slot 4 only
    const SampleRow k7 = decode(7, {0x2C, 0x58, 0x12, 0xB0, 0x04});
    EXPECT_FLOAT_EQ(k7.slot[kSlotCo2], 1200.0f);
    EXPECT_FLOAT_EQ(k7.slot[kSlotTemperature], 15.6f);
    const SampleRow k8 = decode(8, {0x2C, 0x58, 0x12, 0xB0, 0x04, 0xF5, 0x03});
    EXPECT_FLOAT_EQ(k8.slot[kSlotCo2], 1200.0f);
    EXPECT_FLOAT_EQ(k8.slot[kSlotPressure], 1013.0f);
    EXPECT_FLOAT_EQ(k8.slot[kSlotHumidity], 34.4f);
}

TEST(DecodeRecording, Kind5FlowFromTheHeaderParameters) {
    auto raw = MakeRecordBuffer();
    ParamBlock p;
    p.setTestRecords(1);
    p.setU16(param_offset::flowParam1, 2000);     // p1 = 2
    p.setU16(param_offset::flowParam2Low, 5000);  // p2 = 0.5
    p.setU16(param_offset::flowParam3Low, 10000); // p3 = 10
    raw->setParams(p);
    const uint8_t sample[] = {0x2C, 0x58, 0x12, 0xF5, 0x03, 0x96, 0x00, 0x7B, 0x00};
    std::copy(std::begin(sample), std::end(sample), raw->bytes.begin() + 96);
    raw->length = 96 + 9;
    RecordSet set;
    DecodeRecording(*raw, set, 5);
    ASSERT_EQ(set.rowCount(), 1u);
    const auto& s = set.rows[0].slot;
    EXPECT_FLOAT_EQ(s[kSlotPressure], 1013.0f);
    EXPECT_FLOAT_EQ(s[kSlotDiffPressure], 1.5f);
    EXPECT_FLOAT_EQ(s[kSlotNoise], 12.3f);
    EXPECT_FLOAT_EQ(s[kSlotFlow], 10.0f - 2.0f * 1.5f * 1.5f - 0.5f * 1.5f);
}

TEST(DecodeRecording, Kind8RepairTakesTheNearestGoodRow) {
    auto raw = Kind8(6);
    for (size_t i : {0u, 1u, 2u})
        PutKind8(*raw, i, 120.0, 99.0, 9, 9); // implausible temperature
    PutKind8(*raw, 4, 25.0, 50.0, 700, 3000); // pressure 3000 is not below 3000
    RecordSet set;
    DecodeRecording(*raw, set, 8);
    ASSERT_EQ(set.rowCount(), 6u);
    for (size_t i : {0u, 1u, 2u}) {
        EXPECT_FLOAT_EQ(set.rows[i].slot[kSlotTemperature], 23.0f) << i;
        EXPECT_FLOAT_EQ(set.rows[i].slot[kSlotCo2], 503.0f) << i;
        EXPECT_FLOAT_EQ(set.rows[i].slot[kSlotPressure], 1003.0f) << i;
    }
    EXPECT_FLOAT_EQ(set.rows[4].slot[kSlotTemperature], 23.0f);
    EXPECT_FLOAT_EQ(set.rows[4].slot[kSlotPressure], 1003.0f);
    EXPECT_FLOAT_EQ(set.rows[5].slot[kSlotTemperature], 25.0f);
}

// The head of a recording is what the whole decode gives for those rows, also where kind 8's
// first rows are repaired from a good row beyond the head; the header keeps the whole count.
TEST(DecodeRecording, HeadRowsEqualTheWholeDecode) {
    auto kind8 = Kind8(40);
    for (size_t i = 0; i < 10; ++i)
        PutKind8(*kind8, i, 120.0, 99.0, 9, 9); // bad up to row 9, repaired from row 10
    auto kind3 = PatternRecording(3, 40);
    for (const auto& [raw, kind] : {std::pair{kind8.get(), 8}, std::pair{kind3.get(), 3}}) {
        RecordSet whole;
        DecodeRecording(*raw, whole, kind);
        for (size_t rows : {size_t{0}, size_t{1}, size_t{3}, size_t{40}, size_t{1000}}) {
            RecordSet head;
            DecodeRecordingHead(*raw, head, kind, rows);
            EXPECT_EQ(head.params().testRecords(), 40u) << kind << "/" << rows;
            EXPECT_EQ(RecordingRowCount(*raw, kind), 40u);
            ASSERT_GE(head.rowCount(), std::min<size_t>(rows, 40)) << kind << "/" << rows;
            for (size_t i = 0; i < head.rowCount(); ++i)
                EXPECT_EQ(head.rows[i].slot, whole.rows[i].slot) << kind << "/" << rows << "/" << i;
        }
    }
}

TEST(DecodeRecording, Kind8RepairBoundariesAndNonNumbers) {
    std::vector<SampleRow> rows(4);
    rows[0].slot = {20, 40, 2999.9f, 0, 0, 0, 500};
    rows[1].slot = {std::numeric_limits<float>::quiet_NaN(), 41, 1000, 7, 8, 9, 600};
    rows[2].slot = {99.9f, 42, 1000, 0, 0, 0, 700};
    rows[3].slot = {100.0f, 43, 1000, 1, 2, 3, 800};
    RepairKind8Rows(rows);
    EXPECT_FLOAT_EQ(rows[0].slot[kSlotPressure], 2999.9f);  // good, unchanged
    EXPECT_FLOAT_EQ(rows[1].slot[kSlotTemperature], 20.0f); // NaN is not good
    EXPECT_FLOAT_EQ(rows[1].slot[kSlotCo2], 500.0f);
    EXPECT_FLOAT_EQ(rows[1].slot[kSlotDiffPressure], 7.0f); // slots 3 to 5 never copied
    EXPECT_FLOAT_EQ(rows[1].slot[kSlotFlow], 9.0f);
    EXPECT_FLOAT_EQ(rows[3].slot[kSlotTemperature], 99.9f);
    EXPECT_FLOAT_EQ(rows[3].slot[kSlotHumidity], 42.0f);
    EXPECT_FLOAT_EQ(rows[3].slot[kSlotDiffPressure], 1.0f);

    std::vector<SampleRow> allBad(3);
    for (auto& r : allBad)
        r.slot = {150, 1, 2, 3, 4, 5, 6};
    const auto before = allBad;
    RepairKind8Rows(allBad);
    for (size_t i = 0; i < allBad.size(); ++i)
        EXPECT_EQ(allBad[i].slot, before[i].slot);
}

TEST(DecodeRecording, NoSamplesStillCopiesHeaderAndKind) {
    auto raw = PatternRecording(8, 0);
    RecordSet set;
    set.rows.resize(5);
    DecodeRecording(*raw, set, 8);
    EXPECT_EQ(set.rowCount(), 0u);
    EXPECT_EQ(set.kind, 8);
    EXPECT_EQ(set.params().startTime(), 1000000u);
}

TEST(DecodeRecording, CountIsLimitedToSamplesPresentAndTableSize) {
    // The header claims 500 samples, but only 10 arrived.
    auto shortRaw = PatternRecording(8, 10, 500);
    RecordSet set;
    DecodeRecording(*shortRaw, set, 8);
    EXPECT_EQ(set.rowCount(), 10u);
    EXPECT_EQ(set.params().testRecords(), 10);

    // Two-byte samples fill the buffer with more samples than the table holds.
    const size_t fits = (kRecordBufferSize - kRecordHeaderSize) / 2;
    auto full = PatternRecording(3, fits, 65000);
    DecodeRecording(*full, set, 3);
    EXPECT_EQ(set.rowCount(), kMaxRecordRows);
    EXPECT_EQ(set.params().testRecords(), kMaxRecordRows);
}

TEST(RowTime, IntervalUnits) {
    ParamBlock p;
    p.setU32(param_offset::startTime, 1000);
    p.setU8(param_offset::recordInterval, 5);
    const std::pair<uint8_t, int64_t> units[] = {{0, 5}, {1, 300}, {2, 18000}, {5, 5}};
    for (auto [unit, seconds] : units) {
        p.setU8(param_offset::intervalUnit, unit);
        EXPECT_EQ(RecordIntervalSeconds(p), seconds);
        EXPECT_EQ(RowInstrumentTime(p, 3), 1000 + 3 * seconds);
        EXPECT_EQ(RowCalendarTime(p, 3, 2), 1000 + 3 * seconds); // calendar-clock kind
    }
}

} // namespace
} // namespace velmora
