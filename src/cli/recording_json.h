#pragma once
// JSON descriptions of parameter blocks and decoded recordings.
#include "json_writer.h"
#include "model/param_block.h"
#include "model/record_set.h"

namespace velmora::cli {

// Every named field of the host copy: integers, with address, serialNumber and testName as
// strings and calibration as an array of eight integers.
void WriteParamsJson(JsonWriter& json, const ParamBlock& params);
// [label, text] pairs of the kind's parameter rows, in display order.
void WriteParamRowsJson(JsonWriter& json, const ParamBlock& params, int kind);
// The whole recording: kind, captureTime, params, paramRows, samples.
std::string RecordingJson(const RecordSet& set, uint32_t captureTime);

} // namespace velmora::cli
