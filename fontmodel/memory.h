// The one seam through which the font model and the readers allocate memory.
//
// Every allocation goes through these wrappers of the C allocation family, so a
// failed allocation is a null result that callers handle. Tests can make any
// one allocation fail (fontmodel/memory_testing.h), which reaches every
// out-of-memory path.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fontmodel/resource_limits.h"

void *mem_alloc(size_t size);
void *mem_zalloc(size_t count, size_t size); // zero-filled; null when count * size overflows
void *mem_realloc(void *block, size_t size);
char *mem_strdup(const char *text);
// A block of a fixed size that a caller adds for its own bookkeeping, not for
// anything the file asks for: it is not charged to the budget, so that reading
// with and without that bookkeeping ends the same at the budget.
void *mem_alloc_outside_budget(size_t size);
void mem_free(void *block);

// Bounds what is taken from the allocator from this call on, together with
// what is live at the call; each block counts its header and rounding. A
// released block gives nothing back, since the allocator may keep its memory.
// An allocation that would pass the budget fails like exhausted memory. 0
// lifts the bound. The per-file step of the programs (cli/file_step.h) sets
// it for each file to memory_budget of the file's stored size.
void mem_set_budget(uint64_t bytes);
uint64_t mem_live_bytes(); // what live blocks take, headers included
// Has the allocator keep the memory that one file's blocks release for the
// files that follow, instead of handing it back to the system after each font
// and taking it again, page by page, for the next. Blocks of 4 MiB and more
// still come and go on their own, so a large file's memory does not stay.
// A policy of the whole process: each program sets it once when it starts.
void mem_keep_released_memory();
