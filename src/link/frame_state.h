#pragma once
// The main frame's part of the link state: polling, the pending download, the raw and decoded
// recording and the refresh settings. One instance, owned by whoever owns the link.
#include "model/record_buffer.h"
#include "model/record_set.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

constexpr int kDefaultReadParamInterval = 1; // seconds

struct FrameState {
    // The timer poll may run; cleared during a download.
    bool pollingEnabled = true;
    // Process milliseconds of the last automatic status query; -1 = none yet.
    int64_t lastPollTick = -1;
    // The operator confirmed a download that has not started yet.
    bool downloadPending = false;
    // A recording has been decoded into recordSet.
    bool recordLoaded = false;
    // Path of the last recording saved or opened; empty when none.
    std::string recordPath;
    // The folder record files are saved to by default.
    std::string recDir = "REC";
    std::unique_ptr<RecordBuffer> recordBuffer = MakeRecordBuffer();
    RecordSet recordSet;

    // Settings: automatic refresh and its interval in seconds.
    bool EnAutoReadParam = false;
    int ReadParamInterval = kDefaultReadParamInterval;

    // Instruments found by the last enumeration: upper-cased product strings and their
    // backend indices, in backend order.
    std::vector<std::string> deviceNames;
    std::vector<int> deviceIndices;
};

} // namespace velmora
