#include "fontsheet/band.h"

#include <cstring>

#include "fontmodel/resource_limits.h"
#include "fontsheet/label_font.h"

static_assert(COLOUR_BACKGROUND == 0, "a cleared band holds the background");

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
    return band.pixels + static_cast<size_t>(y) * static_cast<size_t>(band.stride);
}

// A row is a string of bits, pixel x at bits [x * depth, (x + 1) * depth)
// from the high bit of its first byte; the drawing works on spans of bits,
// so no depth needs a division.

unsigned pixel_max(int depth) {
    return (1u << depth) - 1;
}

// A byte whose every pixel holds colour.
unsigned colour_byte(int depth, uint8_t colour) {
    return (colour & pixel_max(depth)) * (0xffu / pixel_max(depth));
}

// The bytes of a row that hold its bits [from, to), from < to: first to
// last, and the bits of the first and of the last that are in the span.
struct ByteSpan {
    int64_t first, last;
    unsigned first_bits, last_bits;
};

ByteSpan byte_span(int64_t from, int64_t to) {
    ByteSpan span = {from >> 3, (to - 1) >> 3, 0xffu >> (from & 7),
                     (0xffu << (7 - ((to - 1) & 7))) & 0xffu};
    if (span.first == span.last)
        span.first_bits = span.last_bits = span.first_bits & span.last_bits;
    return span;
}

// Calls set(byte, bits) on each byte of the span in a row, with its bits in
// the span.
template <typename Set> void each_byte(uint8_t *row, const ByteSpan &span, Set set) {
    set(row + span.first, span.first_bits);
    if (span.last == span.first)
        return;
    for (int64_t b = span.first + 1; b < span.last; ++b)
        set(row + b, 0xffu);
    set(row + span.last, span.last_bits);
}

int depth_level(int depth) {
    return depth == 1 ? 0 : depth == 2 ? 1 : depth == 4 ? 2 : 3;
}

// For each byte and depth, the bits of its pixels that hold the background:
// each pixel's bits folded into its lowest, which is then spread back over
// the pixel.
struct BackgroundBits {
    uint8_t bits[4][256]; // [log2 of the depth][byte]
    BackgroundBits() {
        for (int level = 0; level < 4; ++level) {
            int depth = 1 << level;
            for (unsigned byte = 0; byte < 256; ++byte) {
                unsigned any = byte;
                for (int shift = 1; shift < depth; shift <<= 1)
                    any |= any >> shift;
                unsigned lowest = 0xffu / pixel_max(depth);
                bits[level][byte] = static_cast<uint8_t>(~((any & lowest) * pixel_max(depth)));
            }
        }
    }
};
const BackgroundBits background_bits;

uint8_t get_pixel(const uint8_t *row, int depth, int32_t x) {
    int64_t bit = int64_t(x) * depth;
    return static_cast<uint8_t>(row[bit >> 3] >> (8 - depth - (bit & 7)) & pixel_max(depth));
}

void set_pixel(uint8_t *row, int depth, int32_t x, uint8_t colour) {
    int64_t bit = int64_t(x) * depth;
    int shift = static_cast<int>(8 - depth - (bit & 7));
    unsigned byte = row[bit >> 3] & ~(pixel_max(depth) << shift);
    row[bit >> 3] = static_cast<uint8_t>(byte | (colour & pixel_max(depth)) << shift);
}

// 64 bits of a row as a number, its first byte in the high bits, and back.
uint64_t load_word(const uint8_t *at) {
    uint64_t word;
    std::memcpy(&word, at, 8);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    word = __builtin_bswap64(word);
#endif
    return word;
}

void store_word(uint8_t *at, uint64_t word) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    word = __builtin_bswap64(word);
#endif
    std::memcpy(at, &word, 8);
}

// A mask of a row's bits in the making, in words of 64 bits whose high bit
// comes first; put appends up to 32 bits at a time.
struct MaskWriter {
    uint64_t *out;
    uint64_t word; // the word being filled, from its high bit
    int bits;      // bits of it filled
};

void put_bits(MaskWriter *w, uint32_t value, int count) {
    int room = 64 - w->bits;
    if (count < room) {
        w->word |= uint64_t(value) << (room - count);
        w->bits += count;
        return;
    }
    int rest = count - room; // the bits of value that go to the next word
    *w->out++ = w->word | uint64_t(value) >> rest;
    w->bits = rest;
    w->word = rest == 0 ? 0 : uint64_t(value) << (64 - rest);
}

// Appends bits bits, all set (ink) or all clear.
void put_run(MaskWriter *w, bool ink, int32_t bits) {
    for (; bits > 32; bits -= 32)
        put_bits(w, ink ? 0xffffffffu : 0, 32);
    if (bits > 0)
        put_bits(w, ink ? 0xffffffffu >> (32 - bits) : 0, bits);
}

// Ends the mask; returns the words written.
int32_t put_end(MaskWriter *w, const uint64_t *start) {
    if (w->bits > 0)
        *w->out++ = w->word;
    return static_cast<int32_t>(w->out - start);
}

// Each bitmap byte as the mask of its eight font pixels drawn at a scale and
// depth, for those whose eight pixels fit in 32 bits (scale 1 and 2 of a
// sheet's 2 bits a pixel, among them); the others are laid a font pixel at a
// time, which their larger squares pay for.
const int table_scales = 4;

struct ByteMasks {
    uint32_t masks[4][table_scales][256]; // [log2 of the depth][scale - 1]
    ByteMasks() {
        for (int level = 0; level < 4; ++level) {
            for (int scale = 1; scale <= table_scales; ++scale) {
                int pixel = scale << level; // the bits of one font pixel
                for (int b = 0; b < 256; ++b) {
                    uint32_t mask = 0;
                    for (int bit = 0; bit < 8 && 8 * pixel <= 32; ++bit) {
                        if (b & (0x80 >> bit))
                            mask |= (0xffffffffu >> (32 - pixel)) << ((7 - bit) * pixel);
                    }
                    masks[level][scale - 1][b] = mask;
                }
            }
        }
    }
};
const ByteMasks byte_masks;

// The table of byte masks for depth and scale; null when eight font pixels
// take more than 32 bits.
const uint32_t *byte_mask_table(int depth, int scale) {
    if (scale > table_scales || 8 * scale * depth > 32)
        return nullptr;
    return byte_masks.masks[depth_level(depth)][scale - 1];
}

// One glyph row's ink as a mask of the image pixels [x0, x1), in words from
// the byte that holds x0 on: every bit of an inked pixel set. Font pixel
// first covers the pixels from span_x, each next one the scale pixels after;
// the font pixels first to last cover [x0, x1), and bits past last are not
// read. Returns the words written.
int32_t ink_mask(const unsigned char *bits, int32_t first, int32_t last, int32_t span_x, int scale,
                 int32_t x0, int32_t x1, int depth, uint64_t *out) {
    const uint32_t *table = byte_mask_table(depth, scale);
    MaskWriter w = {out, 0, 0};
    put_run(&w, false, static_cast<int32_t>((int64_t(x0) * depth) & 7));
    int32_t x = x0;
    for (int32_t i = first; i < last && x < x1;) {
        int32_t square = span_x + (i - first) * scale; // where font pixel i begins
        // A bitmap byte's font pixels up to last, each square whole, go at once.
        int32_t pixels = min32(8, last - i);
        if (table != nullptr && (i & 7) == 0 && x == square && square + pixels * scale <= x1) {
            int32_t count = pixels * scale * depth;
            put_bits(&w, table[bits[i >> 3]] >> (8 * scale * depth - count), count);
            i += pixels;
            x += pixels * scale;
            continue;
        }
        int32_t end = min32(square + scale, x1);
        bool ink = (bits[i >> 3] & (0x80 >> (i & 7))) != 0;
        put_run(&w, ink, (end - x) * depth);
        x = end;
        ++i;
    }
    return put_end(&w, out);
}

// The same for a glyph row that is seen whole and whose bitmap bytes, bytes
// of them, expand to at most 64 bits: ink_bits, the bits of its pixels, are
// built in one word, then set lead bits into the mask. Unifont's glyphs at
// the scales of 1 and 2 are drawn this way.
int32_t whole_row_mask(const unsigned char *bits, int32_t bytes, const uint32_t *table, int chunk,
                       int32_t ink_bits, int lead, uint64_t *out) {
    uint64_t row = 0;
    for (int32_t k = 0; k < bytes; ++k)
        row = row << chunk | table[bits[k]];
    row <<= 64 - bytes * chunk;
    row &= ~uint64_t(0) << (64 - ink_bits); // bits past the row's width are never shown
    out[0] = row >> lead;
    if (lead + ink_bits <= 64)
        return 1;
    out[1] = row << (64 - lead);
    return 2;
}

// Sets the pixels of a row to colour where the mask of count words, from the
// row's byte at, has them. The words may reach past the row's last byte into
// the next row or the band's spare bytes; their mask there is clear.
void lay_mask(uint8_t *at, const uint64_t *mask, int32_t count, uint64_t colours) {
    for (int32_t k = 0; k < count; ++k, at += 8) {
        uint64_t word = load_word(at);
        store_word(at, (word & ~mask[k]) | (colours & mask[k]));
    }
}

// Lays a glyph row over an earlier glyph drawn in COLOUR_OLD_ONLY, in the
// pixels [x, right) of one band row: font pixel i of the row covers
// [origin + i * scale, origin + (i + 1) * scale).
void ink_over_old(uint8_t *row, int depth, const unsigned char *bits, int32_t first, int32_t last,
                  int32_t origin, int scale, int32_t x, int32_t right) {
    for (int32_t i = first; i < last; ++i) {
        if ((bits[i >> 3] & (0x80 >> (i & 7))) == 0)
            continue;
        int32_t from = max32(origin + i * scale, x);
        int32_t to = min32(origin + (i + 1) * scale, right);
        for (int32_t p = from; p < to; ++p)
            set_pixel(row, depth, p,
                      get_pixel(row, depth, p) == COLOUR_OLD_ONLY ? COLOUR_INK : COLOUR_NEW_ONLY);
    }
}

} // namespace

size_t band_bytes(int32_t rows, int32_t stride) {
    return static_cast<size_t>(rows) * static_cast<size_t>(stride) + band_spare_bytes;
}

int32_t band_stride(int32_t width, int depth) {
    return static_cast<int32_t>((int64_t(width) * depth + 7) / 8);
}

void band_clear(Band *band) {
    std::memset(band->pixels, COLOUR_BACKGROUND,
                static_cast<size_t>(band->rows) * static_cast<size_t>(band->stride));
}

void band_repeat_first_row(Band *band) {
    for (int32_t y = 1; y < band->rows; ++y)
        std::memcpy(row_at(*band, y), band->pixels, static_cast<size_t>(band->stride));
}

uint8_t band_pixel(const Band &band, int32_t x, int32_t y) {
    return get_pixel(row_at(band, y), band.depth, x);
}

void band_fill(Band *band, Box box, uint8_t colour) {
    Box cut = in_band(*band, box);
    if (is_empty(cut))
        return;
    int depth = band->depth;
    unsigned colours = colour_byte(depth, colour);
    ByteSpan span = byte_span(int64_t(cut.x) * depth, int64_t(cut.right) * depth);
    for (int32_t y = cut.y; y < cut.bottom; ++y)
        each_byte(row_at(*band, y), span, [colours](uint8_t *byte, unsigned bits) {
            *byte = static_cast<uint8_t>((*byte & ~bits) | (colours & bits));
        });
}

void band_fill_behind(Band *band, Box box, uint8_t colour) {
    Box cut = in_band(*band, box);
    if (is_empty(cut))
        return;
    int depth = band->depth;
    unsigned colours = colour_byte(depth, colour);
    const uint8_t *background = background_bits.bits[depth_level(depth)];
    ByteSpan span = byte_span(int64_t(cut.x) * depth, int64_t(cut.right) * depth);
    for (int32_t y = cut.y; y < cut.bottom; ++y)
        each_byte(row_at(*band, y), span, [colours, background](uint8_t *byte, unsigned bits) {
            *byte = static_cast<uint8_t>(*byte | (colours & bits & background[*byte]));
        });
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
    // No band is wider than the side limit; the mask below holds a row of it.
    Box visible = intersect(
        clip, {0, band->top, min32(band->width, sheet_side_limit), band->top + band->rows});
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
    if (last <= first)
        return clipped;
    int32_t stride = bitmap_stride(m.left_bearing, m.right_bearing);
    int32_t origin = static_cast<int32_t>(left);
    // The span of image pixels the visible font pixels cover, and its visible
    // part [x0, x1).
    int32_t span_x = origin + static_cast<int32_t>(first) * scale;
    int32_t x0 = max32(span_x, visible.x);
    int32_t x1 = min32(span_x + static_cast<int32_t>(last - first) * scale, visible.right);
    int depth = band->depth;
    uint64_t colours = 0x0101010101010101u * colour_byte(depth, colour);
    // A row of the side limit at 8 bits a pixel, with its first byte's bits.
    uint64_t mask[sheet_side_limit / 8 + 2];
    const uint32_t *table = byte_mask_table(depth, scale);
    int chunk = 8 * scale * depth; // the bits of a bitmap byte's pixels
    int lead = static_cast<int>((int64_t(x0) * depth) & 7);
    bool whole = mode == INK_PLAIN && table != nullptr && first == 0 && last == width &&
                 x0 == span_x && x1 == span_x + width * scale && stride * chunk <= 64;
    for (int64_t j = first_row; j < last_row; ++j) {
        const unsigned char *bits = glyph.bitmap + j * stride;
        int64_t from = top + j * scale;
        int32_t y0 = static_cast<int32_t>(from < visible.y ? visible.y : from);
        int32_t y1 =
            static_cast<int32_t>(from + scale > visible.bottom ? visible.bottom : from + scale);
        if (mode == INK_OVER_OLD) {
            for (int32_t y = y0; y < y1; ++y)
                ink_over_old(row_at(*band, y - band->top), depth, bits, static_cast<int32_t>(first),
                             static_cast<int32_t>(last), origin, scale, visible.x, visible.right);
            continue;
        }
        // The row's ink is packed once and laid on each of its scale rows;
        // pixels without ink keep what is under them.
        int32_t count =
            whole ? whole_row_mask(bits, stride, table, chunk, width * scale * depth, lead, mask)
                  : ink_mask(bits, static_cast<int32_t>(first), static_cast<int32_t>(last), span_x,
                             scale, x0, x1, depth, mask);
        int64_t byte = (int64_t(x0) * depth) >> 3;
        for (int32_t y = y0; y < y1; ++y)
            lay_mask(row_at(*band, y - band->top) + byte, mask, count, colours);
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
