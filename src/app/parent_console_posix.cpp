#include "parent_console.h"

namespace velmora::app {

void UseParentConsole() {}

} // namespace velmora::app
