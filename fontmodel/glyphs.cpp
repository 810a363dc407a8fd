#include <cstring>

#include "fontmodel/font.h"
#include "fontmodel/memory.h"

unsigned char empty_bitmap[1];

namespace {

bool fits_int16(int32_t value) {
    return value >= INT16_MIN && value <= INT16_MAX;
}

// Row and column are compared as unsigned numbers, so negatives are rejected too.
bool in_table(int32_t row, int32_t col) {
    return static_cast<uint32_t>(row) <= 255 && static_cast<uint32_t>(col) <= 255;
}

// Metrics the cell can hold without changing their meaning: the stored 16-bit
// values then describe exactly the buffer that is allocated for them.
bool representable(const GlyphMetrics &m) {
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

} // namespace

unsigned char *glyph_set(Font *font, int32_t row, int32_t col, const GlyphMetrics &metrics) {
    if (font == nullptr || !in_table(row, col) || !representable(metrics))
        return nullptr;
    if (font->rows[row] == nullptr) {
        font->rows[row] = static_cast<GlyphRow *>(mem_zalloc(1, sizeof(GlyphRow)));
        if (font->rows[row] == nullptr)
            return nullptr;
    }
    // With every metric inside 16 bits the product stays far inside 32 bits:
    // at most 65535 rows of 8192 bytes.
    int32_t size = (metrics.ascent + metrics.descent) *
                   bitmap_stride(metrics.left_bearing, metrics.right_bearing);
    if (size < 0)
        return nullptr;
    unsigned char *bitmap = empty_bitmap;
    if (size > 0) {
        bitmap = static_cast<unsigned char *>(mem_zalloc(static_cast<size_t>(size), 1));
        if (bitmap == nullptr)
            return nullptr;
    }
    Glyph *cell = &font->rows[row]->cells[col];
    glyph_free(cell);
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

Glyph *glyph_get(Font *font, int32_t row, int32_t col) {
    if (font == nullptr || !in_table(row, col) || font->rows[row] == nullptr)
        return nullptr;
    Glyph *cell = &font->rows[row]->cells[col];
    return cell->bitmap != nullptr ? cell : nullptr;
}

void glyph_free(Glyph *glyph) {
    if (glyph == nullptr || glyph->bitmap == nullptr || glyph->bitmap == empty_bitmap)
        return;
    mem_free(glyph->bitmap);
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
