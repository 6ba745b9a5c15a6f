// The heap set-up at work: a block of some megabytes comes from the heap rather than from a
// mapping of its own, unless the operator's tunables keep glibc's threshold. Each case runs in
// a process of its own, since malloc's parameters cannot be set back.
#include "heap/heap_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace velmora::heap {
namespace {

// Below the program break: the heap, not a mapping above it.
bool BlockComesFromTheHeap(size_t size) {
    void* block = std::malloc(size);
    const bool inHeap = reinterpret_cast<uintptr_t>(block) < reinterpret_cast<uintptr_t>(sbrk(0));
    std::free(block);
    return inHeap;
}

TEST(UseHugeHeapPages, LargeBlocksFromTheHeapUnlessTheOperatorKeptTheThreshold) {
    struct Case {
        const char* tunables;
        bool fromHeap;
    };
    const Case cases[] = {
        {nullptr, true},
        // glibc's default threshold (128 KiB), set by the operator: blocks above it mapped.
        {"glibc.malloc.mmap_threshold=131072", false},
        {"glibc.malloc.hugetlb=0", true},
    };
    constexpr size_t kBlock = size_t{16} << 20;
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                if (c.tunables == nullptr)
                    unsetenv("GLIBC_TUNABLES");
                else
                    setenv("GLIBC_TUNABLES", c.tunables, 1);
                UseHugeHeapPages();
                std::_Exit(BlockComesFromTheHeap(kBlock) == c.fromHeap ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << (c.tunables ? c.tunables : "null");
    }
}

} // namespace
} // namespace velmora::heap
