// The loop that the allocation-failure tests share: every allocation of an
// action made to fail in turn, through the seam's test hook.
#pragma once

#include <functional>

// How many allocations run makes when none of them fails.
long allocations_of(const std::function<void()> &run);

// Makes allocation 1, 2, ... count of run fail in turn: for each n,
// mem_fail_at(n), run(), failure turned off again, then check(n). After each
// check nothing that run allocated may still be live: check releases what the
// run made.
void fail_each_allocation(long count, const std::function<void()> &run,
                          const std::function<void(long n)> &check);
