#include "fontmodel/memory.h"

#include <cstdlib>
#include <cstring>

#include <malloc.h>
#include <sys/mman.h>

#include "fontmodel/memory_testing.h"

namespace {

long attempts = 0;
long fail_at = 0;

// Bytes that live blocks take from the allocator.
uint64_t live_bytes = 0;

// While a budget is set (not 0): the bytes charged against it. The charge
// starts at what is live when the budget is set and grows by what each new
// block takes; a released block gives nothing back. The allocator may keep the
// memory of a released block without ever using it again: a file can have
// blocks freed between blocks that stay, each a little smaller than the next
// one asked for, until the memory held is several times what is live. Only
// what was ever taken bounds it.
uint64_t charged = 0;
uint64_t budget = 0;

// The allocator keeps a size word in front of every block, and rounds each one
// up to its usable size.
const size_t block_header = sizeof(size_t);

// What mem_keep_released_memory tells the allocator: the free memory at the
// top of the heap that it keeps, and the size from which a block is mapped on
// its own.
const int kept_heap_bytes = 64 << 20;
const int own_mapping_bytes = 4 << 20;

// A block of this size or more is mapped on its own; its whole 2 MiB pages are
// offered to the kernel for huge pages, which take one page fault where small
// pages take 512. Only the large blocks of a large font (its expanded gzip
// data, a pipe's bytes) are that large, so small fonts are not touched.
const size_t huge_page_bytes = size_t(2) << 20;
const size_t huge_block_bytes = own_mapping_bytes;

void *with_huge_pages(void *block, size_t size) {
#if defined(MADV_HUGEPAGE)
    if (block != nullptr && size >= huge_block_bytes) {
        uintptr_t start = reinterpret_cast<uintptr_t>(block);
        uintptr_t first = (start + huge_page_bytes - 1) & ~(uintptr_t(huge_page_bytes) - 1);
        uintptr_t last = (start + size) & ~(uintptr_t(huge_page_bytes) - 1);
        // Advice only: where the kernel has no huge page, small ones serve.
        if (last > first)
            madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
    }
#endif
    return block;
}

// What a block takes: its usable size and its header. Counting the usable size
// alone would let many small blocks (a record for each directory entry, a name
// for each property) take up to a third more memory than the budget allows.
size_t block_cost(void *block) {
    return malloc_usable_size(block) + block_header;
}

// Whether a new block of size bytes fits in what is left of the budget.
bool affordable(size_t size) {
    return budget == 0 || charged + size + block_header <= budget;
}

void *counted(void *block) {
    if (block != nullptr) {
        size_t cost = block_cost(block);
        live_bytes += cost;
        charged += cost;
    }
    return block;
}

// Counts one attempt and tells whether the test hook wants it to fail.
bool should_fail() {
    ++attempts;
    return fail_at != 0 && attempts == fail_at;
}

} // namespace

void *mem_alloc(size_t size) {
    if (should_fail() || size > mem_block_limit || !affordable(size))
        return nullptr;
    return counted(with_huge_pages(std::malloc(size == 0 ? 1 : size), size));
}

void *mem_alloc_outside_budget(size_t size) {
    if (should_fail() || size > mem_block_limit)
        return nullptr;
    void *block = std::malloc(size == 0 ? 1 : size);
    if (block != nullptr)
        live_bytes += block_cost(block);
    return block;
}

void *mem_zalloc(size_t count, size_t size) {
    if (should_fail())
        return nullptr;
    if (size != 0 && count > mem_block_limit / size)
        return nullptr;
    if (count == 0 || size == 0)
        count = size = 1;
    if (!affordable(count * size))
        return nullptr;
    return counted(with_huge_pages(std::calloc(count, size), count * size));
}

void *mem_realloc(void *block, size_t size) {
    if (should_fail() || size > mem_block_limit || !affordable(size))
        return nullptr;
    size_t old_cost = block != nullptr ? block_cost(block) : 0;
    void *resized = with_huge_pages(std::realloc(block, size == 0 ? 1 : size), size);
    if (resized == nullptr)
        return nullptr;
    size_t new_cost = block_cost(resized);
    live_bytes = live_bytes - old_cost + new_cost;
    // A block resized where it lies is charged for its growth; one that moved
    // left its old memory to the allocator and is charged in full.
    if (resized != block)
        charged += new_cost;
    else if (new_cost > old_cost)
        charged += new_cost - old_cost;
    return resized;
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
    charged = live_bytes;
}

void mem_keep_released_memory() {
    // The thresholds are fixed, so glibc no longer moves them as blocks are
    // released: a trim threshold above what a run of fonts frees at the top of
    // the heap, and a mapping threshold above every installed font's blocks.
    mallopt(M_TRIM_THRESHOLD, kept_heap_bytes);
    mallopt(M_MMAP_THRESHOLD, own_mapping_bytes);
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
