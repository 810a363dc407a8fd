#include <cstring>

#include "fontmodel/font.h"
#include "fontmodel/glyphs_internal.h"
#include "fontmodel/memory.h"

#if defined(__SANITIZE_ADDRESS__)
#define FONTMODEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FONTMODEL_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(FONTMODEL_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

unsigned char empty_bitmap[1];

// The glyph rows and bitmaps of a font are carved from a few large blocks that
// the font owns, not allocated one by one: a font of 60,000 glyphs takes about
// ten blocks instead of 60,000, and releasing it as many frees. Each block
// comes zero-filled from the seam, and no space is handed out twice, so every
// piece starts zeroed. A bitmap replaced by a later glyph at its code stays
// where it lies; the readers' bitmap allowance counts every glyph they store,
// which bounds what is left so.
struct GlyphBlock {
    GlyphBlock *older; // the block taken before this one, or null
    size_t size;       // bytes of space behind this header
    size_t used;       // bytes of the space handed out
};

namespace {

// Blocks double from the first size up to the largest, so that a small font
// takes one block and a large one a few, none larger than the largest size
// unless a single piece needs it.
const size_t first_block_bytes = size_t(32) << 10;
const size_t largest_block_bytes = size_t(1) << 20;

// A piece that does not fit in the newest block and is larger than a quarter
// of the next block's space gets a block of its own, so that what is left
// unused at the end of a block stays small.
const size_t own_block_share = 4;

#if defined(FONTMODEL_ADDRESS_SANITIZER)
// Every piece starts at a multiple of 8 and is followed by 8 bytes that stay
// poisoned, so that an access past a bitmap is caught as it would be past a
// block of its own.
const size_t piece_align = 8;
const size_t piece_gap = 8;
void poison(void *start, size_t size) {
    ASAN_POISON_MEMORY_REGION(start, size);
}
void unpoison(void *start, size_t size) {
    ASAN_UNPOISON_MEMORY_REGION(start, size);
}
#else
const size_t piece_align = 1;
const size_t piece_gap = 0;
void poison(void *, size_t) {}
void unpoison(void *, size_t) {}
#endif

static_assert(alignof(GlyphRow) <= alignof(GlyphBlock), "rows lie at the start of a block");

unsigned char *space_of(GlyphBlock *block) {
    return reinterpret_cast<unsigned char *>(block + 1);
}

// A zero-filled block of size bytes of space, or null.
GlyphBlock *new_block(size_t size) {
    GlyphBlock *block = static_cast<GlyphBlock *>(mem_zalloc(1, sizeof(GlyphBlock) + size));
    if (block == nullptr)
        return nullptr;
    block->size = size;
    poison(space_of(block), size);
    return block;
}

// The space of the block that follows the newest one.
size_t next_block_space(const GlyphBlock *newest) {
    size_t bytes = first_block_bytes;
    if (newest != nullptr) {
        size_t taken = sizeof(GlyphBlock) + newest->size;
        bytes = taken >= largest_block_bytes / 2 ? largest_block_bytes : 2 * taken;
    }
    return bytes - sizeof(GlyphBlock);
}

unsigned char *take(GlyphBlock *block, size_t at, size_t size) {
    block->used = at + size + piece_gap;
    unsigned char *piece = space_of(block) + at;
    unpoison(piece, size);
    return piece;
}

// Size zeroed bytes from a new block; the newest block, if any, has no room
// for them.
unsigned char *carve_from_new_block(Font *font, size_t size) {
    GlyphBlock *newest = font->glyph_blocks;
    size_t space = next_block_space(newest);
    bool own = size > space / own_block_share;
    GlyphBlock *block = new_block(own ? size + piece_gap : space);
    if (block == nullptr)
        return nullptr;
    if (own && newest != nullptr) {
        // Behind the newest block, whose space stays open for later pieces.
        block->older = newest->older;
        newest->older = block;
    } else {
        block->older = newest;
        font->glyph_blocks = block;
    }
    return take(block, 0, size);
}

// Size zeroed bytes at a multiple of align (a power of two that divides the
// alignment of a block's space), or null when no block can be had.
void *carve(Font *font, size_t size, size_t align) {
    if (align < piece_align)
        align = piece_align;
    GlyphBlock *newest = font->glyph_blocks;
    if (newest != nullptr) {
        size_t at = (newest->used + align - 1) & ~(align - 1);
        if (at <= newest->size && size + piece_gap <= newest->size - at)
            return take(newest, at, size);
    }
    return carve_from_new_block(font, size);
}

bool fits_int16(int32_t value) {
    return value >= INT16_MIN && value <= INT16_MAX;
}

// Metrics the cell can hold without changing their meaning: the stored 16-bit
// values then describe exactly the buffer that is allocated for them.
[[gnu::always_inline]] inline bool representable(const GlyphMetrics &m) {
    return fits_int16(m.left_bearing) && fits_int16(m.right_bearing) && fits_int16(m.width) &&
           fits_int16(m.ascent) && fits_int16(m.descent) && m.attributes >= INT16_MIN &&
           m.attributes <= UINT16_MAX;
}

int16_t low_16_bits(int32_t value) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFFu));
}

void take_min(int16_t &bound, int16_t value) {
    if (value < bound)
        bound = value;
}

void take_max(int16_t &bound, int16_t value) {
    if (value > bound)
        bound = value;
}

// The space a glyph at (row, col) takes: its row of the table when the row
// has none yet, and its bitmap, which it returns; null, with nothing taken,
// where glyph_set refuses. A row is cleared when clear_row says so.
[[gnu::always_inline]] inline unsigned char *take_glyph_space(Font *font, int32_t row, int32_t col,
                                                              const GlyphMetrics &metrics,
                                                              bool clear_row) {
    if (font == nullptr || !glyph_cell_in_table(row, col) || !representable(metrics))
        return nullptr;
    if (font->rows[row] == nullptr) {
        GlyphRow *cells = static_cast<GlyphRow *>(carve(font, sizeof(GlyphRow), alignof(GlyphRow)));
        if (cells == nullptr)
            return nullptr;
        // Zeroed already, but written once more: the pages of a block fresh
        // from the system that a lookup reads before a glyph is written
        // there are taken twice, once to read and once to write.
        if (clear_row)
            std::memset(static_cast<void *>(cells), 0, sizeof(GlyphRow));
        font->rows[row] = cells;
    }
    // With every metric inside 16 bits the product stays far inside 32 bits:
    // at most 65535 rows of 8192 bytes.
    int32_t size = (metrics.ascent + metrics.descent) *
                   bitmap_stride(metrics.left_bearing, metrics.right_bearing);
    if (size < 0)
        return nullptr;
    if (size == 0)
        return empty_bitmap;
    return static_cast<unsigned char *>(carve(font, static_cast<size_t>(size), 1));
}

} // namespace

bool glyph_reserve(Font *font, int32_t row, int32_t col, const GlyphMetrics &metrics) {
    return take_glyph_space(font, row, col, metrics, false) != nullptr;
}

unsigned char *glyph_set(Font *font, int32_t row, int32_t col, const GlyphMetrics &metrics) {
    unsigned char *bitmap = take_glyph_space(font, row, col, metrics, true);
    if (bitmap == nullptr)
        return nullptr;
    Glyph *cell = &font->rows[row]->cells[col];
    cell->bitmap = bitmap;
    cell->metrics.left_bearing = low_16_bits(metrics.left_bearing);
    cell->metrics.right_bearing = low_16_bits(metrics.right_bearing);
    cell->metrics.width = low_16_bits(metrics.width);
    cell->metrics.ascent = low_16_bits(metrics.ascent);
    cell->metrics.descent = low_16_bits(metrics.descent);
    cell->metrics.attributes = low_16_bits(metrics.attributes);
    if (row < font->first_row)
        font->first_row = row;
    if (row > font->last_row)
        font->last_row = row;
    if (col < font->first_col)
        font->first_col = col;
    if (col > font->last_col)
        font->last_col = col;
    return bitmap;
}

void glyph_blocks_free(Font *font) {
    for (GlyphBlock *block = font->glyph_blocks; block != nullptr;) {
        GlyphBlock *older = block->older;
        unpoison(space_of(block), block->size);
        mem_free(block);
        block = older;
    }
    font->glyph_blocks = nullptr;
}

void font_compute_bounds(Font *font) {
    CharMetrics &low = font->min_bounds;
    CharMetrics &high = font->max_bounds;
    low = CharMetrics{32767, 32767, 32767, 32767, 32767, low_16_bits(0xFFFF)};
    high = CharMetrics{-32767, -32767, -32767, -32767, -32767, 0};
    for (int32_t row = walk_first(font->first_row); row <= walk_last(font->last_row); ++row) {
        for (int32_t col = walk_first(font->first_col); col <= walk_last(font->last_col); ++col) {
            Glyph *glyph = glyph_get(font, row, col);
            if (glyph == nullptr)
                continue;
            const CharMetrics &m = glyph->metrics;
            take_min(low.left_bearing, m.left_bearing);
            take_min(low.right_bearing, m.right_bearing);
            take_min(low.width, m.width);
            take_min(low.ascent, m.ascent);
            take_min(low.descent, m.descent);
            take_max(high.left_bearing, m.left_bearing);
            take_max(high.right_bearing, m.right_bearing);
            take_max(high.width, m.width);
            take_max(high.ascent, m.ascent);
            take_max(high.descent, m.descent);
            low.attributes = static_cast<int16_t>(low.attributes & m.attributes);
            high.attributes = static_cast<int16_t>(high.attributes | m.attributes);
        }
    }
}

int font_estimate_weight(Font *font) {
    (void)font;
    return 0;
}
