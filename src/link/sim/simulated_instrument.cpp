#include "simulated_instrument.h"

#include "plausible_recording.h"

#include "model/byte_order.h"
#include "model/wall_clock.h"

#include <algorithm>
#include <cmath>

namespace velmora::sim {

namespace {

constexpr int kKind = 8;
constexpr int kBytesPerSample = 7;
constexpr int kSamplesPerPacket = static_cast<int>(kPacketPayload) / kBytesPerSample;

uint16_t EncodeTemperature(double celsius) {
    return static_cast<uint16_t>(std::lround((celsius + 40.0) * 10.0));
}

// The instrument keeps its blocks big-endian; the host copy converts exactly the fields the
// wire form converts, and swapping is its own inverse, so the same conversion yields the
// wire form of a host block.
std::array<uint8_t, kParamBlockSize> ToWireForReading(const ParamBlock& host) {
    return ParamBlockFromWire(host.bytes.data(), kKind).bytes;
}

} // namespace

SimulatedInstrument::SimulatedInstrument(LinkClock& clock, InstrumentConfig config)
    : sampling(config.sampling), clock_(clock), config_(std::move(config)), startMs_(clock.NowMs()),
      clockOffset_(config_.clockOffsetSeconds) {
    const int count = std::clamp(config_.storedRecords, 0, 0xFFFF);
    const int64_t now = clock_.NowCalendarSeconds();
    const uint32_t start =
        count > 0 ? InstrumentTimeAt(now - int64_t{count} * kDefaultIntervalSeconds, kKind) : 0;
    recordParams = PlausibleKind8Params(static_cast<uint16_t>(count), start,
                                        kDefaultIntervalSeconds, config_.serialNumber);
    samples = PlausibleKind8Samples(static_cast<size_t>(count), config_.seed);
    currentParams = recordParams;
    currentParams.setU32(param_offset::startTime, 0);
    currentParams.setTestRecords(0);
    if (count == 0)
        stateBits = kStateHoldsParams;
}

InstrumentConfig NumberedInstrumentConfig(int number) {
    InstrumentConfig config;
    const int n = std::max(number, 1);
    config.productString = "ZELQ4M Meter " + std::to_string(n);
    config.seed = kDefaultSeed + static_cast<uint32_t>(n - 1);
    config.serialNumber = "ZQ" + std::to_string(40012345 + (n - 1));
    config.readingVariant = n - 1;
    return config;
}

void SimulatedInstrument::ResetSequences() {
    nextChunk_.fill(0);
    firstWriteChunk_ = false;
}

uint32_t SimulatedInstrument::ClockNow() {
    return static_cast<uint32_t>(InstrumentTimeAt(clock_.NowCalendarSeconds(), kKind) +
                                 clockOffset_);
}

StatusBlock SimulatedInstrument::StatusNow() {
    // Variant 0 keeps the first instrument's course; the others are shifted in level and in
    // time, each by its own amount, and stay within an office's range.
    const int v = config_.readingVariant;
    const double shift = 517.0 * v;
    const double s = static_cast<double>(clock_.NowMs() - startMs_) / 1000.0 + shift;
    const double level = static_cast<double>((v * 7) % 9 - (v == 0 ? 0 : 4));
    const double temp = 22.5 + 0.3 * level + 1.2 * std::sin(s / 900.0) + 0.1 * std::sin(s / 37.0);
    const double humi = 45.0 - 1.5 * level - 4.0 * std::sin(s / 900.0) + 0.3 * std::sin(s / 53.0);
    const double press = 1013.0 - 0.5 * level + 2.0 * std::sin(s / 3600.0);
    const double co2 =
        650.0 + 25.0 * level + 120.0 * std::sin(s / 1200.0) + 5.0 * std::sin(s / 41.0);

    StatusBlock st;
    uint8_t* b = st.bytes.data();
    StoreLe32(b + status_offset::clock, ClockNow());
    StoreLe16(b + status_offset::records, recordParams.testRecords());
    StoreLe16(b + status_offset::temperature, EncodeTemperature(temp));
    StoreLe16(b + status_offset::humidity, static_cast<uint16_t>(std::lround(humi * 10.0)));
    StoreLe16(b + status_offset::tempLowLimit, currentParams.tempLowLimit());
    StoreLe16(b + status_offset::tempHighLimit, currentParams.tempHighLimit());
    StoreLe16(b + status_offset::humiLowLimit, currentParams.humiLowLimit());
    StoreLe16(b + status_offset::humiHighLimit, currentParams.humiHighLimit());
    b[status_offset::unitByte] = currentParams.unitFlags();
    b[status_offset::stateBits] = stateBits;
    b[status_offset::sampling] = sampling ? 1 : 0;
    b[status_offset::statusCode] = statusCode;
    StoreLe16(b + status_offset::co2, static_cast<uint16_t>(std::lround(co2)));
    StoreLe16(b + status_offset::pressure, static_cast<uint16_t>(std::lround(press)));
    StoreLe16(b + status_offset::co2Limit, currentParams.co2Limit());
    return st;
}

void SimulatedInstrument::FailTransfers(uint8_t reportId, int count) {
    failReport_ = reportId;
    failCount_ = count;
}

bool SimulatedInstrument::TakeFailure(uint8_t reportId) {
    if (failCount_ <= 0 || (failReport_ != 0 && failReport_ != reportId))
        return false;
    --failCount_;
    return true;
}

bool SimulatedInstrument::HandleOutputReport(const uint8_t* report, size_t length) {
    if (length == 0)
        return false;
    const uint8_t id = report[0];
    if (TakeFailure(id))
        return false;
    if (config_.keepReports)
        outputReports.emplace_back(report, report + length);
    auto at = [&](size_t i) -> uint8_t { return i < length ? report[i] : 0; };
    switch (id) {
    case report_id::kSetClock: {
        if (length < 5)
            return false;
        const uint32_t value = LoadBe32(report + 1);
        lastClockSet = value;
        lastClockAuxWord = static_cast<uint16_t>((at(5) << 8) | at(6));
        clockOffset_ =
            int64_t{value} - int64_t{InstrumentTimeAt(clock_.NowCalendarSeconds(), kKind)};
        return true;
    }
    case report_id::kWriteParams:
        TakeParamChunk(report, length);
        return true;
    case report_id::kRecordControl:
        if (at(2) == kRecordStopRequest)
            sampling = false;
        nextChunk_[1] = 0;
        return true;
    case report_id::kPacketRequest:
        requestedPacket_ = (at(1) << 8) | at(2);
        ++packetRequests;
        return true;
    default:
        return false;
    }
}

void SimulatedInstrument::TakeParamChunk(const uint8_t* report, size_t length) {
    const uint8_t seq = length > 1 ? report[1] : 0xFF;
    if (seq >= kChunksPerBlock)
        return;
    const size_t n =
        std::min(kChunkPayload, length > kChunkPayloadOffset ? length - kChunkPayloadOffset : 0);
    std::copy_n(report + kChunkPayloadOffset, n, writeAssembly_.begin() + kChunkPayload * seq);
    if (seq == 0) {
        firstWriteChunk_ = true;
        return;
    }
    if (!firstWriteChunk_)
        return;
    firstWriteChunk_ = false;
    // The instrument takes the settings; the recording's start and count remain its own.
    ParamBlock wire;
    std::copy_n(writeAssembly_.begin(), kParamBlockSize, wire.bytes.begin());
    ParamBlock taken;
    taken.bytes = ParamBlockToWire(wire, kKind);
    lastWrittenParams = taken;
    taken.setU32(param_offset::startTime, currentParams.startTime());
    taken.setTestRecords(currentParams.testRecords());
    currentParams = taken;
    stateBits |= kStateHoldsParams;
    if (taken.startMode() != 0) {
        // Recording starts at once and replaces the stored one.
        sampling = true;
        stateBits |= kStateHoldsRecording;
        recordParams = taken;
        recordParams.setU32(param_offset::startTime, ClockNow());
        recordParams.setTestRecords(0);
        samples.clear();
    }
}

bool SimulatedInstrument::HandleInputReport(uint8_t* buffer, size_t length) {
    if (length == 0)
        return false;
    const uint8_t id = buffer[0];
    lastInputLength = length;
    if (TakeFailure(id))
        return false;
    switch (id) {
    case report_id::kStatus:
        FillStatus(buffer, length);
        return true;
    case report_id::kCurrentParams:
        FillChunk(id, currentParams, buffer, length);
        return true;
    case report_id::kRecordParams:
        FillChunk(id, recordParams, buffer, length);
        return true;
    case report_id::kDataPacket:
        FillPacket(buffer, length);
        return true;
    default:
        return false;
    }
}

void SimulatedInstrument::FillStatus(uint8_t* buffer, size_t length) {
    // Host to wire for the kind's status fields.
    StatusBlock st = StatusNow();
    uint8_t* b = st.bytes.data();
    Swap32(b + status_offset::clock);
    for (size_t off :
         {status_offset::records, status_offset::temperature, status_offset::humidity,
          status_offset::tempLowLimit, status_offset::tempHighLimit, status_offset::humiLowLimit,
          status_offset::humiHighLimit, status_offset::co2, status_offset::pressure,
          status_offset::kind5Reading, status_offset::co2Limit})
        Swap16(b + off);
    const size_t n = std::min(kStatusBlockSize, length - 1);
    std::copy_n(st.bytes.begin(), n, buffer + 1);
}

void SimulatedInstrument::FillChunk(uint8_t reportId, const ParamBlock& block, uint8_t* buffer,
                                    size_t length) {
    uint8_t& next = nextChunk_[reportId == report_id::kCurrentParams ? 0 : 1];
    const uint8_t seq = next;
    const auto wire = ToWireForReading(block);
    std::array<uint8_t, kChunkPayloadOffset + kChunkPayload> chunk{};
    chunk[0] = reportId;
    if (wrongSequence_ > 0) {
        --wrongSequence_;
        chunk[1] = static_cast<uint8_t>(seq ^ 1);
    } else {
        chunk[1] = seq;
        next = static_cast<uint8_t>((seq + 1) % kChunksPerBlock);
    }
    const size_t from = kChunkPayload * seq;
    std::copy_n(wire.begin() + from, std::min(kChunkPayload, wire.size() - from),
                chunk.begin() + kChunkPayloadOffset);
    std::copy_n(chunk.begin() + 1, std::min(chunk.size(), length) - 1, buffer + 1);
}

void SimulatedInstrument::FillPacket(uint8_t* buffer, size_t length) {
    std::array<uint8_t, kPacketPayload> payload{};
    const int count = static_cast<int>(samples.size()) / kBytesPerSample;
    const int first = requestedPacket_ * kSamplesPerPacket;
    if (emptyPackets_ > 0 || first >= count) {
        if (emptyPackets_ > 0)
            --emptyPackets_;
        payload.fill(0xFF);
    } else {
        const int n = std::min(kSamplesPerPacket, count - first);
        std::copy_n(samples.begin() + first * kBytesPerSample, n * kBytesPerSample,
                    payload.begin());
    }
    std::copy_n(payload.begin(), std::min(kPacketPayload, length - 1), buffer + 1);
}

} // namespace velmora::sim
