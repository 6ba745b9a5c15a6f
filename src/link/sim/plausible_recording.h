#pragma once
// A stored recording of plausible kind 8 data: temperature, humidity, air pressure and CO2
// drifting slowly as in an office over a day. Used by the simulated instrument and to make
// the sample record file.
#include "model/param_block.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora::sim {

// Raw kind 8 samples (7 bytes each), `count` of them; the same seed gives the same data.
std::vector<uint8_t> PlausibleKind8Samples(size_t count, uint32_t seed);

// A kind 8 parameter block in host order describing a recording of `count` samples that
// started at `startTime` (wall-clock seconds), one sample per `intervalSeconds`, with this
// serial number (its first 10 characters).
ParamBlock PlausibleKind8Params(uint16_t count, uint32_t startTime, uint8_t intervalSeconds,
                                std::string_view serial = "ZQ40012345");

} // namespace velmora::sim
