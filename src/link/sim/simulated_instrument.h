#pragma once
// The instrument's side of the HID protocol for a kind 8 meter: its current and recording
// parameter blocks, its clock, a live status whose readings drift, a stored recording, the
// two-chunk blocks with their sequence bytes, data packets by number, parameter write, set
// clock and stop. Faults can be injected: failed transfers, wrong sequence bytes and packets
// of sixty 0xFF bytes.
#include "link/link_clock.h"
#include "link/report_ids.h"
#include "model/param_block.h"
#include "model/status_block.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::sim {

constexpr size_t kDefaultReportLength = 65; // report ID + 64
constexpr int kDefaultStoredRecords = 9144;
constexpr uint32_t kDefaultSeed = 20261215;
constexpr uint8_t kDefaultIntervalSeconds = 60;
// The serial number of the first simulated instrument; the others count on from it.
constexpr const char* kDefaultSerialNumber = "ZQ40012345";

struct InstrumentConfig {
    std::string productString = "ZELQ4M Meter";
    uint16_t vendorId = 0x10C4;
    uint16_t productId = 0x82CD;
    size_t inputReportLength = kDefaultReportLength;
    size_t outputReportLength = kDefaultReportLength;
    // Samples of the stored recording; 0 for none.
    int storedRecords = kDefaultStoredRecords;
    uint32_t seed = kDefaultSeed;
    // The instrument is sampling (a recording is running).
    bool sampling = false;
    // How far the instrument's clock is off the PC's, in seconds.
    int64_t clockOffsetSeconds = 0;
    // Keep every output report received, for inspection.
    bool keepReports = true;
    // The serial number in its parameter blocks (up to 10 characters).
    std::string serialNumber = kDefaultSerialNumber;
    // Which course its live readings take: 0 is the first instrument's; each other number
    // gives other levels and phases, so that several instruments read differently.
    int readingVariant = 0;
};

// The configuration of simulated instrument `number` (counted from 1) as the programs attach
// them with --simulate: its own product string, recording, serial number and live readings;
// instrument 1 has the default serial number and readings.
InstrumentConfig NumberedInstrumentConfig(int number);

class SimulatedInstrument {
public:
    SimulatedInstrument(LinkClock& clock, InstrumentConfig config);

    const InstrumentConfig& config() const { return config_; }

    // The protocol: an output report received, and an input report asked for by the ID in
    // buffer[0]. False when the transfer fails.
    bool HandleOutputReport(const uint8_t* report, size_t length);
    bool HandleInputReport(uint8_t* buffer, size_t length);
    // A fresh connection: chunk sequences start again at 0.
    void ResetSequences();

    // The instrument's memory, host order.
    ParamBlock currentParams;
    ParamBlock recordParams;
    std::vector<uint8_t> samples; // raw kind 8 samples of the stored recording
    bool sampling = false;
    uint8_t stateBits = kStateHoldsParams | kStateHoldsRecording;
    uint8_t statusCode = 0;

    // The instrument clock (wall-clock seconds) now.
    uint32_t ClockNow();
    // The status block as the instrument would send it now, in host order.
    StatusBlock StatusNow();

    // What the tool sent: every output report (when kept), the last clock set and the last
    // parameter block written (host order, as the instrument took it).
    std::vector<std::vector<uint8_t>> outputReports;
    std::optional<uint32_t> lastClockSet;
    std::optional<uint16_t> lastClockAuxWord;
    std::optional<ParamBlock> lastWrittenParams;
    int packetRequests = 0;
    // Length the last input report was asked for with.
    size_t lastInputLength = 0;

    // Faults. reportId 0 matches every transfer.
    void FailTransfers(uint8_t reportId, int count);
    void WrongSequenceReplies(int count) { wrongSequence_ = count; }
    void EmptyPacketReplies(int count) { emptyPackets_ = count; }

private:
    bool TakeFailure(uint8_t reportId);
    void FillStatus(uint8_t* buffer, size_t length);
    void FillChunk(uint8_t reportId, const ParamBlock& block, uint8_t* buffer, size_t length);
    void FillPacket(uint8_t* buffer, size_t length);
    void TakeParamChunk(const uint8_t* report, size_t length);

    LinkClock& clock_;
    InstrumentConfig config_;
    int64_t startMs_;
    int64_t clockOffset_ = 0;
    std::array<uint8_t, 2> nextChunk_{}; // reports 6 and 7
    int requestedPacket_ = 0;
    std::array<uint8_t, kChunkPayload * kChunksPerBlock> writeAssembly_{};
    bool firstWriteChunk_ = false;

    uint8_t failReport_ = 0;
    int failCount_ = 0;
    int wrongSequence_ = 0;
    int emptyPackets_ = 0;
};

} // namespace velmora::sim
