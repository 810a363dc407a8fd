#include "memory.h"

#include <cstdlib>
#include <cstring>

namespace {

long attempts = 0;
long fail_at = 0;

// Counts one attempt and tells whether the test hook wants it to fail.
bool should_fail() {
    ++attempts;
    return fail_at != 0 && attempts == fail_at;
}

} // namespace

void *mem_alloc(size_t size) {
    if (should_fail() || size > mem_block_limit)
        return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

void *mem_zalloc(size_t count, size_t size) {
    if (should_fail())
        return nullptr;
    if (size != 0 && count > mem_block_limit / size)
        return nullptr;
    if (count == 0 || size == 0)
        return std::calloc(1, 1);
    return std::calloc(count, size);
}

void *mem_realloc(void *block, size_t size) {
    if (should_fail() || size > mem_block_limit)
        return nullptr;
    return std::realloc(block, size == 0 ? 1 : size);
}

char *mem_strdup(const char *text) {
    size_t length = std::strlen(text);
    char *copy = static_cast<char *>(mem_alloc(length + 1));
    if (copy != nullptr)
        std::memcpy(copy, text, length + 1);
    return copy;
}

void mem_free(void *block) {
    std::free(block);
}

void mem_fail_at(long n) {
    attempts = 0;
    fail_at = n < 0 ? 0 : n;
}

long mem_allocations() {
    return attempts;
}
