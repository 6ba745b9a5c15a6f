#pragma once
// The process-wide instrument state: the kind of the connected instrument and the last
// blocks read from it. The application owns one; the link writes it, the views read it.
#include "device_kind.h"
#include "param_block.h"
#include "status_block.h"

namespace velmora {

struct InstrumentState {
    int DeviceKind = kStartupKind;
    ParamBlock currentParams;  // the instrument's current settings
    ParamBlock recordParams;   // settings of the recording in the instrument or last downloaded
    StatusBlock currentStatus; // the last live reading
    bool statusLoaded = false; // a status block has been read since start; never cleared
    bool statusValid = false;  // the last status query succeeded
};

} // namespace velmora
