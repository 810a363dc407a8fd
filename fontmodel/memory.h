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
// it for each file from the file's stored size.
void mem_set_budget(uint64_t bytes);
// The budget of one file, memory_budget(stored_size), set as mem_set_budget
// sets it; the size is kept for the bounds that the readers count on it
// (glyph_bitmap_allowance) until the next budget is set.
void mem_set_file_budget(uint64_t stored_size);
// The stored size of the file whose budget is in force; stored_size_unknown
// while none is, or when the budget was set by mem_set_budget.
uint64_t mem_file_stored_size();
uint64_t mem_live_bytes(); // what live blocks take, headers included
// Has the allocator keep the memory that one file's blocks release for the
// files that follow, instead of handing it back to the system after each font
// and taking it again, page by page, for the next. Blocks of 4 MiB and more
// still come and go on their own, so a large file's memory does not stay.
// Taking effect once is enough; later calls do nothing.
void mem_keep_released_memory();
