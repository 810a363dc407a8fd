// The hash of names for the tables that look names up (the property index,
// fontcheck's glyph names): 64-bit FNV-1a from a basis mixed with a seed drawn
// anew in each run, its bits mixed over each other, and the top bits of the
// hash, multiplied once more, as the first bucket. Which names share a bucket changes from run to
// run, and no choice of names piles them into one probe run: a lookup takes a few probes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

const uint64_t fnv_offset_basis = 0xcbf29ce484222325u;
const uint64_t fnv_prime = 0x100000001b3u;
// 2^64 over the golden ratio: a multiplier whose product's top bits depend on
// every bit of what it multiplies.
const uint64_t golden_ratio_64 = 0x9E3779B97F4A7C15u;

// The FNV-1a steps over length bytes, from hash on.
inline uint64_t fnv1a(uint64_t hash, const void *bytes, size_t length) {
    const unsigned char *p = static_cast<const unsigned char *>(bytes);
    for (size_t i = 0; i < length; ++i)
        hash = (hash ^ p[i]) * fnv_prime;
    return hash;
}

// The basis of this run: the offset basis mixed with the run's seed.
uint64_t name_hash_basis();

// Every bit of a hash spread over every other (the 64-bit finaliser of
// MurmurHash3). FNV-1a alone carries a seed poorly: a seed whose low bits are
// zero adds one constant to the hash of every name of a length, which leaves
// names that share a bucket without it sharing one with it.
inline uint64_t name_hash_mix(uint64_t hash) {
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdu;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53u;
    hash ^= hash >> 33;
    return hash;
}

// The hash of a name from a given basis.
inline uint64_t name_hash_from(uint64_t basis, const void *bytes, size_t length) {
    return name_hash_mix(fnv1a(basis, bytes, length));
}

inline uint64_t name_hash(const void *bytes, size_t length) {
    return name_hash_from(name_hash_basis(), bytes, length);
}
// The hash of a NUL-terminated name.
inline uint64_t name_hash_text(const char *name) {
    return name_hash(name, std::strlen(name));
}

// Where the probe run of a hash starts in a table of capacity buckets, a
// power of two. FNV spreads the last bytes of a name over its hash poorly (its
// low bits depend on the bytes' low bits alone, its top bits hardly on the
// last byte), so the hash is multiplied once more, by golden_ratio_64.
inline size_t name_bucket(uint64_t hash, size_t capacity) {
    unsigned bits = static_cast<unsigned>(__builtin_ctzll(capacity));
    // Two shifts, so that a table of one bucket shifts by 64 without a fault.
    return static_cast<size_t>((hash * golden_ratio_64) >> (63 - bits) >> 1);
}

// The bucket after bucket in a probe run (linear probing); counted.
size_t name_next_bucket(size_t bucket, size_t capacity);

// The probe steps that name_next_bucket took so far in this run, so that
// tests can bound the work of a lookup without timing it.
long name_probe_steps();
