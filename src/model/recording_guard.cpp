/*
 * Tells how many stored records a parameter write would erase.
 */
#include "recording_guard.h"

namespace velmora {

int RecordsErasedByWrite(const ParamBlock& block, const StatusBlock& status) {
    return block.startMode() != 0 ? static_cast<int>(status.records()) : 0;
}

} // namespace velmora
