/*
 * Compares two fonts code by code and keeps a GlyphDiff for the codes where something differs. Ink
 * is compared bytewise when both glyphs have the same box, else pixel by pixel at positions
 * counted from the origin and baseline. A record holds only the code, flags and pixel counts, so
 * print_glyph_diff looks the glyphs up again and needs the same two fonts still in memory.
 * Properties are compared separately, matched by name, with their string values stripped of outer
 * blanks and quotes first.
 */
#include "fontsheet/glyph_diff.h"

#include <cstring>

#include "fontmodel/memory.h"

namespace {

// Turns a position relative to the origin into a bitmap row and column. A position outside the
// glyph's box has no ink, which lets glyphs with different boxes be compared at any point.
bool ink_at(const Glyph &glyph, int32_t x, int32_t y) {
    // x right of the origin, y rows above the baseline (0 the first row above)
    const CharMetrics &m = glyph.metrics;
    int32_t column = x - m.left_bearing;
    // Rows are stored from the top: with ascent 7, y 6 is row 0, y 0 is row 6, and y -1, the first
    // row below the baseline, is row 7.
    int32_t row = m.ascent - 1 - y;
    int32_t width = m.right_bearing - m.left_bearing;
    if (column < 0 || column >= width || row < 0 || row >= m.ascent + m.descent)
        return false;
    const unsigned char *bits = glyph.bitmap + row * bitmap_stride(m.left_bearing, m.right_bearing);
    // The leftmost pixel is the high bit: column 10 is in byte 1 under the mask 0x80 >> 2, or
    // 0x20.
    return (bits[column >> 3] & (0x80 >> (column & 7))) != 0;
}

// The ink pixels of a that b lacks, each tested once: the walk covers a's own
// bitmap, never the box around both glyphs, which two distant glyphs make
// huge.
uint64_t ink_only_in(const Glyph &a, const Glyph &b) {
    const CharMetrics &m = a.metrics;
    int32_t width = m.right_bearing - m.left_bearing;
    int32_t height = m.ascent + m.descent;
    uint64_t count = 0;
    // A box with no width or no height runs no iteration and counts 0.
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            int32_t x = m.left_bearing + column;
            int32_t y = m.ascent - 1 - row;
            // x and y are shared by both glyphs, while each ink_at call applies its own glyph's
            // bearings and ascent. b is looked at only where a has ink.
            if (ink_at(a, x, y) && !ink_at(b, x, y))
                ++count;
        }
    }
    return count;
}

// The advance width is left out on purpose of the test: it does not move the ink, so glyphs that
// differ only in width still have bitmaps of the same layout.
bool same_box(const CharMetrics &a, const CharMetrics &b) {
    return a.left_bearing == b.left_bearing && a.right_bearing == b.right_bearing &&
           a.ascent == b.ascent && a.descent == b.descent;
}

// With the same box the rows are compared a byte at a time, the bits past a
// row's width masked off, as the report never prints them.
void count_same_box(const Glyph &a, const Glyph &b, uint64_t *only_a, uint64_t *only_b) {
    const CharMetrics &m = a.metrics;
    int32_t width = m.right_bearing - m.left_bearing;
    int32_t height = m.ascent + m.descent;
    if (width <= 0 || height <= 0)
        return;
    int32_t stride = bitmap_stride(m.left_bearing, m.right_bearing);
    // Keeps the used high bits of a row's last byte: width 6 shifts by 2 and gives 0xfc. For width
    // 8 the outer remainder turns a shift of 8 into 0, so the whole byte counts.
    unsigned last_mask = 0xffu << ((8 - width % 8) % 8) & 0xffu;
    for (int32_t row = 0; row < height; ++row) {
        const unsigned char *ra = a.bitmap + row * stride;
        const unsigned char *rb = b.bitmap + row * stride;
        for (int32_t i = 0; i < stride; ++i) {
            // A bit set in one byte and clear in the other is a pixel of that glyph alone. With
            // 0xf0 against 0xc0, a has two such pixels (0x30) and b none. The last mask relies on
            // the stride ending at the byte that holds the last column.
            unsigned mask = i == stride - 1 ? last_mask : 0xffu;
            *only_a += static_cast<uint64_t>(__builtin_popcount(ra[i] & ~rb[i] & mask));
            *only_b += static_cast<uint64_t>(__builtin_popcount(rb[i] & ~ra[i] & mask));
        }
    }
}

// Flags of 0 mean no difference, which diff_glyphs uses to drop the code. At least one glyph must
// be given: the caller skips codes that neither font has.
GlyphDiff compare(int32_t code, const Glyph *a, const Glyph *b) {
    GlyphDiff diff = {code, 0, 0, 0};
    // With a glyph on one side only, both pixel counts stay 0, so the report says just "added" or
    // "removed".
    if (a == nullptr || b == nullptr) {
        diff.flags = a == nullptr ? DIFF_ADDED : DIFF_REMOVED;
        return diff;
    }
    const CharMetrics &ma = a->metrics;
    const CharMetrics &mb = b->metrics;
    if (same_box(ma, mb)) {
        count_same_box(*a, *b, &diff.only_old, &diff.only_new);
    } else {
        diff.only_old = ink_only_in(*a, *b);
        diff.only_new = ink_only_in(*b, *a);
    }
    // Set from the counted pixels, not from the boxes. A glyph that merely gains a blank column at
    // its left gets DIFF_LEFT without DIFF_INK.
    if (diff.only_old != 0 || diff.only_new != 0)
        diff.flags |= DIFF_INK;
    if (ma.width != mb.width)
        diff.flags |= DIFF_WIDTH;
    if (ma.left_bearing != mb.left_bearing)
        diff.flags |= DIFF_LEFT;
    if (ma.right_bearing != mb.right_bearing)
        diff.flags |= DIFF_RIGHT;
    if (ma.ascent != mb.ascent)
        diff.flags |= DIFF_ASCENT;
    if (ma.descent != mb.descent)
        diff.flags |= DIFF_DESCENT;
    return diff;
}

// The font model takes a code as its high and low byte: 0x1234 is looked up as 0x12, 0x34.
Glyph *glyph_of(Font *font, int32_t code) {
    return glyph_get(font, code >> 8, code & 0xff);
}

// Appends ", " and then the formatted text to out.
void add_part(char *out, size_t size, const char *part) {
    // out must already hold a terminated string. The comma is left out before the first part, and
    // a part that does not fit is cut short or dropped, with the terminator kept.
    size_t used = std::strlen(out);
    if (used + 1 < size)
        std::snprintf(out + used, size - used, "%s%s", used != 0 ? ", " : "", part);
}

// A string value without the blanks around it and one pair of double quotes,
// which a text font keeps and a binary font does not.
void bare_value(const char *value, const char **start, size_t *length) {
    // The result points into value and is not terminated at its end, so callers must go by length.
    const char *begin = value;
    const char *end = value + std::strlen(value);
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    // Two characters are needed, or a lone quote would serve as both opening and closing one.
    // Blanks inside the quotes stay, as trimming is done before this.
    if (end - begin >= 2 && *begin == '"' && end[-1] == '"') {
        ++begin;
        --end;
    }
    *start = begin;
    *length = static_cast<size_t>(end - begin);
}

bool same_value(const FontProperty &a, const FontProperty &b) {
    // A string and an integer always differ, even "10" and 10.
    if ((a.string_value == nullptr) != (b.string_value == nullptr))
        return false;
    if (a.string_value == nullptr)
        return a.int_value == b.int_value;
    const char *sa, *sb;
    size_t la, lb;
    bare_value(a.string_value, &sa, &la);
    bare_value(b.string_value, &sb, &lb);
    // The lengths are compared first, so memcmp stays within both values.
    return la == lb && std::memcmp(sa, sb, la) == 0;
}

void print_value(FILE *out, const FontProperty &property) {
    if (property.string_value == nullptr) {
        std::fprintf(out, "%ld", static_cast<long>(property.int_value));
        return;
    }
    const char *start;
    size_t length;
    bare_value(property.string_value, &start, &length);
    // Quotes are put back around the stripped text, so a value looks the same whichever format it
    // came from and cannot be mistaken for an integer.
    std::fputc('"', out);
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(start[i]);
        if (c >= 32 && c < 127)
            std::fputc(c, out);
        else
            std::fprintf(out, "\\x%02x", c);
    }
    std::fputc('"', out);
}

void print_name(FILE *out, const char *name) {
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(name); *c != 0; ++c) {
        if (*c >= 32 && *c < 127)
            std::fputc(*c, out);
        else
            std::fprintf(out, "\\x%02x", *c);
    }
}

// Properties of from that to lacks, one line each.
int32_t print_only_in(FILE *out, Font *from, Font *to, const char *which) {
    int32_t count = 0;
    for (int32_t i = 0; i < from->prop_count; ++i) {
        const FontProperty &property = from->props[i];
        // Only the name decides here; a differing value under the same name is left to
        // print_property_diffs.
        if (props_find(to, property.name) != nullptr)
            continue;
        std::fputs("property ", out);
        print_name(out, property.name);
        std::fputs(": only in ", out);
        std::fputs(which, out);
        std::fputs(" (", out);
        print_value(out, property);
        std::fputs(")\n", out);
        ++count;
    }
    return count;
}

} // namespace

GlyphDiff *diff_glyphs(Font *old_font, Font *new_font, int32_t first, int32_t last, int32_t *count,
                       bool *failed) {
    *count = 0;
    *failed = false;
    int32_t capacity = 0;
    GlyphDiff *diffs = nullptr;
    for (int32_t code = first; code <= last; ++code) {
        Glyph *a = glyph_of(old_font, code);
        Glyph *b = glyph_of(new_font, code);
        if (a == nullptr && b == nullptr)
            continue;
        GlyphDiff diff = compare(code, a, b);
        if (diff.flags == 0)
            continue;
        // Both start at 0, so the first difference allocates 64 entries and later ones double that
        // to 128, 256 and on. With no difference nothing is allocated and null is returned.
        if (*count == capacity) {
            capacity = capacity == 0 ? 64 : capacity * 2;
            // The result goes into its own pointer so that the old block can still be freed when
            // growing fails.
            void *grown = mem_realloc(diffs, static_cast<size_t>(capacity) * sizeof(GlyphDiff));
            if (grown == nullptr) {
                mem_free(diffs);
                *count = 0;
                *failed = true;
                return nullptr;
            }
            diffs = static_cast<GlyphDiff *>(grown);
        }
        diffs[(*count)++] = diff;
    }
    return diffs;
}

void print_glyph_diff(FILE *out, Font *old_font, Font *new_font, const GlyphDiff &diff) {
    char line[512] = "";
    char part[96];
    if (diff.flags & DIFF_ADDED)
        add_part(line, sizeof line, "added");
    if (diff.flags & DIFF_REMOVED)
        add_part(line, sizeof line, "removed");
    // Indexed by whether the count differs from 1: one gives "pixel", two gives "pixels".
    const char *pixels[2] = {"pixel", "pixels"};
    if (diff.only_old != 0) {
        std::snprintf(part, sizeof part, "%llu %s only in OLD",
                      static_cast<unsigned long long>(diff.only_old), pixels[diff.only_old != 1]);
        add_part(line, sizeof line, part);
    }
    if (diff.only_new != 0) {
        std::snprintf(part, sizeof part, "%llu %s only in NEW",
                      static_cast<unsigned long long>(diff.only_new), pixels[diff.only_new != 1]);
        add_part(line, sizeof line, part);
    }
    Glyph *a = glyph_of(old_font, diff.code);
    Glyph *b = glyph_of(new_font, diff.code);
    // An added or removed code has a glyph on one side only, so there are no two metrics to set
    // against each other.
    if (a != nullptr && b != nullptr) {
        const CharMetrics &ma = a->metrics;
        const CharMetrics &mb = b->metrics;
        struct {
            uint32_t flag;
            const char *name;
            int old_value, new_value;
        } metrics[] = {
            {DIFF_WIDTH, "width", ma.width, mb.width},
            {DIFF_LEFT, "left bearing", ma.left_bearing, mb.left_bearing},
            {DIFF_RIGHT, "right bearing", ma.right_bearing, mb.right_bearing},
            {DIFF_ASCENT, "ascent", ma.ascent, mb.ascent},
            {DIFF_DESCENT, "descent", ma.descent, mb.descent},
        };
        for (const auto &metric : metrics) {
            if ((diff.flags & metric.flag) == 0)
                continue;
            std::snprintf(part, sizeof part, "%s %d -> %d", metric.name, metric.old_value,
                          metric.new_value);
            add_part(line, sizeof line, part);
        }
    }
    std::fprintf(out, "U+%04X: %s\n", static_cast<unsigned>(diff.code), line);
}

void diff_words(uint32_t flags, char *out, size_t size) {
    out[0] = '\0';
    // The two bearing flags share one entry, so both together still give one word: flags 112
    // become "bearings ascent". The words come out in table order.
    const struct {
        uint32_t flags;
        const char *word;
    } words[] = {{DIFF_ADDED, "added"},
                 {DIFF_REMOVED, "removed"},
                 {DIFF_INK, "ink"},
                 {DIFF_WIDTH, "width"},
                 {DIFF_LEFT | DIFF_RIGHT, "bearings"},
                 {DIFF_ASCENT, "ascent"},
                 {DIFF_DESCENT, "descent"}};
    for (const auto &word : words) {
        if ((flags & word.flags) == 0)
            continue;
        size_t used = std::strlen(out);
        // out is always terminated within size, so at least one byte is left here; text that does
        // not fit is cut. size itself must not be 0.
        std::snprintf(out + used, size - used, "%s%s", used != 0 ? " " : "", word.word);
    }
}

int32_t print_property_diffs(FILE *out, Font *old_font, Font *new_font) {
    int32_t count = print_only_in(out, old_font, new_font, "OLD");
    for (int32_t i = 0; i < new_font->prop_count; ++i) {
        const FontProperty &property = new_font->props[i];
        FontProperty *earlier = props_find(old_font, property.name);
        // A property missing from the old font is passed over here, since the last print_only_in
        // call reports it.
        if (earlier == nullptr || same_value(*earlier, property))
            continue;
        std::fputs("property ", out);
        print_name(out, property.name);
        std::fputs(": ", out);
        print_value(out, *earlier);
        std::fputs(" -> ", out);
        print_value(out, property);
        std::fputs("\n", out);
        ++count;
    }
    return count + print_only_in(out, new_font, old_font, "NEW");
}
