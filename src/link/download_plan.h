#pragma once
// The arithmetic of a download: samples per packet, packets, the samples of each packet, the
// percentage shown and the pacing delay between packets.
#include <cstddef>
#include <cstdint>

namespace velmora {

// The pacing spreads about this many milliseconds over a transfer.
constexpr int64_t kPacingBudgetMs = 3000;
constexpr int64_t kMinPacingDelayMs = 10;
constexpr int64_t kMaxPacingDelayMs = 800;
constexpr int64_t kLastPacketDelayMs = 100;

struct DownloadPlan {
    int count = 0;            // N: samples to transfer
    int bytesPerSample = 0;   // b
    int samplesPerPacket = 0; // k = 60 / b
    int packets = 0;          // P = (N + k - 1) / k
};

// The samples of the kind that fit the raw recording after its header.
int SamplesThatFit(int kind);
// The samples of the kind a download keeps: what fits the raw recording and what its record
// file holds (the kind's count cap), whichever is fewer.
int SamplesKept(int kind);
// The plan for `count` samples of the kind; count must already fit.
DownloadPlan PlanDownload(int count, int kind);
// c: the samples packet p carries (the last one carries the remainder).
int SamplesInPacket(const DownloadPlan& plan, int packet);
// x / N x 100 rounded, never below 1 nor above 100.
int ProgressPercent(int received, int count);
// The delay before a packet's request: 3000 / P ms within 10..800, 100 ms for the last one.
int64_t PacingDelayMs(const DownloadPlan& plan, bool lastPacket);

} // namespace velmora
