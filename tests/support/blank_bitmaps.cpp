/*
 * Walks the glyphs that exist in a font's rows, checks their bitmap bytes for ink and then zeroes
 * them in place.
 */
#include "blank_bitmaps.h"

#include <cstddef>
#include <cstring>

bool blank_bitmaps(Font *font) {
    bool inked = false;
    for (GlyphRow *row : font->rows) {
        if (row == nullptr)
            continue;
        for (Glyph &glyph : row->cells) {
            if (glyph.bitmap == nullptr)
                continue;
            const CharMetrics &m = glyph.metrics;
            size_t size = static_cast<size_t>(m.ascent + m.descent) *
                          static_cast<size_t>(bitmap_stride(m.left_bearing, m.right_bearing));
            // This has to run before the memset wipes the evidence; once true, inked stays true
            // for all later glyphs.
            for (size_t i = 0; i < size; ++i)
                inked = inked || glyph.bitmap[i] != 0;
            if (size != 0)
                std::memset(glyph.bitmap, 0, size);
        }
    }
    return inked;
}
