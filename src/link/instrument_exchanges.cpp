// The fixed exchanges with the instrument: status, parameter blocks, the recording's header,
// stop, parameter write, clock and data packets.
#include "instrument_link.h"

#include "command_ids.h"

#include "model/byte_order.h"
#include "model/wall_clock.h"

#include <algorithm>

namespace velmora {

// The state, the frame and the clock are held as references and must outlive this object.
InstrumentLink::InstrumentLink(HidDeviceApi& api, LinkClock& clock, InstrumentState& state,
                               FrameState& frame, LinkPorts ports)
    : link(api, clock), state(state), frame(frame), clock_(clock), ports_(ports) {}

bool InstrumentLink::QueryStatus() {
    link.EnsureOpen();
    if (!link.FetchReport(report_id::kStatus))
        return false;
    // Decoding skips the leading report-ID byte and depends on the device kind. After a failed
    // fetch the previous status stays in place.
    state.currentStatus = StatusBlockFromWire(link.reply().data() + 1, state.DeviceKind);
    state.statusLoaded = true;
    ports_.meter.RefreshDisp();
    return true;
}

bool InstrumentLink::QueryStatusValid() {
    // A failure clears statusValid, while statusLoaded keeps its value.
    state.statusValid = QueryStatus();
    return state.statusValid;
}

bool InstrumentLink::ReadParamBlock(ParamWhich which, ParamBlock& destination) {
    link.EnsureOpen();
    WireBlock wire{};
    const uint8_t id =
        which == ParamWhich::Current ? report_id::kCurrentParams : report_id::kRecordParams;
    // The block is fetched into a local buffer, so the destination is unchanged when this fails.
    if (!link.FetchBlock(id, wire))
        return false;
    destination = ParamBlockFromWire(wire.data(), state.DeviceKind);
    return true;
}

bool InstrumentLink::ReportRecordControl(uint8_t request, ParamBlock* destination) {
    link.EnsureOpen();
    const uint8_t report[] = {report_id::kRecordControl, 0, request};
    if (!link.SendReport(report))
        return false;
    WireBlock wire{};
    // The block is fetched even when the caller wants no copy, so success also means that the
    // instrument's answer arrived.
    if (!link.FetchBlock(report_id::kRecordParams, wire))
        return false;
    if (destination != nullptr)
        *destination = ParamBlockFromWire(wire.data(), state.DeviceKind);
    return true;
}

bool InstrumentLink::RequestRecordHeader(ParamBlock& destination) {
    return ReportRecordControl(kRecordHeaderRequest, &destination);
}

bool InstrumentLink::StopRecording() {
    // The instrument answers a stop with the recording's block, which is not needed.
    return ReportRecordControl(kRecordStopRequest, nullptr);
}

// Each chunk is one report: the report ID, the sequence number from 0, then its part of the block
// at kChunkPayloadOffset.
bool InstrumentLink::SendBlockChunks(uint8_t reportId, const WireBlock& wire) {
    std::array<uint8_t, kChunkPayloadOffset + kChunkPayload> chunk{};
    for (size_t seq = 0; seq < kChunksPerBlock; ++seq) {
        // Clearing the buffer keeps bytes of the previous chunk out of one that is not filled
        // completely.
        chunk.fill(0);
        chunk[0] = reportId;
        chunk[1] = static_cast<uint8_t>(seq);
        const size_t from = kChunkPayload * seq;
        // The last chunk may be shorter. The offset must not pass the end of the block, or the
        // unsigned subtraction would wrap.
        const size_t n = std::min(kChunkPayload, wire.size() - from);
        std::copy_n(wire.begin() + from, n, chunk.begin() + kChunkPayloadOffset);
        // Sending stops at the first failure, when earlier chunks have already gone out.
        if (!link.SendReport(chunk))
            return false;
    }
    return true;
}

bool InstrumentLink::WriteParamBlock(ParamBlock& block) {
    // The new time stays in the caller's block even when sending fails.
    block.setSettingTime(InstrumentTimeAt(clock_.NowCalendarSeconds(), state.DeviceKind));
    link.EnsureOpen();
    return SendBlockChunks(report_id::kWriteParams, ParamBlockToWire(block, state.DeviceKind));
}

bool InstrumentLink::SetClock() {
    link.EnsureOpen();
    // EnsureOpen gives no result that is used here, so the backend is asked whether the device is
    // open.
    if (!link.api().IsOpened(link.handle))
        return false;
    // Taken after the open and its settle delay, so the instrument gets the time of the send.
    std::array<uint8_t, kClockReportLength> report{};
    report[0] = report_id::kSetClock;
    // The time fills bytes 1 to 4, high byte first, and so leaves bytes 5 and 6 for the auxiliary
    // word.
    StoreBe32(&report[1], InstrumentTimeAt(clock_.NowCalendarSeconds(), state.DeviceKind));
    // Kinds with the wall clock also carry the auxiliary word; the others send the clock
    // alone, zeros after it.
    if (UsesWallClock(state.DeviceKind))
        StoreBe16(&report[5], kTimeAuxWord);
    return link.SendReport(report);
}

// The destination needs room for one packet's samples, at most kPacketPayload bytes. It is written
// only on success.
bool InstrumentLink::FetchPacket(int packet, const DownloadPlan& plan, uint8_t* destination) {
    link.EnsureOpen();
    // The packet number goes out high byte first: packet 300 is sent as 1 and 44. Two bytes hold
    // numbers from 0 to 65535.
    const uint8_t request[] = {report_id::kPacketRequest, static_cast<uint8_t>(packet / 256),
                               static_cast<uint8_t>(packet % 256)};
    if (!link.SendReport(request))
        return false;
    // The request is sent once; each pass only fetches another reply.
    for (int read = 0; read < kReadsPerChunk; ++read) {
        if (!link.FetchReport(report_id::kDataPacket))
            return false;
        const auto payload = link.reply().begin() + kPacketPayloadOffset;
        // A payload of nothing but 0xFF counts as empty and is read again. One other byte is
        // enough to accept the packet.
        const bool empty =
            std::all_of(payload, payload + kPacketPayload, [](uint8_t v) { return v == 0xFF; });
        if (!empty) {
            const size_t bytes = static_cast<size_t>(plan.samplesPerPacket) *
                                 static_cast<size_t>(plan.bytesPerSample);
            // The plan's byte count is capped at the payload, so the copy cannot run past the
            // packet's data.
            std::copy_n(payload, std::min(bytes, kPacketPayload), destination);
            return true;
        }
    }
    // Only a full run of empty replies closes the link here; a failed send or fetch returns above
    // without this call.
    link.CloseLink();
    return false;
}

} // namespace velmora
