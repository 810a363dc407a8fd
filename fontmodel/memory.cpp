#include "memory.h"

#include <cstdlib>
#include <cstring>

#include <malloc.h>

namespace {

long attempts = 0;
long fail_at = 0;

// Bytes that live blocks take from the allocator, and the budget they may not
// exceed (0: none).
uint64_t live_bytes = 0;
uint64_t budget = 0;

// The allocator keeps a size word in front of every block, and rounds each one
// up to its usable size.
const size_t block_header = sizeof(size_t);

// What a live block takes: its usable size and its header. Counting the usable
// size alone would let many small blocks (a record for each directory entry, a
// name for each property) take up to a third more memory than the budget
// allows.
size_t block_cost(void *block) {
    return malloc_usable_size(block) + block_header;
}

// Whether a block of size bytes may be added while a block that costs released
// bytes goes away.
bool within_budget(size_t size, size_t released) {
    return budget == 0 || live_bytes - released + size + block_header <= budget;
}

void *counted(void *block) {
    if (block != nullptr)
        live_bytes += block_cost(block);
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
    size_t old_cost = block != nullptr ? block_cost(block) : 0;
    if (should_fail() || size > mem_block_limit || !within_budget(size, old_cost))
        return nullptr;
    void *resized = std::realloc(block, size == 0 ? 1 : size);
    if (resized == nullptr)
        return nullptr;
    live_bytes -= old_cost;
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
        live_bytes -= block_cost(block);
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
