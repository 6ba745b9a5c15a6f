#pragma once
// The desktop program's heap on transparent huge pages. At its start the program builds its
// windows, its fonts and the recording's list and chart in some tens of megabytes; every fresh
// 4 KiB page costs a page fault, and on a virtual machine a fault costs more than the work done
// on the page. The heap is grown in 32 MiB steps (also for the large tables, which would
// otherwise each get a mapping of their own), kept rather than given back and forth, and its
// fresh part asked for huge pages: touching it costs one fault per 2 MiB where the kernel offers
// huge pages on request, and changes nothing where it does not. As velmora-cli's export gets it
// through glibc's tunables, which the desktop program, started directly, cannot set for itself.
namespace velmora::app {

// Call first thing in main, before the heap holds much.
void UseHugeHeapPages();

} // namespace velmora::app
