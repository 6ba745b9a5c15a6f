// The operator's glibc tunables, which the heap set-up leaves in force.
#include "heap/heap_pages.h"

#include <gtest/gtest.h>

namespace velmora::heap {
namespace {

TEST(TunableIsSet, FindsWholeNamesAnywhereInTheList) {
    struct Case {
        const char* tunables;
        const char* name;
        bool set;
    };
    const Case cases[] = {
        {nullptr, "glibc.malloc.hugetlb", false},
        {"", "glibc.malloc.hugetlb", false},
        {"glibc.malloc.check=3", "glibc.malloc.hugetlb", false},
        {"glibc.malloc.hugetlb=0", "glibc.malloc.hugetlb", true},
        {"glibc.malloc.mmap_threshold=4096:glibc.malloc.top_pad=0:glibc.malloc.hugetlb=2",
         "glibc.malloc.mmap_threshold", true},
        {"glibc.malloc.mmap_threshold=4096:glibc.malloc.top_pad=0:glibc.malloc.hugetlb=2",
         "glibc.malloc.top_pad", true},
        {"glibc.malloc.mmap_threshold=4096:glibc.malloc.top_pad=0:glibc.malloc.hugetlb=2",
         "glibc.malloc.hugetlb", true},
        // A name that only starts or ends like ours is another tunable.
        {"glibc.malloc.hugetlbx=1", "glibc.malloc.hugetlb", false},
        {"x.glibc.malloc.hugetlb=1", "glibc.malloc.hugetlb", false},
        // A value that looks like a name is no name.
        {"glibc.malloc.check=glibc.malloc.hugetlb", "glibc.malloc.hugetlb", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TunableIsSet(c.tunables, c.name), c.set)
            << (c.tunables ? c.tunables : "null") << " " << c.name;
    }
}

} // namespace
} // namespace velmora::heap
