#include "fontmodel/name_hash.h"

#include <ctime>

#include <sys/random.h>

namespace {

long probe_steps = 0;

uint64_t draw_seed() {
    uint64_t seed = 0;
    if (getrandom(&seed, sizeof seed, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof seed)) {
        // Without the kernel's randomness, the clock and the address of this
        // run's stack still differ from run to run.
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        seed = static_cast<uint64_t>(now.tv_nsec) * golden_ratio_64 ^
               reinterpret_cast<uintptr_t>(&now);
    }
    return seed;
}

} // namespace

uint64_t name_hash_basis() {
    // Plain statics, set on the first call: a static initialised by a call
    // takes a guard from the C++ runtime, which the programs otherwise do
    // without.
    static bool drawn = false;
    static uint64_t basis = 0;
    if (!drawn) {
        basis = fnv_offset_basis ^ draw_seed();
        drawn = true;
    }
    return basis;
}

size_t name_next_bucket(size_t bucket, size_t capacity) {
    ++probe_steps;
    return (bucket + 1) & (capacity - 1);
}

long name_probe_steps() {
    return probe_steps;
}
