#pragma once
// The heap of a program that builds large tables at its start (the desktop program, the export
// of velmora-cli) on transparent huge pages. Every fresh 4 KiB page costs a page fault, and on a
// virtual machine a fault costs more than the work done on the page. The heap is grown in 32 MiB
// steps (also for the large tables, which would otherwise each get a mapping of their own), kept
// rather than given back and forth, and its fresh part asked for huge pages: touching it costs
// one fault per 2 MiB where the kernel offers huge pages on request, and changes nothing where
// it does not. Set in the program itself, so that it holds however the program is started.
#include <string_view>

namespace velmora::heap {

// Call first thing in main, before the heap holds much. A setting the operator made through
// glibc's tunables (GLIBC_TUNABLES) stays and wins over ours.
void UseHugeHeapPages();

// Whether `tunables` (GLIBC_TUNABLES' value, "name=value" items separated by ':'; null when the
// variable is not set) sets the tunable `name`.
bool TunableIsSet(const char* tunables, std::string_view name);

} // namespace velmora::heap
