/*
 * Turns a sample count and a kind into the packet layout of a download, from which packet sizes
 * and request pacing follow by arithmetic that keeps no state between calls.
 */
#include "download_plan.h"

#include "report_ids.h"

#include "model/device_kind.h"
#include "model/record_buffer.h"
#include "model/record_file.h"

#include <algorithm>

namespace velmora {

int SamplesThatFit(int kind) {
    const int b = BytesPerSample(kind);
    return static_cast<int>((kRecordBufferSize - kRecordHeaderSize) / static_cast<size_t>(b));
}

int SamplesKept(int kind) {
    const int fit = SamplesThatFit(kind);
    const auto format = FormatOfKind(kind);
    return format ? std::min(fit, static_cast<int>(format->maxCount)) : fit;
}

DownloadPlan PlanDownload(int count, int kind) {
    DownloadPlan plan;
    plan.count = std::max(count, 0);
    plan.bytesPerSample = BytesPerSample(kind);
    plan.samplesPerPacket = static_cast<int>(kPacketPayload) / plan.bytesPerSample;
    // Rounds up so a partly filled packet still counts: 100 samples at 30 per packet give (100 +
    // 29) / 30 = 4.
    plan.packets = (plan.count + plan.samplesPerPacket - 1) / plan.samplesPerPacket;
    return plan;
}

int SamplesInPacket(const DownloadPlan& plan, int packet) {
    if (packet < 0 || packet >= plan.packets)
        return 0;
    if (packet < plan.packets - 1)
        return plan.samplesPerPacket;
    const int rest = plan.count % plan.samplesPerPacket;
    // A zero remainder means the last packet is full, not empty: 90 at 30 gives 30, while 100
    // gives 10.
    return rest == 0 ? plan.samplesPerPacket : rest;
}

int ProgressPercent(int received, int count) {
    if (count <= 0)
        return 100;
    const double percent = static_cast<double>(received) / count * 100.0 + 0.5;
    return static_cast<int>(std::clamp(percent, 1.0, 100.0));
}

int64_t PacingDelayMs(const DownloadPlan& plan, bool lastPacket) {
    if (lastPacket)
        return kLastPacketDelayMs;
    // 100 packets give 30 ms each; 2 give 1500, cut to 800. An empty plan skips the division.
    const int64_t spread = plan.packets > 0 ? kPacingBudgetMs / plan.packets : kMaxPacingDelayMs;
    return std::clamp(spread, kMinPacingDelayMs, kMaxPacingDelayMs);
}

} // namespace velmora
