#include "fontsheet/band.h"

#include <cstring>

#include "fontsheet/label_font.h"

namespace {

int32_t max32(int32_t a, int32_t b) {
    return a > b ? a : b;
}
int32_t min32(int32_t a, int32_t b) {
    return a < b ? a : b;
}

// The part of box inside the band, in the band's rows; empty when right <= x
// or bottom <= y.
Box in_band(const Band &band, Box box) {
    Box cut = {max32(box.x, 0), max32(box.y, band.top), min32(box.right, band.width),
               min32(box.bottom, band.top + band.rows)};
    cut.y -= band.top;
    cut.bottom -= band.top;
    return cut;
}

bool is_empty(Box box) {
    return box.right <= box.x || box.bottom <= box.y;
}

Box intersect(Box a, Box b) {
    return {max32(a.x, b.x), max32(a.y, b.y), min32(a.right, b.right), min32(a.bottom, b.bottom)};
}

uint8_t *row_at(const Band &band, int32_t y) {
    return band.pixels + static_cast<size_t>(y) * static_cast<size_t>(band.width);
}

// The widest span of one glyph row that a band can show, with room for the
// font pixels cut at both of its ends and for the eight bytes that the
// expansion of a bitmap byte writes at once.
const int32_t span_room = 16384 + 2 * 16 + 8;

// Each bitmap byte as eight pixels, 1 for ink: multiplied by 0xff, a mask of
// the ink's bytes.
struct ByteSpread {
    uint64_t pixels[256];
    ByteSpread() {
        for (int b = 0; b < 256; ++b) {
            uint64_t spread = 0;
            for (int bit = 0; bit < 8; ++bit) {
                if (b & (0x80 >> bit))
                    spread |= uint64_t(1) << (8 * bit);
            }
            pixels[b] = spread;
        }
    }
};
const ByteSpread byte_spread;

// One glyph row's font pixels first to last, scale image pixels each, into
// span as a mask: 0xff for ink, 0 for none. Bits past last are not read.
void spread_row(const unsigned char *bits, int32_t first, int32_t last, int scale, uint8_t *span) {
    if (scale == 1 && (first & 7) == 0) {
        int32_t count = last - first;
        const unsigned char *from = bits + (first >> 3);
        for (int32_t k = 0; k * 8 < count; ++k) {
            unsigned byte = from[k];
            int32_t left = count - k * 8;
            if (left < 8)
                byte &= 0xff00u >> left; // bits past the row's width are never shown
            uint64_t pixels = byte_spread.pixels[byte] * 0xff;
            std::memcpy(span + k * 8, &pixels, 8);
        }
        return;
    }
    for (int32_t i = first; i < last; ++i) {
        bool ink = (bits[i >> 3] & (0x80 >> (i & 7))) != 0;
        std::memset(span + (i - first) * scale, ink ? 0xff : 0, static_cast<size_t>(scale));
    }
}

// Sets count pixels at row to colour where mask has 0xff, eight at a time.
void lay_mask(uint8_t *row, const uint8_t *mask, int32_t count, uint8_t colour) {
    const uint64_t colours = 0x0101010101010101u * colour;
    int32_t p = 0;
    for (; p + 8 <= count; p += 8) {
        uint64_t pixels, ink;
        std::memcpy(&pixels, row + p, 8);
        std::memcpy(&ink, mask + p, 8);
        pixels = (pixels & ~ink) | (colours & ink);
        std::memcpy(row + p, &pixels, 8);
    }
    for (; p < count; ++p)
        row[p] = mask[p] != 0 ? colour : row[p];
}

// Lays a glyph row over an earlier glyph drawn in COLOUR_OLD_ONLY, in the
// pixels [x, right) of one band row: font pixel i of the row covers
// [origin + i * scale, origin + (i + 1) * scale).
void ink_over_old(uint8_t *row, const unsigned char *bits, int32_t first, int32_t last,
                  int32_t origin, int scale, int32_t x, int32_t right) {
    for (int32_t i = first; i < last; ++i) {
        if ((bits[i >> 3] & (0x80 >> (i & 7))) == 0)
            continue;
        int32_t from = max32(origin + i * scale, x);
        int32_t to = min32(origin + (i + 1) * scale, right);
        for (int32_t p = from; p < to; ++p)
            row[p] = row[p] == COLOUR_OLD_ONLY ? COLOUR_INK : COLOUR_NEW_ONLY;
    }
}

} // namespace

void band_fill(Band *band, Box box, uint8_t colour) {
    Box cut = in_band(*band, box);
    if (is_empty(cut))
        return;
    for (int32_t y = cut.y; y < cut.bottom; ++y)
        std::memset(row_at(*band, y) + cut.x, colour, static_cast<size_t>(cut.right - cut.x));
}

void band_fill_behind(Band *band, Box box, uint8_t colour) {
    Box cut = in_band(*band, box);
    if (is_empty(cut))
        return;
    for (int32_t y = cut.y; y < cut.bottom; ++y) {
        uint8_t *row = row_at(*band, y);
        for (int32_t x = cut.x; x < cut.right; ++x) {
            if (row[x] == COLOUR_BACKGROUND)
                row[x] = colour;
        }
    }
}

bool band_glyph(Band *band, const Glyph &glyph, int32_t origin_x, int32_t baseline_y, int scale,
                Box clip, InkMode mode, uint8_t colour) {
    const CharMetrics &m = glyph.metrics;
    int32_t width = m.right_bearing - m.left_bearing;
    int32_t height = m.ascent + m.descent;
    if (width <= 0 || height <= 0)
        return false;
    // The glyph's box in the strip, in 64 bits: metrics of 16 bits times a
    // scale of 16 stay far inside 32, but the sums are kept apart from it.
    int64_t left = origin_x + int64_t(m.left_bearing) * scale;
    int64_t top = baseline_y - int64_t(m.ascent) * scale;
    bool clipped = left < clip.x || top < clip.y || left + int64_t(width) * scale > clip.right ||
                   top + int64_t(height) * scale > clip.bottom;
    Box visible = intersect(clip, {0, band->top, band->width, band->top + band->rows});
    if (is_empty(visible))
        return clipped;
    // The font pixels whose squares meet the visible part: columns [first,
    // last) and rows [first_row, last_row), found by division, never by a
    // walk over pixels outside it.
    int64_t first = visible.x <= left ? 0 : (visible.x - left) / scale;
    int64_t last = visible.right <= left ? 0 : (visible.right - left + scale - 1) / scale;
    int64_t first_row = visible.y <= top ? 0 : (visible.y - top) / scale;
    int64_t last_row = visible.bottom <= top ? 0 : (visible.bottom - top + scale - 1) / scale;
    if (last > width)
        last = width;
    if (last_row > height)
        last_row = height;
    if ((last - first) * scale > span_room - 8) // cannot be: no band is that wide
        last = first + (span_room - 8) / scale;
    int32_t stride = bitmap_stride(m.left_bearing, m.right_bearing);
    int32_t origin = static_cast<int32_t>(left);
    // The span of image pixels the visible font pixels cover, before the
    // visible part is cut from it.
    int32_t span_x = origin + static_cast<int32_t>(first) * scale;
    uint8_t span[span_room];
    for (int64_t j = first_row; j < last_row; ++j) {
        const unsigned char *bits = glyph.bitmap + j * stride;
        int64_t from = top + j * scale;
        int32_t y0 = static_cast<int32_t>(from < visible.y ? visible.y : from);
        int32_t y1 =
            static_cast<int32_t>(from + scale > visible.bottom ? visible.bottom : from + scale);
        if (mode == INK_OVER_OLD) {
            for (int32_t y = y0; y < y1; ++y)
                ink_over_old(row_at(*band, y - band->top), bits, static_cast<int32_t>(first),
                             static_cast<int32_t>(last), origin, scale, visible.x, visible.right);
            continue;
        }
        // Ink is spread once for the row and laid on each of its scale rows;
        // pixels without ink keep what is under them.
        spread_row(bits, static_cast<int32_t>(first), static_cast<int32_t>(last), scale, span);
        int32_t x0 = max32(span_x, visible.x);
        int32_t x1 = min32(span_x + static_cast<int32_t>(last - first) * scale, visible.right);
        for (int32_t y = y0; y < y1; ++y)
            lay_mask(row_at(*band, y - band->top) + x0, span + (x0 - span_x), x1 - x0, colour);
    }
    return clipped;
}

int32_t band_label(Band *band, const char *text, int32_t x, int32_t baseline_y, int scale,
                   int32_t right, uint8_t colour) {
    Box clip = {0, band->top, right, band->top + band->rows};
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(text); *c != 0; ++c) {
        if (x >= right)
            break;
        const LabelGlyph &g = label_glyph(*c);
        Glyph glyph;
        glyph.metrics = {g.left_bearing, g.right_bearing, g.width, g.ascent, g.descent, 0};
        glyph.bitmap = const_cast<unsigned char *>(label_bitmaps + g.bitmap_offset);
        band_glyph(band, glyph, x, baseline_y, scale, clip, INK_PLAIN, colour);
        x += g.width * scale;
    }
    return x;
}

int32_t label_width(const char *text, int scale) {
    int32_t width = 0;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(text); *c != 0; ++c)
        width += label_glyph(*c).width * scale;
    return width;
}
