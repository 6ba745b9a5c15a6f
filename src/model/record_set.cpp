/*
 * Turns the raw bytes of a recording into rows of physical values and works out the time of each
 * row. A decode copies the header first, settles the row count, writes that count into the copy
 * and then decodes sample by sample as the kind lays them out. Kind 8 ends with a repair pass over
 * the decoded rows. The time functions need only a parameter block, not decoded rows.
 */
#include "record_set.h"

#include "byte_order.h"
#include "device_kind.h"
#include "wall_clock.h"

#include <algorithm>
#include <optional>

namespace velmora {

namespace {

// Two 12-bit values share three bytes: the low nibble of p[2] extends p[0], the high nibble
// extends p[1]. Bytes 58 21 12 (hex) give 2 * 256 + 88 = 600, so 20.0, and 1 * 256 + 33 = 289, so
// 28.9.
void DecodeTh3(const uint8_t* p, SampleRow& row) {
    const int tempRaw = (p[2] & 0x0F) * 256 + p[0];
    const int humiRaw = (p[2] >> 4) * 256 + p[1];
    row.slot[kSlotTemperature] = static_cast<float>(tempRaw / 10.0 - 40.0);
    row.slot[kSlotHumidity] = static_cast<float>(humiRaw / 10.0);
}

bool IsGoodKind8Row(const SampleRow& row) {
    // A comparison with a non-number is false, so such a row is not good.
    return row.slot[kSlotTemperature] < 100.0f && row.slot[kSlotPressure] < 3000.0f;
}

void CopyKind8Slots(const SampleRow& from, SampleRow& to) {
    // Just the slots that kind 8 decodes; the others keep their zeros.
    for (size_t s : {kSlotTemperature, kSlotHumidity, kSlotPressure, kSlotCo2})
        to.slot[s] = from.slot[s];
}

} // namespace

ParamBlock RecordSet::params() const {
    ParamBlock p;
    std::copy_n(&header[kHeaderParamsOffset], kParamBlockSize, p.bytes.begin());
    return p;
}

int64_t RecordIntervalSeconds(const ParamBlock& params) {
    const int64_t count = params.recordInterval();
    switch (params.intervalUnit()) {
    case 1:
        return count * 60;
    case 2:
        return count * 3600;
    default:
        return count;
    }
}

int64_t RowInstrumentTime(const ParamBlock& params, size_t row) {
    return static_cast<int64_t>(params.startTime()) +
           static_cast<int64_t>(row) * RecordIntervalSeconds(params);
}

int64_t RowCalendarTime(const ParamBlock& params, size_t row, int kind) {
    const int64_t t = RowInstrumentTime(params, row);
    return UsesWallClock(kind) ? FromWallClock(t) : t;
}

int64_t RowCalendarTime(const ParamBlock& params, size_t row, int kind, LocalZone& zone) {
    const int64_t t = RowInstrumentTime(params, row);
    return UsesWallClock(kind) ? zone.FromWallClock(t) : t;
}

void RepairKind8Rows(std::vector<SampleRow>& rows) {
    const size_t n = rows.size();
    // Judged before any row changes, so a repaired row never becomes a source itself.
    std::vector<bool> good(n);
    for (size_t i = 0; i < n; ++i)
        good[i] = IsGoodKind8Row(rows[i]);
    std::optional<size_t> remembered;
    for (size_t i = 0; i < n; ++i) {
        if (good[i]) {
            remembered = i;
            continue;
        }
        // Only rows ahead of the first good one get here. With rows bad, bad, good, bad, row 0
        // finds row 2, row 1 reuses it, and row 3 copies it as the last good row. Without a good
        // row, all stay as decoded.
        if (!remembered) {
            const auto next =
                std::find(good.begin() + static_cast<std::ptrdiff_t>(i), good.end(), true);
            if (next == good.end())
                continue;
            remembered = static_cast<size_t>(next - good.begin());
        }
        CopyKind8Slots(rows[*remembered], rows[i]);
    }
}

namespace {

void DecodeRow(int kind, const uint8_t* p, const FlowParams& flow, SampleRow& row) {
    switch (kind) {
    case 3:
        row.slot[kSlotTemperature] = static_cast<float>(LoadLe16(p) / 10.0 - 40.0);
        break;
    case 4:
        DecodeTh3(p, row);
        row.slot[kSlotPressure] = static_cast<float>(LoadLe16(p + 3) / 10.0);
        break;
    case 5: {
        DecodeTh3(p, row);
        row.slot[kSlotPressure] = static_cast<float>(LoadLe16(p + 3));
        // The cast restores the sign: bytes 9C FF load as 65436, become -100 and give -1.00.
        const double d = static_cast<int16_t>(LoadLe16(p + 5)) / 100.0;
        row.slot[kSlotDiffPressure] = static_cast<float>(d);
        row.slot[kSlotNoise] = static_cast<float>(LoadLe16(p + 7) / 10.0);
        // The flow is derived from the stored single-precision differential pressure.
        const double ds = row.slot[kSlotDiffPressure];
        row.slot[kSlotFlow] = static_cast<float>(flow.p3 - flow.p1 * ds * ds - flow.p2 * ds);
        break;
    }
    case 6:
        row.slot[kSlotNoise] = static_cast<float>(LoadLe16(p) / 10.0);
        break;
    case 7:
        DecodeTh3(p, row);
        row.slot[kSlotCo2] = static_cast<float>(LoadLe16(p + 3));
        break;
    case 8:
        DecodeTh3(p, row);
        row.slot[kSlotCo2] = static_cast<float>(LoadLe16(p + 3));
        row.slot[kSlotPressure] = static_cast<float>(LoadLe16(p + 5));
        break;
    default: // kinds 1, 2 and any kind without a layout of its own: TH3
        DecodeTh3(p, row);
        break;
    }
}

// Decodes the first `limit` rows of the `count` the recording holds into set.rows; kind 8 goes
// on to its first good row, which the repair of the rows before it needs.
void DecodeRows(const RecordBuffer& raw, RecordSet& set, int kind, size_t count, size_t limit) {
    const int bps = BytesPerSample(kind);
    FlowParams flow;
    if (kind == 5)
        flow = FlowParamsOf(raw.params());
    set.rows.clear();
    set.rows.reserve(std::min(count, limit));
    bool sawGood = false;
    for (size_t i = 0; i < count; ++i) {
        // For kind 8 the limit yields until a good row has turned up: with limit 2 and the first
        // good row at index 5, six rows are decoded.
        if (i >= limit && (kind != 8 || sawGood))
            break;
        const uint8_t* p = &raw.bytes[kRecordHeaderSize + i * static_cast<size_t>(bps)];
        // A new row starts zeroed, so slots the kind does not fill read 0.
        SampleRow& row = set.rows.emplace_back();
        DecodeRow(kind, p, flow, row);
        sawGood = sawGood || (kind == 8 && IsGoodKind8Row(row));
    }
    if (kind == 8)
        RepairKind8Rows(set.rows);
}

} // namespace

size_t RecordingRowCount(const RecordBuffer& raw, int kind) {
    // The smallest bound wins: 500 records stated but 320 samples present give 320 rows, which
    // keeps DecodeRows inside the samples present.
    return std::min({static_cast<size_t>(raw.testRecords()),
                     raw.SamplesPresent(BytesPerSample(kind)), kMaxRecordRows});
}

void DecodeRecording(const RecordBuffer& raw, RecordSet& set, int kind) {
    DecodeRecordingHead(raw, set, kind, kMaxRecordRows);
}

void DecodeRecordingHead(const RecordBuffer& raw, RecordSet& set, int kind, size_t rows) {
    std::copy_n(raw.bytes.begin(), kRecordHeaderSize, set.header.begin());
    set.kind = kind;
    const size_t count = RecordingRowCount(raw, kind);
    // Must follow the header copy, which would overwrite it. The count is at most 32768, so it
    // fits 16 bits, and the raw recording keeps its own value.
    StoreLe16(&set.header[kHeaderParamsOffset + param_offset::testRecords],
              static_cast<uint16_t>(count));
    DecodeRows(raw, set, kind, count, rows);
}

} // namespace velmora
