#include "heap_pages.h"

namespace velmora::heap {

// Windows gives the heap large pages only to a program holding the lock-pages privilege, which
// an operator's account does not have; its heap grows in large enough steps by itself.
void UseHugeHeapPages() {}

} // namespace velmora::heap
