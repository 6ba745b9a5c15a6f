#pragma once
// The decoded recording: up to 32768 rows of seven single-precision slots, with the kind the
// rows were decoded with and a copy of the recording's header.
#include "local_zone.h"
#include "param_block.h"
#include "record_buffer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace velmora {

constexpr size_t kMaxRecordRows = 32768;
constexpr size_t kSampleSlots = 7;

// Slots by channel; slot i belongs to bit i of the kind's channel mask.
enum SampleSlot : size_t {
    kSlotTemperature = 0,
    kSlotHumidity = 1,
    kSlotPressure = 2,
    kSlotDiffPressure = 3,
    kSlotNoise = 4,
    kSlotFlow = 5,
    kSlotCo2 = 6,
};

struct SampleRow {
    std::array<float, kSampleSlots> slot{};
};

struct RecordSet {
    std::array<uint8_t, kRecordHeaderSize> header{};
    int kind = 0;
    // Row i decoded from sample i. Its size is the number of valid rows, which the header's
    // testRecords also states once decoding is done.
    std::vector<SampleRow> rows;

    ParamBlock params() const;
    size_t rowCount() const { return rows.size(); }
};

// The interval between rows in seconds: recordInterval x 60 for minutes, x 3600 for hours,
// x 1 for any other unit.
int64_t RecordIntervalSeconds(const ParamBlock& params);
// The time of row i in the kind's clock convention.
int64_t RowInstrumentTime(const ParamBlock& params, size_t row);
// The calendar time of row i, for display.
int64_t RowCalendarTime(const ParamBlock& params, size_t row, int kind);
// The same through a zone read once for all the rows.
int64_t RowCalendarTime(const ParamBlock& params, size_t row, int kind, LocalZone& zone);

// Decodes the raw recording into the set. The count is the header's testRecords, limited to
// the samples present in the raw recording and to the table's 32768 rows; the set's header
// copy then states the count actually decoded. Kind 8 is followed by the repair pass.
void DecodeRecording(const RecordBuffer& raw, RecordSet& set, int kind);
// The rows DecodeRecording decodes.
size_t RecordingRowCount(const RecordBuffer& raw, int kind);
// DecodeRecording of the first `rows` rows only, for a look at the start of a recording: the
// set holds those rows (each as the whole decode gives it), its header the whole count.
void DecodeRecordingHead(const RecordBuffer& raw, RecordSet& set, int kind, size_t rows);

// Kind 8: replaces implausible rows (temperature not below 100, pressure not below 3000) by
// the last good row before them, or the first good row after them when none came before.
void RepairKind8Rows(std::vector<SampleRow>& rows);

} // namespace velmora
