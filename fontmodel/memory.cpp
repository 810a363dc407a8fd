#include "fontmodel/memory.h"

#include <cstdlib>
#include <cstring>

#include <malloc.h>

#include "fontmodel/memory_testing.h"

namespace {

long attempts = 0;
long fail_at = 0;

// Bytes held by live blocks, as the allocator sized them, and the budget they
// may not exceed (0: none).
uint64_t live_bytes = 0;
uint64_t budget = 0;

// Whether a block of size bytes may be added while released bytes go away.
bool within_budget(size_t size, size_t released) {
    return budget == 0 || live_bytes - released + size <= budget;
}

void *counted(void *block) {
    if (block != nullptr)
        live_bytes += malloc_usable_size(block);
    return block;
}

// Counts one attempt and tells whether the test hook wants it to fail.
bool should_fail() {
    ++attempts;
    return fail_at != 0 && attempts == fail_at;
}

} // namespace

void *mem_alloc(size_t size) {
    if (should_fail() || size > mem_block_limit || !within_budget(size, 0))
        return nullptr;
    return counted(std::malloc(size == 0 ? 1 : size));
}

void *mem_zalloc(size_t count, size_t size) {
    if (should_fail())
        return nullptr;
    if (size != 0 && count > mem_block_limit / size)
        return nullptr;
    if (count == 0 || size == 0)
        return counted(std::calloc(1, 1));
    if (!within_budget(count * size, 0))
        return nullptr;
    return counted(std::calloc(count, size));
}

void *mem_realloc(void *block, size_t size) {
    size_t old_size = block != nullptr ? malloc_usable_size(block) : 0;
    if (should_fail() || size > mem_block_limit || !within_budget(size, old_size))
        return nullptr;
    void *resized = std::realloc(block, size == 0 ? 1 : size);
    if (resized == nullptr)
        return nullptr;
    live_bytes -= old_size;
    return counted(resized);
}

char *mem_strdup(const char *text) {
    size_t length = std::strlen(text);
    char *copy = static_cast<char *>(mem_alloc(length + 1));
    if (copy != nullptr)
        std::memcpy(copy, text, length + 1);
    return copy;
}

void mem_free(void *block) {
    if (block != nullptr)
        live_bytes -= malloc_usable_size(block);
    std::free(block);
}

void mem_set_budget(uint64_t bytes) {
    budget = bytes;
}

uint64_t mem_live_bytes() {
    return live_bytes;
}

void mem_fail_at(long n) {
    attempts = 0;
    fail_at = n < 0 ? 0 : n;
}

long mem_allocations() {
    return attempts;
}
