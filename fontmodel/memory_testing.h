// Test hooks of the allocation seam, for tests only: they make one chosen
// allocation fail, so that every out-of-memory path can be reached.
#pragma once

// mem_fail_at(n) makes the nth allocation counted from this call fail (1 is the
// very next one); 0 turns failure off. Once the chosen allocation has failed,
// later ones succeed again. mem_allocations() tells how many allocations were
// attempted since the last mem_fail_at call.
void mem_fail_at(long n);
long mem_allocations();
