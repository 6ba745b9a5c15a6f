#pragma once
// JSON descriptions of parameter blocks and decoded recordings.
#include "json_text.h"

#include "model/param_block.h"
#include "model/record_set.h"

namespace velmora::cli {

// Every named field of the host copy: integers, with address, serialNumber and testName as
// strings and calibration as an array of eight integers.
Json ParamsJson(const ParamBlock& params);
// [label, text] pairs of the kind's parameter rows, in display order.
Json ParamRowsJson(const ParamBlock& params, int kind);
// The whole recording: kind, captureTime, params, paramRows, samples.
Json RecordingJson(const RecordSet& set, uint32_t captureTime);

} // namespace velmora::cli
