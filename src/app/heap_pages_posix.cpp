#include "heap_pages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace velmora::app {

namespace {
constexpr size_t kHeapStep = size_t{32} << 20;
constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
} // namespace

void UseHugeHeapPages() {
    // Blocks below the step come from the heap, which grows by at least a step at a time and
    // is not trimmed below two steps of free room.
    if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHeapStep)) == 0 ||
        mallopt(M_TOP_PAD, static_cast<int>(kHeapStep)) == 0 ||
        mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kHeapStep)) == 0) {
        return;
    }
    // Grow the heap by a step now; the room above this block is untouched.
    void* block = std::malloc(kHeapStep / 2);
    if (block == nullptr) {
        return;
    }
    const auto begin = (reinterpret_cast<uintptr_t>(block) + kHugePage) & ~(kHugePage - 1);
    std::free(block);
    const auto end = reinterpret_cast<uintptr_t>(sbrk(0)) & ~(kHugePage - 1);
    if (end > begin) {
        // Advice only: where the kernel has no huge pages on request, nothing changes.
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
}

} // namespace velmora::app
