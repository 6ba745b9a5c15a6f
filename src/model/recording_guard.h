#pragma once
// The guard before a parameter write: a block that starts a recording at once makes the
// instrument begin a new recording over the one it holds, so the operator is asked first.
#include "param_block.h"
#include "status_block.h"

namespace velmora {

constexpr const char* kEraseRecordsQuestion =
    "The meter holds %d records that will be erased by the new recording. Download them "
    "first, or continue?";

// The records of the last status that writing `block` erases: the status's record count when
// the block starts a recording immediately (startMode not 0), otherwise 0.
int RecordsErasedByWrite(const ParamBlock& block, const StatusBlock& status);

} // namespace velmora
