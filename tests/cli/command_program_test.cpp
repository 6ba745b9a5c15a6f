#include "command_program.h"

#include <gtest/gtest.h>

namespace velmora::cli {
namespace {

constexpr const char* kOurs =
    "glibc.malloc.hugetlb=1:glibc.malloc.top_pad=33554432:glibc.malloc.mmap_threshold=33554432";

TEST(LargeHeapTunables, AddsOursAndKeepsWhatTheOperatorSet) {
    struct Case {
        const char* current;
        std::string expected;
    };
    const Case cases[] = {
        {nullptr, kOurs},
        {"", kOurs},
        {"glibc.malloc.check=3", std::string(kOurs) + ":glibc.malloc.check=3"},
        // The operator's own setting of one of ours wins: ours is left out.
        {"glibc.malloc.hugetlb=0",
         "glibc.malloc.top_pad=33554432:glibc.malloc.mmap_threshold=33554432:"
         "glibc.malloc.hugetlb=0"},
        {"glibc.malloc.mmap_threshold=4096:glibc.malloc.top_pad=0:glibc.malloc.hugetlb=2",
         "glibc.malloc.mmap_threshold=4096:glibc.malloc.top_pad=0:glibc.malloc.hugetlb=2"},
        // A name that only starts like ours is another tunable.
        {"glibc.malloc.hugetlbx=1", std::string(kOurs) + ":glibc.malloc.hugetlbx=1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LargeHeapTunables(c.current), c.expected) << (c.current ? c.current : "null");
}

} // namespace
} // namespace velmora::cli
