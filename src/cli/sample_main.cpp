// velmora-sample FILE: writes a sample kind 8 record file of plausible office data, so the tool
// can be tried without an instrument.
#include "link/sim/plausible_recording.h"
#include "model/record_file.h"
#include "model/wall_clock.h"

#include <algorithm>
#include <ctime>
#include <iostream>

int main(int argc, char** argv) {
    using namespace velmora;
    if (argc != 2) {
        std::cerr << "usage: velmora-sample FILE\n";
        return 2;
    }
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
    if (!WriteRecordFile(8, *raw, argv[1])) {
        std::cerr << "File:" << argv[1] << "\nCan not be saved!\n";
        return 1;
    }
    return 0;
}
