#include "heap_pages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace velmora::heap {

namespace {

constexpr size_t kHeapStep = size_t{32} << 20;
constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

// Sets one of malloc's parameters, unless the operator set it through its tunable; false when
// malloc refuses the value.
bool SetUnlessTheOperatorDid(const char* tunables, std::string_view tunable, int parameter,
                             size_t value) {
    return TunableIsSet(tunables, tunable) || mallopt(parameter, static_cast<int>(value)) != 0;
}

} // namespace

void UseHugeHeapPages() {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    // Blocks below the step come from the heap, which grows by at least a step at a time and
    // is not trimmed below two steps of free room.
    if (!SetUnlessTheOperatorDid(tunables, "glibc.malloc.mmap_threshold", M_MMAP_THRESHOLD,
                                 kHeapStep) ||
        !SetUnlessTheOperatorDid(tunables, "glibc.malloc.top_pad", M_TOP_PAD, kHeapStep) ||
        !SetUnlessTheOperatorDid(tunables, "glibc.malloc.trim_threshold", M_TRIM_THRESHOLD,
                                 2 * kHeapStep)) {
        return;
    }
    // The operator's choice of huge pages for the heap is glibc's to carry out.
    if (TunableIsSet(tunables, "glibc.malloc.hugetlb"))
        return;
    // Grow the heap by a step now; the room above this block is untouched.
    void* block = std::malloc(kHeapStep / 2);
    if (block == nullptr)
        return;
    const auto begin = (reinterpret_cast<uintptr_t>(block) + kHugePage) & ~(kHugePage - 1);
    std::free(block);
    const auto end = reinterpret_cast<uintptr_t>(sbrk(0)) & ~(kHugePage - 1);
    if (end > begin) {
        // Advice only: where the kernel has no huge pages on request, nothing changes.
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
}

} // namespace velmora::heap
