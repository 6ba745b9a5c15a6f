#pragma once
// The instrument's HID reports: IDs, sizes and the framing constants both sides share.
#include <cstddef>
#include <cstdint>

namespace velmora {

namespace report_id {
constexpr uint8_t kSetClock = 1;      // output: set the instrument clock
constexpr uint8_t kWriteParams = 2;   // output: write the parameter block, two chunks
constexpr uint8_t kRecordControl = 3; // output: request the recording's header, or stop
constexpr uint8_t kPacketRequest = 4; // output: request one data packet
constexpr uint8_t kStatus = 5;        // input: the status block
constexpr uint8_t kCurrentParams = 6; // input: the current parameter block, two chunks
constexpr uint8_t kRecordParams = 7;  // input: the recording's parameter block, two chunks
constexpr uint8_t kDataPacket = 8;    // input: one data packet
} // namespace report_id

// Byte 2 of report 3: request the recording's header, or stop recording.
constexpr uint8_t kRecordHeaderRequest = 0x40;
constexpr uint8_t kRecordStopRequest = 0;

// The clock report: ID, the clock (u32) and, for kinds 6 to 8, the auxiliary word (u16).
constexpr size_t kClockReportLength = 7;

// The largest report handled, report-ID byte included.
constexpr size_t kMaxReportLength = 256;
// Bytes of a block carried by one chunk (report bytes 2 to 60) and chunks per block.
constexpr size_t kChunkPayload = 59;
constexpr size_t kChunksPerBlock = 2;
constexpr size_t kChunkPayloadOffset = 2;
// Sample bytes carried by one data packet (report bytes 1 to 60).
constexpr size_t kPacketPayload = 60;
constexpr size_t kPacketPayloadOffset = 1;
// Every input report of the protocol carries the report ID and 60 bytes (status, chunk with
// its sequence byte, or packet); a device whose input reports are shorter cannot carry it.
constexpr size_t kMinInputReportLength = 1 + kPacketPayload;

} // namespace velmora
