/*
 * Counts what an action allocates, then reruns it once for each of those allocations with that one
 * failing, holding the live bytes to the figure taken before the first run.
 */
#include "allocation_failures.h"

#include <gtest/gtest.h>

#include "fontmodel/memory.h"
#include "fontmodel/memory_testing.h"

long allocations_of(const std::function<void()> &run) {
    mem_fail_at(0);
    run();
    return mem_allocations();
}

void fail_each_allocation(long count, const std::function<void()> &run,
                          const std::function<void(long n)> &check) {
    EXPECT_GT(count, 0) << "no allocation to fail";
    const uint64_t live = mem_live_bytes();
    for (long n = 1; n <= count; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(count));
        mem_fail_at(n);
        run();
        // Failure ends before check, so check's own allocations go through.
        mem_fail_at(0);
        check(n);
        EXPECT_EQ(mem_live_bytes(), live) << "blocks left behind";
    }
}
