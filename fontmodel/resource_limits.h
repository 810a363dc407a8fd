// The bounds on what one input may cost. Each is counted so that a small file,
// compressed or not, cannot take large amounts of memory, output or time, while
// every real font stays far inside it.
#pragma once

#include <cstddef>
#include <cstdint>

// The largest input held in memory: a gzip file expanded, or everything that a
// pipe delivers. Real fonts are a few megabytes; the largest installed bitmap
// font expands to under 6 MB.
const size_t input_size_limit = size_t(1) << 30;

// How far a compressed file of stored_size bytes may expand: eight times its
// size plus 8 MiB, never beyond input_size_limit. Installed compressed fonts
// expand at most 14 times, and every one that expands beyond 8 times is far
// below 8 MiB; deflate can expand a thousand times, so without this bound a
// file of a megabyte could fill a gigabyte.
inline size_t expanded_size_allowance(uint64_t stored_size) {
    uint64_t allowance = (uint64_t(8) << 20) + 8 * stored_size;
    if (stored_size > input_size_limit || allowance > input_size_limit)
        return input_size_limit;
    return static_cast<size_t>(allowance);
}

// The memory that reading one file may take, counted over every allocation of
// the seam, the blocks released on the way included: 48 MiB plus 16 times the
// size of the file as stored. Reading a real font takes about three times its
// expanded size and releases little. Past the budget an allocation fails as if
// memory had run out, so no count, offset or size in a file, and no order of
// allocations and releases, can make the program grow beyond it.
inline uint64_t memory_budget(uint64_t stored_size) {
    uint64_t fixed = uint64_t(48) << 20;
    return stored_size > (UINT64_MAX - fixed) / 16 ? UINT64_MAX : fixed + 16 * stored_size;
}

// How many glyph bitmap bytes a reader stores for a font whose bitmaps come
// from source_bytes bytes of the file: twice as many, plus 8 MiB. Text fonts
// spend two hexadecimal digits on each bitmap byte, and a binary font's glyphs
// take about as much as its bitmap data; beyond it a file could make the model,
// and the report, far larger than itself (every row a short line, or every
// code one huge glyph), so a reader refuses what passes it.
inline uint64_t glyph_bitmap_allowance(uint64_t source_bytes) {
    return 2 * source_bytes + (uint64_t(8) << 20);
}
