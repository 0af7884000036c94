/*
 * Checks how an I/O thread count is chosen: a non-zero configured number wins, otherwise the CPUs
 * in an affinity mask are counted, and an empty mask still gives one.
 */
#include "server/core/cpus.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace wz::server;

TEST(IoThreadCountTest, FollowsTheAffinityMaskUnlessConfigured) {
    struct Case {
        const char* name;
        unsigned configured;
        std::initializer_list<int> cpus;
        unsigned expected;
    };
    for (const Case& c : {Case{"seven of many", 0, {1, 2, 3, 4, 5, 6, 7}, 7}, Case{"one, far up", 0, {63}, 1},
                          Case{"empty mask", 0, {}, 1}, Case{"configured wins", 3, {0, 1, 2, 3, 4, 5, 6, 7}, 3},
                          Case{"configured above the mask", 16, {0}, 16}}) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int cpu : c.cpus) CPU_SET(cpu, &set);
        EXPECT_EQ(io_thread_count(c.configured, set), c.expected) << c.name;
    }
    cpu_set_t mine;
    CPU_ZERO(&mine);
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    // Without a mask argument the count must match the kernel's mask for this thread, so the test
    // also holds where CPUs are restricted.
    EXPECT_EQ(io_thread_count(0), static_cast<unsigned>(CPU_COUNT(&mine)));
}
