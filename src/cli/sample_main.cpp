// velmora-sample FILE: writes a sample kind 8 record file of plausible office data, so the tool
// can be tried without an instrument.
#include "link/sim/plausible_recording.h"
#include "model/record_file.h"
#include "model/wall_clock.h"

#include <algorithm>
#include <ctime>
#include <iostream>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "usage: velmora-sample FILE\n"
    "Writes a sample record file (kind 8, a day of plausible office readings) to FILE.\n"
    "A FILE that begins with \"-\" is named after \"--\": velmora-sample -- -name.VRec\n";

} // namespace

int main(int argc, char** argv) {
    using namespace velmora;
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (argc == 2 && (first == "--help" || first == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    // An option-like word is never taken for a file name.
    const bool separated = argc == 3 && first == "--";
    if (!separated && (argc != 2 || (!first.empty() && first.front() == '-'))) {
        std::cerr << kUsage;
        return 2;
    }
    const char* path = separated ? argv[2] : argv[1];
    constexpr uint16_t kCount = 1440;
    constexpr uint8_t kInterval = 60;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    const uint32_t start = InstrumentTimeAt(now - int64_t{kCount} * kInterval, 8);

    auto raw = MakeRecordBuffer();
    raw->setCaptureTime(static_cast<uint32_t>(now));
    raw->setParams(sim::PlausibleKind8Params(kCount, start, kInterval));
    const auto samples = sim::PlausibleKind8Samples(kCount, 20261215);
    std::copy(samples.begin(), samples.end(), raw->bytes.begin() + kRecordHeaderSize);
    raw->length = kRecordHeaderSize + samples.size();
    if (!WriteRecordFile(8, *raw, path)) {
        std::cerr << "File:" << path << "\nCan not be saved!\n";
        return 1;
    }
    return 0;
}
