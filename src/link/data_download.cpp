// The download of the instrument's stored recording: confirmation, the paced packet transfer
// into the raw recording, saving and showing it.
#include "instrument_link.h"

#include "command_ids.h"

#include "model/record_file.h"

#include <algorithm>
#include <cstdio>

namespace velmora {

namespace {

// Texts of the progress window.
constexpr const char* kDownloadingText = "Downloading, please wait...";
constexpr size_t kProgressLineCapacity = 128;

} // namespace

bool InstrumentLink::OnDataDownload() {
    if (!link.connected)
        return false;
    if (!QueryStatusValid())
        return false;
    if (state.currentStatus.holdsRecording() && state.currentStatus.records() > 0) {
        if (!ports_.dialogs.AskOkCancel("Are you sure to download data?"))
            return false;
        frame.downloadPending = true;
        ports_.frame.StartTimer(kDownloadTimerId, kDownloadTimerPeriodMs);
        return true;
    }
    ReportError(ports_.messages, "No data record,you cannot download!");
    return false;
}

bool InstrumentLink::TransferPackets(const DownloadPlan& plan) {
    RecordBuffer& raw = *frame.recordBuffer;
    const size_t b = static_cast<size_t>(plan.bytesPerSample);
    const size_t k = static_cast<size_t>(plan.samplesPerPacket);
    std::array<uint8_t, kPacketPayload> packet{};
    std::array<char, kProgressLineCapacity> line{};
    int received = 0;
    int last = -1;
    for (int p = 0; p < plan.packets; ++p) {
        const int c = SamplesInPacket(plan, p);
        const int x = received + c;
        const int percent = ProgressPercent(x, plan.count);
        const int n =
            std::snprintf(line.data(), line.size(), "%d%%(%d/%d)", percent, x, plan.count);
        ports_.progress.SetLine(1,
                                std::string_view(line.data(), n > 0 ? static_cast<size_t>(n) : 0));
        ports_.progress.SetPosition(x + plan.samplesPerPacket);

        const bool lastPacket = p == plan.packets - 1;
        if (percent != last || lastPacket) {
            last = percent;
            clock_.SleepMs(PacingDelayMs(plan, lastPacket));
        }
        if (!FetchPacket(p, plan, packet.data()))
            return false;

        const size_t offset = kRecordHeaderSize + static_cast<size_t>(p) * k * b;
        const size_t bytes = static_cast<size_t>(c) * b;
        if (offset + bytes > kRecordBufferSize)
            return false; // the plan keeps every packet inside the buffer
        std::copy_n(packet.begin(), bytes, raw.bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        raw.length = offset + bytes;
        received += plan.samplesPerPacket;
    }
    return true;
}

bool InstrumentLink::OnRecvTestData() {
    frame.downloadPending = false;
    if (!link.connected) {
        frame.pollingEnabled = true;
        return false;
    }
    ParamBlock header;
    if (!RequestRecordHeader(header)) {
        frame.pollingEnabled = true;
        return false;
    }
    frame.pollingEnabled = false;

    // A count beyond what the record file keeps is cut before the transfer, so no packet is
    // fetched for samples that would be dropped and the operator is told the true count.
    const int stored = header.testRecords();
    const int kept = SamplesKept(state.DeviceKind);
    const bool cut = stored > kept;
    if (cut)
        header.setTestRecords(static_cast<uint16_t>(kept));
    const DownloadPlan plan = PlanDownload(header.testRecords(), state.DeviceKind);

    ports_.progress.SetLineCount(2);
    ports_.progress.SetLine(0, kDownloadingText);
    ports_.progress.SetLine(1, "");
    ports_.progress.CenterOverFrame();

    RecordBuffer& raw = *frame.recordBuffer;
    raw.setCaptureTime(static_cast<uint32_t>(clock_.NowCalendarSeconds()));
    raw.setParams(header);
    raw.length = kRecordHeaderSize;

    ports_.progress.BeginWait(plan.count);
    ports_.progress.Show();
    ports_.frame.EnableFrame(false);
    ports_.progress.SetPosition(0);

    if (!TransferPackets(plan)) {
        ports_.progress.MarkFinished();
        link.CloseLink();
        frame.pollingEnabled = true;
        ReportError(ports_.messages, "Download Error!");
        ports_.frame.EnableFrame(true);
        return false;
    }
    ports_.progress.MarkFinished();
    ports_.frame.EnableFrame(true);
    frame.pollingEnabled = true;
    if (cut)
        ReportInfo(ports_.messages,
                   "The instrument holds %d records; the first %d were downloaded and kept, "
                   "as many as a record file holds.",
                   stored, plan.count);

    if (!SaveRecordingAs())
        return false;
    ShowDownloadedRecording(header);
    return true;
}

void InstrumentLink::ShowDownloadedRecording(const ParamBlock& header) {
    ports_.frame.SwitchView(command_id::kShowRecordView);
    if (!ports_.records.RecordViewExists())
        return;
    ports_.frame.SetWaitCursor(true);
    DecodeRecording(*frame.recordBuffer, frame.recordSet, state.DeviceKind);
    frame.recordLoaded = true;
    ports_.records.LoadRecording(frame.recordSet);
    if (!ports_.frame.RecordViewActive())
        ports_.frame.SwitchView(command_id::kShowRecordView);
    ports_.frame.SetWaitCursor(false);
    state.recordParams = header;
    ShowParamList(ParamList::Record, &state.recordParams);
}

} // namespace velmora
