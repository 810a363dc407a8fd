#include "textprobe/bdf_reader.h"

#include <cstring>

#include "fontmodel/fontmodel.h"
#include "fontmodel/memory.h"
#include "input/font_input.h"
#include "textprobe/bdf_reader_internal.h"
#include "textprobe/line_reader.h"
#include "textprobe/line_scan.h"

namespace {

// A glyph name longer than this is cut; only one-character names are used.
const int glyph_name_size = bdf_glyph_name_size;

// The glyph table addresses a glyph by the two bytes of a 16-bit code. A glyph
// with a larger code (one beyond the first plane of a Unicode font) has no cell:
// its low 16 bits would name an unrelated glyph, which it must not replace.
const int32_t last_table_code = 0xFFFF;

// Everything one call of the reader works with.
struct BdfReader {
    FILE *stream;
    Font *font;
    LinePosition position;
    char line[line_buffer_size];
    char font_name[line_buffer_size];
    char first_word[line_buffer_size];  // the version, then each property name
    char second_word[line_buffer_size]; // the first word of a property value
    char third_word[line_buffer_size];  // a further word of a property value
    float point_size;
    int32_t resolution_x;
    int32_t resolution_y;
    int32_t property_count;
    int32_t properties_given; // property lines read, blank ones not counted
    bool property_lost;       // a property could not be stored for want of memory
    // Glyph statistics for the derived properties.
    int32_t x_height;
    int64_t digit_width_sum; // 64 bits so that no count of digit glyphs overflows it
    int32_t digit_count;
    uint64_t bitmap_bytes; // allocated for glyph bitmaps so far
    // Where the stop and the warnings go; null when the caller wants neither,
    // and then none of the work for them is done.
    BdfReadResult *result;
    // The STARTCHAR line of the glyph stored at each 16-bit code, for the
    // warning about a code given twice; null without a result, or when no
    // memory was left for it. An entry is read only once written.
    uint32_t *code_lines;
};

// The numbers of one glyph section.
struct GlyphSection {
    char name[glyph_name_size];
    uint32_t start_line; // the STARTCHAR line
    int32_t code;
    int32_t advance_width;
    int32_t box_width;
    int32_t box_height;
    int32_t x_offset;
    int32_t y_offset;
    int32_t attributes;
    // The metrics of the glyph table, formed from the numbers above.
    int32_t left_bearing;
    int32_t right_bearing;
    int32_t ascent;
    int32_t descent;
};

// Copies at most bdf_excerpt_size of the length bytes of text and a terminator
// into out, tells whether text was longer, and returns the bytes copied.
uint32_t copy_excerpt(char *out, bool *cut, const char *text, size_t length) {
    *cut = length > static_cast<size_t>(bdf_excerpt_size);
    if (*cut)
        length = bdf_excerpt_size;
    std::memcpy(out, text, length);
    out[length] = '\0';
    return static_cast<uint32_t>(length);
}

// Ends the attempt at the current line, for the reason given; always false.
bool stop(BdfReader &r, BdfExpected expected) {
    if (r.result != nullptr) {
        BdfStop &s = r.result->stop;
        s.expected = expected;
        s.line = r.position.line;
        s.at_end = false;
        s.found_continues = r.position.continued;
        s.found_length = copy_excerpt(s.found, &s.found_cut, r.line, r.position.length);
    }
    return false;
}

// Ends the attempt where no line came though one of the expected kind was due;
// always false.
bool stop_at_end(BdfReader &r, BdfExpected expected) {
    if (r.result != nullptr) {
        BdfStop &s = r.result->stop;
        s.expected = std::ferror(r.stream) ? BDF_READ_ERROR : expected;
        s.line = r.position.line;
        s.at_end = true;
        s.found[0] = '\0';
        s.found_length = 0;
        s.found_cut = false;
        s.found_continues = false;
    }
    return false;
}

// Reads the next line into the reader's buffer, where a line of the expected
// kind is due. The end of input always makes the font fail in the end (a
// keyword test further on fails on the stale buffer), so the reader gives up
// at once: going on would only repeat the old line, as often as a count from
// the file says.
inline bool next_line(BdfReader &r, BdfExpected expected) {
    // Lines are counted only for a stop that someone reads.
    char *line = r.result != nullptr ? read_line_at(r.stream, r.line, &r.position)
                                     : read_line(r.stream, r.line);
    return line != nullptr || stop_at_end(r, expected);
}

bool read_start(BdfReader &r) {
    if (!next_line(r, BDF_STARTFONT))
        return false;
    if (scan_pattern(r.line, "STARTFONT %511s", r.first_word) != 1 ||
        !str_equals(r.first_word, "2.1"))
        return stop(r, BDF_STARTFONT);
    return true;
}

bool read_name(BdfReader &r) {
    if (!next_line(r, BDF_FONT))
        return false;
    if (scan_pattern(r.line, "FONT %511[^\n]", r.font_name) != 1)
        return stop(r, BDF_FONT);
    if (replace_string(&r.font->name, r.font_name) == nullptr)
        return stop(r, BDF_OUT_OF_MEMORY);
    return true;
}

bool read_size(BdfReader &r) {
    if (!next_line(r, BDF_SIZE))
        return false;
    if (!starts_with(r.line, "SIZE") ||
        scan_pattern(r.line, "SIZE %f%d%d", &r.point_size, &r.resolution_x, &r.resolution_y) != 3)
        return stop(r, BDF_SIZE);
    if (!(r.point_size >= 1 && r.resolution_x > 0 && r.resolution_y > 0 &&
          r.resolution_x == r.resolution_y))
        return stop(r, BDF_SIZE);
    return true;
}

bool read_bounding_box(BdfReader &r) {
    if (!next_line(r, BDF_FONTBOUNDINGBOX))
        return false;
    if (!starts_with(r.line, "FONTBOUNDINGBOX"))
        return stop(r, BDF_FONTBOUNDINGBOX);
    return true;
}

// Stores a property; a name already in the list is a warning, when warnings are
// gathered.
void store_property(BdfReader &r, const char *value, int32_t number) {
    if (r.result != nullptr && props_find(r.font, r.first_word) != nullptr) {
        auto &twice = r.result->warnings.property_twice;
        if (twice.count++ == 0) {
            twice.line = r.position.line;
            copy_excerpt(twice.name, &twice.name_cut, r.first_word, std::strlen(r.first_word));
        }
    }
    FontProperty *stored = value != nullptr ? props_set_string(r.font, r.first_word, value)
                                            : props_set_int(r.font, r.first_word, number);
    if (stored == nullptr)
        r.property_lost = true;
}

// One line of the property section. A line without words is passed over.
bool read_property(BdfReader &r) {
    int words = scan_pattern(r.line, "%511s%511s%511s", r.first_word, r.second_word, r.third_word);
    if (words == 0)
        return true;
    if (words == 1)
        return stop(r, BDF_PROPERTY);
    if (r.second_word[0] == '"') {
        // The value is the line behind the name, quotes and leading blanks kept.
        store_property(r, r.line + std::strlen(r.first_word), 0);
    } else {
        if (words == 3 || !is_integer(r.second_word))
            return stop(r, BDF_PROPERTY);
        store_property(r, nullptr, decimal_value(r.second_word));
    }
    ++r.properties_given;
    return true;
}

// The stream's bytes from its position to its end, or -1 when it cannot be
// seeked. The position is put back where it was.
int64_t bytes_left(FILE *stream) {
    long here = std::ftell(stream);
    int64_t end = stream_length(stream);
    return here < 0 || end < here ? -1 : end - here;
}

// What the line after the current one in the property section must be.
BdfExpected next_in_section(const BdfReader &r, int32_t passes_made) {
    return passes_made < r.property_count ? BDF_PROPERTY : BDF_ENDPROPERTIES;
}

bool read_properties(BdfReader &r) {
    if (!next_line(r, BDF_STARTPROPERTIES))
        return false;
    if (!starts_with(r.line, "STARTPROPERTIES") ||
        scan_pattern(r.line, "STARTPROPERTIES %d", &r.property_count) != 1)
        return stop(r, BDF_STARTPROPERTIES);
    uint32_t start_line = r.position.line;
    // No more slots than the rest of the input can fill.
    int32_t slots = property_slots(r.property_count, bytes_left(r.stream));
    if (props_init(r.font, slots) == nullptr && slots > 0)
        r.property_lost = true;
    if (!next_line(r, next_in_section(r, 0)))
        return false;
    for (int32_t pass = 0; pass < r.property_count; ++pass) {
        if (starts_with(r.line, "ENDPROPERTIES"))
            break;
        if (!read_property(r) || !next_line(r, next_in_section(r, pass + 1)))
            return false;
    }
    if (!starts_with(r.line, "ENDPROPERTIES"))
        return stop(r, BDF_ENDPROPERTIES);
    if (r.result != nullptr && r.properties_given != r.property_count) {
        auto &count = r.result->warnings.property_count;
        count.differs = true;
        count.declared = r.property_count;
        count.given = r.properties_given;
        count.line = start_line;
    }
    if (props_find(r.font, "FONT_ASCENT") == nullptr ||
        props_find(r.font, "FONT_DESCENT") == nullptr)
        return stop(r, r.property_lost ? BDF_OUT_OF_MEMORY : BDF_ASCENT_AND_DESCENT);
    return true;
}

// FONT, POINT_SIZE and RESOLUTION from the header, for a section without them.
void supply_header_properties(BdfReader &r) {
    if (props_find(r.font, "FONT") == nullptr)
        props_set_string(r.font, "FONT", r.font_name);
    if (props_find(r.font, "POINT_SIZE") == nullptr)
        props_set_int(r.font, "POINT_SIZE",
                      truncate_to_int32(static_cast<double>(r.point_size) * 10.0));
    if (props_find(r.font, "RESOLUTION") == nullptr)
        props_set_int(r.font, "RESOLUTION", truncate_to_int32(100.0 * r.resolution_x / 72.27));
}

// Passes over the lines of a section without a code, up to its ENDCHAR line.
bool skip_unencoded(BdfReader &r) {
    do {
        if (!next_line(r, BDF_ENDCHAR))
            return false;
    } while (!starts_with(r.line, "ENDCHAR"));
    return true;
}

// A code of -1 marks a glyph without one.
bool read_encoding(BdfReader &r, GlyphSection &g) {
    if (!next_line(r, BDF_ENCODING))
        return false;
    int32_t values[2] = {0, 0};
    int numbers = scan_numbers(r.line, "ENCODING", 2, values);
    if (numbers < 1)
        return stop(r, BDF_ENCODING);
    if (values[0] < -1 || (numbers == 2 && values[1] < -1))
        return stop(r, BDF_CODE);
    g.code = values[0];
    if (numbers == 2 && g.code == -1)
        g.code = values[1];
    return true;
}

bool fits_int16(int64_t value) {
    return value >= INT16_MIN && value <= INT16_MAX;
}

// SWIDTH and DWIDTH: two numbers, the second 0. Returns the first in width.
bool read_width(BdfReader &r, const char *keyword, BdfExpected expected, int32_t &width) {
    int32_t values[2];
    if (!next_line(r, expected))
        return false;
    if (scan_numbers(r.line, keyword, 2, values) != 2 || values[1] != 0)
        return stop(r, expected);
    width = values[0];
    return true;
}

// Forms the glyph table's metrics from the BBX numbers, in 64 bits so that
// offsets and sizes near the 32-bit limits do not wrap. Every one must fit in
// 16 bits, as glyph_set requires, whether or not the glyph is stored, so that
// whether a font is read never depends on the codes of its glyphs.
bool form_metrics(GlyphSection &g) {
    int64_t right = int64_t(g.x_offset) + g.box_width;
    int64_t ascent = int64_t(g.y_offset) + g.box_height;
    int64_t descent = -int64_t(g.y_offset);
    if (!fits_int16(g.x_offset) || !fits_int16(right) || !fits_int16(ascent) ||
        !fits_int16(descent))
        return false;
    g.left_bearing = g.x_offset;
    g.right_bearing = static_cast<int32_t>(right);
    g.ascent = static_cast<int32_t>(ascent);
    g.descent = static_cast<int32_t>(descent);
    return true;
}

bool read_box(BdfReader &r, GlyphSection &g) {
    int32_t values[4];
    if (!next_line(r, BDF_BBX))
        return false;
    if (scan_numbers(r.line, "BBX", 4, values) != 4)
        return stop(r, BDF_BBX);
    g.box_width = values[0];
    g.box_height = values[1];
    g.x_offset = values[2];
    g.y_offset = values[3];
    if (g.box_height < 0 || g.box_width < 0)
        return stop(r, BDF_BBX);
    if (!form_metrics(g))
        return stop(r, BDF_METRICS);
    return true;
}

// The optional ATTRIBUTES line, then the BITMAP line.
bool read_attributes_and_bitmap_keyword(BdfReader &r, GlyphSection &g) {
    if (!next_line(r, BDF_ATTRIBUTES_OR_BITMAP))
        return false;
    g.attributes = 0;
    if (starts_with(r.line, "ATTRIBUTES")) {
        g.attributes = bdf_attributes(r.line);
        if (!next_line(r, BDF_BITMAP))
            return false;
        if (!starts_with(r.line, "BITMAP"))
            return stop(r, BDF_BITMAP);
        return true;
    }
    if (!starts_with(r.line, "BITMAP"))
        return stop(r, BDF_ATTRIBUTES_OR_BITMAP);
    return true;
}

// How far into the stream the reader is: the bytes read so far from the start
// of a file. 0 for a stream that cannot tell (a pipe).
uint64_t bytes_read(FILE *stream) {
    long position = std::ftell(stream);
    return position > 0 ? static_cast<uint64_t>(position) : 0;
}

void count_statistics(BdfReader &r, const GlyphSection &g) {
    if (g.name[0] == '\0' || g.name[1] != '\0')
        return;
    char c = g.name[0];
    if (is_decimal_digit(c)) {
        r.digit_width_sum += g.advance_width;
        ++r.digit_count;
    } else if (c == 'x') {
        r.x_height = g.ascent > 0 ? g.ascent : g.box_height;
    }
}

// The bytes of one bitmap row, as glyph_set sizes the rows of the buffer.
int32_t row_size_of(const GlyphSection &g) {
    return bitmap_stride(g.left_bearing, g.right_bearing);
}

// Reads the box height of bitmap lines into bitmap, or only reads them when
// bitmap is null; then the ENDCHAR line.
bool read_bitmap_rows(BdfReader &r, const GlyphSection &g, unsigned char *bitmap) {
    int32_t row_size = row_size_of(g);
    for (int32_t y = 0; y < g.box_height; ++y) {
        if (!next_line(r, BDF_BITMAP_ROW))
            return false;
        if (bitmap != nullptr && row_size > 0)
            bdf_fill_row(bitmap + static_cast<size_t>(row_size) * static_cast<size_t>(y), row_size,
                         g.box_width, r.line);
    }
    if (!next_line(r, BDF_ENDCHAR))
        return false;
    if (!starts_with(r.line, "ENDCHAR"))
        return stop(r, BDF_ENDCHAR);
    return true;
}

// Notes a glyph about to replace the one stored at its code.
void note_code_twice(BdfReader &r, const GlyphSection &g, int32_t row, int32_t col) {
    if (glyph_get(r.font, row, col) == nullptr)
        return;
    auto &twice = r.result->warnings.code_twice;
    if (twice.count++ == 0) {
        twice.code = g.code;
        twice.earlier_line = r.code_lines != nullptr ? r.code_lines[g.code] : 0;
        twice.later_line = g.start_line;
    }
}

// Stores an encoded glyph and reads its bitmap and ENDCHAR line.
bool store_glyph(BdfReader &r, const GlyphSection &g) {
    // At most 65535 rows of 8192 bytes: the metrics fit in 16 bits.
    uint64_t bitmap_size = uint64_t(g.box_height) * uint64_t(row_size_of(g));
    // The glyph bitmaps of one font may take no more than the allowance for the
    // input read so far (a stream that cannot tell its position gets only the
    // fixed part) and the file's size as stored; a font that needs more is
    // refused like one for which memory ran out. Real fonts give two
    // hexadecimal digits for every bitmap byte and stay far below it. Without
    // it a file could declare boxes 65535 pixels wide and give each row as a
    // two-digit line, so that every three bytes of input take a page of memory
    // once the row is written.
    if (r.bitmap_bytes + bitmap_size >
        glyph_bitmap_allowance(bytes_read(r.stream), mem_file_stored_size()))
        return stop(r, BDF_BITMAP_ALLOWANCE);
    count_statistics(r, g);
    int32_t row = (g.code >> 8) & 0xFF;
    int32_t col = g.code & 0xFF;
    if (r.result != nullptr)
        note_code_twice(r, g, row, col);
    unsigned char *bitmap = glyph_set(r.font, row, col,
                                      GlyphMetrics{g.left_bearing, g.right_bearing, g.advance_width,
                                                   g.ascent, g.descent, g.attributes});
    if (bitmap == nullptr)
        return stop(r, BDF_OUT_OF_MEMORY);
    if (r.code_lines != nullptr)
        r.code_lines[g.code] = g.start_line;
    r.bitmap_bytes += bitmap_size;
    return read_bitmap_rows(r, g, bitmap);
}

// Reads the bitmap and ENDCHAR line of a glyph whose code has no cell in the
// table, and keeps nothing of it; its metrics were checked as for a stored
// glyph. It allocates nothing, so the bitmap allowance does not apply, and it
// is no part of the font for the derived properties.
bool pass_over_glyph(BdfReader &r, const GlyphSection &g) {
    if (r.result != nullptr) {
        auto &not_shown = r.result->warnings.code_not_shown;
        if (not_shown.count++ == 0) {
            not_shown.code = g.code;
            not_shown.line = g.start_line;
        }
    }
    return read_bitmap_rows(r, g, nullptr);
}

// Whether the first word of a STARTCHAR line is longer than the name buffer
// holds.
bool name_is_cut(const char *line) {
    const char *name = line + std::strlen("STARTCHAR");
    name += std::strspn(name, " \t\n\v\f\r");
    return std::strcspn(name, " \t\n\v\f\r") > static_cast<size_t>(glyph_name_size - 1);
}

bool read_glyph_name(BdfReader &r, GlyphSection &g) {
    // %99s: the name is cut to fit its buffer of glyph_name_size bytes.
    if (!starts_with(r.line, "STARTCHAR") || scan_pattern(r.line, "STARTCHAR %99s", g.name) != 1)
        return stop(r, BDF_STARTCHAR);
    g.start_line = r.position.line;
    if (r.result != nullptr && name_is_cut(r.line)) {
        auto &cut = r.result->warnings.name_cut;
        if (cut.count++ == 0)
            cut.line = g.start_line;
    }
    return true;
}

// One glyph section, beginning at the current line.
bool read_glyph_section(BdfReader &r) {
    GlyphSection g{};
    if (!read_glyph_name(r, g) || !read_encoding(r, g))
        return false;
    if (r.result != nullptr) {
        ++r.result->glyph_sections;
        if (g.code == -1)
            ++r.result->unencoded;
    }
    if (g.code == -1)
        return skip_unencoded(r);
    int32_t unused_scalable_width = 0;
    if (!read_width(r, "SWIDTH", BDF_SWIDTH, unused_scalable_width) ||
        !read_width(r, "DWIDTH", BDF_DWIDTH, g.advance_width))
        return false;
    // The advance width must fit in 16 bits like the metrics of the box; the
    // attributes are four hexadecimal digits and always fit.
    if (!fits_int16(g.advance_width))
        return stop(r, BDF_METRICS);
    if (!read_box(r, g) || !read_attributes_and_bitmap_keyword(r, g))
        return false;
    return g.code <= last_table_code ? store_glyph(r, g) : pass_over_glyph(r, g);
}

bool read_glyphs(BdfReader &r) {
    int32_t count = 0;
    if (!next_line(r, BDF_CHARS))
        return false;
    if (scan_pattern(r.line, "CHARS %d", &count) != 1 || count < 1)
        return stop(r, BDF_CHARS);
    if (!next_line(r, BDF_STARTCHAR))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        if (!read_glyph_section(r) || !next_line(r, i + 1 < count ? BDF_STARTCHAR : BDF_ENDFONT))
            return false;
    }
    // A STARTCHAR here is one section more than declared.
    if (starts_with(r.line, "STARTCHAR") || !starts_with(r.line, "ENDFONT"))
        return stop(r, BDF_ENDFONT);
    return true;
}

// X_HEIGHT, QUAD_WIDTH and WEIGHT from the glyphs, for a font without them.
void derive_glyph_properties(BdfReader &r) {
    Font *font = r.font;
    if (props_find(font, "X_HEIGHT") == nullptr)
        props_set_int(font, "X_HEIGHT", r.x_height != 0 ? r.x_height : font->min_bounds.ascent);
    if (props_find(font, "QUAD_WIDTH") == nullptr) {
        // Either mean lies within the 16-bit widths it is taken from.
        int32_t quad_width = r.digit_count > 0
                                 ? static_cast<int32_t>(r.digit_width_sum / r.digit_count)
                                 : (font->min_bounds.width + font->max_bounds.width) / 2;
        props_set_int(font, "QUAD_WIDTH", quad_width);
    }
    if (props_find(font, "WEIGHT") == nullptr)
        props_set_int(font, "WEIGHT", font_estimate_weight(font));
}

bool read_font(BdfReader &r) {
    if (!read_start(r) || !read_name(r) || !read_size(r) || !read_bounding_box(r) ||
        !read_properties(r))
        return false;
    supply_header_properties(r);
    if (!read_glyphs(r))
        return false;
    font_compute_bounds(r.font);
    derive_glyph_properties(r);
    // The ENDFONT line, as a stop that found nothing wrong.
    stop(r, BDF_COMPLETE);
    return true;
}

} // namespace

Font *bdf_read_font(FILE *stream, BdfReadResult *result) {
    BdfReader r{};
    r.stream = stream;
    r.result = result;
    if (result != nullptr)
        *result = BdfReadResult{};
    r.font = font_new();
    if (r.font == nullptr) {
        stop(r, BDF_OUT_OF_MEMORY);
        return nullptr;
    }
    if (result != nullptr) {
        // Without it the warning about a code given twice still counts, but
        // cannot tell the earlier line. Outside the budget, so that a file
        // read for its warnings meets the budget where textprobe meets it.
        r.code_lines = static_cast<uint32_t *>(
            mem_alloc_outside_budget((size_t(last_table_code) + 1) * sizeof(uint32_t)));
    }
    bool read = read_font(r);
    mem_free(r.code_lines);
    if (!read) {
        font_free(r.font);
        return nullptr;
    }
    return r.font;
}

int32_t bdf_attributes(const char *line) {
    const char *p = line + std::strlen("ATTRIBUTES");
    if (*p != '\0')
        ++p; // the character right behind the keyword, whatever it is
    while (*p == ' ' || *p == '\t')
        ++p;
    int32_t high = hex_byte(p);
    // The second pair exists only when the first has two characters.
    int32_t low = p[0] != '\0' && p[1] != '\0' ? hex_byte(p + 2) : 0;
    return high * 256 + low;
}

void bdf_fill_row(unsigned char *row, int32_t row_size, int32_t box_width, const char *text) {
    size_t size = static_cast<size_t>(row_size);
    // The line offers a pair wherever both of its characters exist; it is read
    // no further than the row needs.
    size_t used = 0;
    for (; used < size && text[2 * used] != '\0' && text[2 * used + 1] != '\0'; ++used)
        row[used] = static_cast<unsigned char>(hex_pair_value(text + 2 * used));
    int32_t last_bits = box_width % 8;
    if (used == size && size > 0 && last_bits != 0)
        row[size - 1] &= static_cast<unsigned char>(0xFF << (8 - last_bits));
}
