#include "textprobe/bdf_reader.h"

#include <cstring>

#include "fontmodel/fontmodel.h"
#include "fontmodel/memory.h"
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

// What each byte is to a bitmap row: the value of a hexadecimal digit, a byte
// that is none (row_not_hex), or one that ends the line's text (row_text_end,
// no digit either). One lookup a character tells all three apart.
const unsigned char row_not_hex = 0x10;
const unsigned char row_text_end = 0x30;

struct RowDigits {
    unsigned char value[256];
};

constexpr RowDigits make_row_digits() {
    RowDigits digits{};
    for (int c = 0; c < 256; ++c) {
        int value = hex_digits.value[c];
        digits.value[c] = value >= 0 ? static_cast<unsigned char>(value) : row_not_hex;
    }
    digits.value[0] = row_text_end;
    digits.value[static_cast<unsigned char>('\r')] = row_text_end;
    digits.value[static_cast<unsigned char>('\n')] = row_text_end;
    return digits;
}

constexpr RowDigits row_digits = make_row_digits();

// For the rows of the common form: each byte as the first digit of a pair (its
// value shifted into the high half of the byte) and as the second, or
// pair_not_hex for a byte that is no hexadecimal digit. One OR gives the pair's
// byte and tells whether both were digits.
const unsigned pair_not_hex = 0x100;

struct PairDigits {
    uint16_t high[256];
    uint16_t low[256];
};

constexpr PairDigits make_pair_digits() {
    PairDigits digits{};
    for (int c = 0; c < 256; ++c) {
        int value = hex_digits.value[c];
        digits.high[c] = static_cast<uint16_t>(value >= 0 ? value << 4 : pair_not_hex);
        digits.low[c] = static_cast<uint16_t>(value >= 0 ? value : pair_not_hex);
    }
    return digits;
}

constexpr PairDigits pair_digits = make_pair_digits();

// bdf_fill_row, inlined into the loop over bitmap lines.
inline void fill_row(unsigned char *row, size_t size, int32_t box_width, const char *text) {
    // The line offers a pair wherever both of its characters lie within its
    // text; it is read no further than the row needs, nor past its end.
    size_t used = 0;
    for (; used < size; ++used) {
        unsigned high = row_digits.value[static_cast<unsigned char>(text[2 * used])];
        if (high == row_text_end)
            break;
        unsigned low = row_digits.value[static_cast<unsigned char>(text[2 * used + 1])];
        if (low == row_text_end)
            break;
        // A pair that is not two hexadecimal digits gives 0.
        row[used] = static_cast<unsigned char>((high | low) & row_not_hex ? 0 : high << 4 | low);
    }
    int32_t last_bits = box_width % 8;
    if (used == size && size > 0 && last_bits != 0)
        row[size - 1] &= static_cast<unsigned char>(0xFF << (8 - last_bits));
}

// Everything one call of the reader works with.
struct BdfReader {
    LineReader lines;
    const char *line; // the text of the current line (see read_line)
    Font *font;
    char font_name[line_buffer_size];
    char first_word[line_buffer_size];  // the version, then each property name
    char second_word[line_buffer_size]; // the first word of a property value
    char third_word[line_buffer_size];  // a further word of a property value
    char value[line_buffer_size];       // the text of a string property's value
    float point_size;
    int32_t resolution_x;
    int32_t resolution_y;
    int32_t property_count;
    int32_t properties_given; // property lines read, blank ones not counted
    uint64_t property_bytes;  // counted against property_allowance so far
    // Glyph statistics for the derived properties.
    int32_t x_height;
    int64_t digit_width_sum; // 64 bits so that no count of digit glyphs overflows it
    int32_t digit_count;
    uint64_t bitmap_bytes; // allocated for glyph bitmaps so far
    uint64_t stored_size;  // of the file, for the glyph bitmap allowance (ReadContext)
    bool skip_bitmaps;     // the rows are read, but not decoded (BdfReadOptions)
    bool leave_out_glyphs; // no glyph is stored, only its space taken (BdfReadOptions)
    // The codes stored so far, a bit each, when a result is wanted.
    uint64_t codes_stored[(last_table_code + 1) / 64];
    // Where the stop and the warnings go; null when the caller wants neither,
    // and then none of the work for them is done.
    BdfReadResult *result;
    // The STARTCHAR line of the glyph stored at each 16-bit code, for the
    // warning about a code given twice; null without a result, or when no
    // memory was left for it. An entry is read only once written.
    uint64_t *code_lines;
    // Where the lines and values read go (BdfReadOptions); null when no
    // caller wants them, and then none of the work for them is done.
    BdfEventHandler events;
    void *events_context;
    BdfHeader header; // as far as read, for the events
    BdfGlyph glyph;   // the section being read, for the events
    // The last line numbered by current_line: its number, its piece, and
    // where the line behind it begins (null when it had no line feed).
    uint64_t numbered_line;
    const char *numbered_piece;
    const char *numbered_next;
};

// The numbers of one glyph section.
struct GlyphSection {
    char name[glyph_name_size];
    uint64_t start_line; // the STARTCHAR line, counted only when a result is wanted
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

// Copies at most bdf_excerpt_size bytes of the C string text and a terminator
// into out, and tells whether text was longer.
void copy_excerpt(char *out, bool *cut, const char *text) {
    size_t length = std::strlen(text);
    *cut = length > static_cast<size_t>(bdf_excerpt_size);
    if (*cut)
        length = bdf_excerpt_size;
    std::memcpy(out, text, length);
    out[length] = '\0';
}

// The bytes of the current line up to its first carriage return or line feed,
// NUL bytes included: the line as the stop shows it.
size_t line_bytes(const BdfReader &r) {
    size_t length = 0;
    while (length < r.lines.piece_length && r.line[length] != '\r')
        ++length;
    return length;
}

// Ends the attempt at the current line with the status given; always false.
bool stop_with(BdfReader &r, BdfStatus status) {
    if (r.result != nullptr) {
        BdfStop &s = r.result->stop;
        s.status = status;
        LinePosition position = line_reader_position(&r.lines);
        s.line = position.line;
        s.at_end = false;
        s.found_continues = position.continued;
        size_t length = r.line != nullptr ? line_bytes(r) : 0;
        s.found_cut = length > static_cast<size_t>(bdf_excerpt_size);
        if (s.found_cut)
            length = bdf_excerpt_size;
        if (length != 0)
            std::memcpy(s.found, r.line, length);
        s.found[length] = '\0';
        s.found_length = static_cast<uint32_t>(length);
    }
    return false;
}

// Refuses the font at the current line, for the reason given; always false.
bool stop(BdfReader &r, BdfExpected expected) {
    if (r.result != nullptr)
        r.result->stop.expected = expected;
    return stop_with(r, BDF_REFUSED);
}

// Gives up at the current line because memory ran out; always false.
bool stop_out_of_memory(BdfReader &r) {
    return stop_with(r, BDF_OUT_OF_MEMORY);
}

// Refuses the font where no line came though one of the expected kind was due;
// always false.
bool stop_at_end(BdfReader &r, BdfExpected expected) {
    if (r.result != nullptr) {
        BdfStop &s = r.result->stop;
        s.status = BDF_REFUSED;
        s.expected = expected;
        s.line = line_reader_position(&r.lines).line;
        s.at_end = true;
        s.found[0] = '\0';
        s.found_length = 0;
        s.found_cut = false;
        s.found_continues = false;
    }
    return false;
}

// The text of the current line as it lies in the block, up to its first NUL,
// carriage return or line feed: the events point into the block, where the
// text of a piece without a line feed is only copied out.
BdfText line_text(const BdfReader &r) {
    return {r.lines.piece, bdf_text_length(r.lines.piece, r.lines.piece_length)};
}

// The first word of text at or behind from, blanks skipped, as a view of the
// block: up to the next blank or the end of the text.
BdfText word_at(BdfText text, size_t from) {
    while (from < text.length && is_blank(text.start[from]))
        ++from;
    size_t end = from;
    while (end < text.length && !is_blank(text.start[end]))
        ++end;
    return {text.start + from, end - from};
}

// What ends a word of a line: a blank, or the end of the line's text. One
// lookup a character, for the glyph name of every STARTCHAR line.
struct WordEnds {
    bool at[256];
};

constexpr WordEnds make_word_ends() {
    WordEnds ends{};
    const char stops[] = {' ', '\t', '\v', '\f', '\0', '\r', '\n'};
    for (char c : stops)
        ends.at[static_cast<unsigned char>(c)] = true;
    return ends;
}

constexpr WordEnds word_ends = make_word_ends();

// word_at of the current line's text, found in one pass over the piece,
// without first finding where the text ends.
BdfText word_of_line(const BdfReader &r, size_t from) {
    const char *piece = r.lines.piece;
    const size_t length = r.lines.piece_length;
    while (from < length && is_blank(piece[from]))
        ++from;
    size_t end = from;
    while (end < length && !word_ends.at[static_cast<unsigned char>(piece[end])])
        ++end;
    return {piece + from, end - from};
}

// The line number of the current line. The lines of a glyph section mostly
// follow one another with nothing between them: a line that begins right
// behind the line feed of the last one numbered is the next, with no counting.
[[gnu::always_inline]] inline uint64_t current_line(BdfReader &r) {
    const char *piece = r.lines.piece;
    if (piece == r.numbered_piece && piece != nullptr)
        return r.numbered_line;
    if (piece == r.numbered_next && piece != nullptr) {
        line_reader_note_line(&r.lines, ++r.numbered_line);
    } else {
        r.numbered_line = line_reader_position(&r.lines).line;
    }
    // The reader stands behind the piece, and behind its line feed when it
    // has one.
    const char *next = r.lines.next;
    r.numbered_piece = piece;
    r.numbered_next = piece != nullptr && next != piece + r.lines.piece_length ? next : nullptr;
    return r.numbered_line;
}

// Numbers the lines taken from first on, count of them, the last being the
// current one, without counting them, when first begins right behind the
// last line numbered; else the next line numbered is counted.
void follow_lines(BdfReader &r, const char *first, uint64_t count) {
    r.numbered_piece = nullptr;
    if (first == r.numbered_next && first != nullptr) {
        r.numbered_line += count;
        line_reader_note_line(&r.lines, r.numbered_line);
        r.numbered_next = r.lines.next[-1] == '\n' ? r.lines.next : nullptr;
    } else {
        r.numbered_next = nullptr;
    }
}

// Hands an event of the current line to the caller that wants the events.
void emit(BdfReader &r, BdfEvent &event) {
    event.line = current_line(r);
    r.events(event, r.header, r.events_context);
}

BdfEvent new_event(const BdfReader &r, BdfEventKind kind) {
    BdfEvent event{};
    event.kind = kind;
    event.glyph = &r.glyph;
    return event;
}

// A bitmap row not in the common form, for the events.
void emit_row(BdfReader &r) {
    if (r.events == nullptr)
        return;
    BdfEvent event = new_event(r, BDF_EVENT_ROW);
    event.text = line_text(r);
    emit(r, event);
}

// The end of the section being read, at its ENDCHAR line, for the events.
void emit_glyph_end(BdfReader &r) {
    if (r.events == nullptr)
        return;
    BdfEvent event = new_event(r, BDF_EVENT_GLYPH_END);
    emit(r, event);
}

// The ENDFONT line and the bytes behind it, for the events.
void emit_font_end(BdfReader &r) {
    if (r.events == nullptr)
        return;
    BdfEvent event = new_event(r, BDF_EVENT_FONT_END);
    event.glyph = nullptr;
    event.text = {r.lines.next, static_cast<size_t>(r.lines.end - r.lines.next)};
    event.value = r.lines.next > r.lines.start && r.lines.next[-1] == '\n';
    emit(r, event);
}

// Takes the next line as the current one, where a line of the expected kind is
// due. The end of input always makes the font fail in the end (a keyword test
// further on would fail on the old line), so the reader gives up at once: going
// on would only repeat the old line, as often as a count from the file says.
// Always inlined: most of the reader's time goes into taking lines.
[[gnu::always_inline]] inline bool next_line(BdfReader &r, BdfExpected expected) {
    const char *line = read_line(&r.lines);
    if (line == nullptr)
        return stop_at_end(r, expected);
    r.line = line;
    return true;
}

// Takes the next line where a line of the expected kind is due, as next_line
// does, and reads its numbers as scan_numbers does; numbers tells how many were
// stored. A line in the common form is read in one pass.
[[gnu::always_inline]] inline bool next_number_line(BdfReader &r, BdfExpected expected,
                                                    const char *keyword, int count, int32_t *values,
                                                    int *numbers) {
    *numbers = take_number_line(&r.lines, keyword, count, values);
    if (*numbers >= 0) {
        r.line = r.lines.piece;
        return true;
    }
    if (!next_line(r, expected))
        return false;
    *numbers = scan_numbers(r.line, keyword, count, values);
    return true;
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
        return stop_out_of_memory(r);
    if (r.events != nullptr) {
        r.header.font_name = word_at(line_text(r), 4);
        r.header.font_name.length =
            line_text(r).length - size_t(r.header.font_name.start - r.lines.piece);
        r.header.font_line = current_line(r);
    }
    return true;
}

bool read_size(BdfReader &r) {
    if (!next_line(r, BDF_SIZE))
        return false;
    if (bdf_scan_size(r.line, &r.point_size, &r.resolution_x, &r.resolution_y) != 3 ||
        !bdf_size_fits(r.point_size, r.resolution_x, r.resolution_y))
        return stop(r, BDF_SIZE);
    if (r.events != nullptr) {
        r.header.has_size = true;
        r.header.point_size = r.point_size;
        r.header.resolution_x = r.resolution_x;
        r.header.resolution_y = r.resolution_y;
    }
    return true;
}

bool read_bounding_box(BdfReader &r) {
    if (!next_line(r, BDF_FONTBOUNDINGBOX))
        return false;
    if (!starts_with(r.line, "FONTBOUNDINGBOX"))
        return stop(r, BDF_FONTBOUNDINGBOX);
    if (r.events != nullptr) {
        BdfText numbers = line_text(r);
        size_t keyword = std::strlen("FONTBOUNDINGBOX");
        numbers = {numbers.start + keyword, numbers.length - keyword};
        r.header.has_bounding_box = bdf_read_numbers(numbers, r.header.bounding_box, 4) == 4;
        r.header.bounding_box_line = current_line(r);
    }
    return true;
}

// Stores a property; a name already in the list is a warning, when warnings are
// gathered. A property that cannot be stored, or that would take the
// properties past their allowance, fails the font as out of memory, like a
// glyph that cannot be stored: a font is never read with a property less.
bool store_property(BdfReader &r, const char *value, int32_t number) {
    size_t name_length = std::strlen(r.first_word);
    uint64_t cost = property_entry_cost + name_length + (value != nullptr ? std::strlen(value) : 0);
    if (r.property_bytes + cost > property_allowance(line_reader_offset(&r.lines)))
        return stop_out_of_memory(r);
    r.property_bytes += cost;
    if (r.result != nullptr && props_find(r.font, r.first_word) != nullptr) {
        auto &twice = r.result->warnings.property_twice;
        if (twice.count++ == 0) {
            twice.line = line_reader_position(&r.lines).line;
            copy_excerpt(twice.name, &twice.name_cut, r.first_word);
        }
    }
    FontProperty *stored = value != nullptr ? props_set_string(r.font, r.first_word, value)
                                            : props_set_int(r.font, r.first_word, number);
    if (stored == nullptr || (value != nullptr && stored->string_value == nullptr))
        return stop_out_of_memory(r);
    return true;
}

// Copies the string value of the current property line, whose name is the
// reader's first word, into the reader's value buffer.
const char *copy_string_value(BdfReader &r) {
    BdfText value = bdf_string_value(line_text(r), std::strlen(r.first_word));
    std::memcpy(r.value, value.start, value.length);
    r.value[value.length] = '\0';
    return r.value;
}

// The property line just stored, for the events.
void emit_property(BdfReader &r, bool quoted) {
    BdfEvent event = new_event(r, BDF_EVENT_PROPERTY);
    event.glyph = nullptr;
    event.text = line_text(r);
    event.name = word_at(event.text, 0);
    event.quoted = quoted;
    event.value_text =
        quoted
            ? bdf_string_value(event.text, event.name.length)
            : word_at(event.text, size_t(event.name.start - event.text.start) + event.name.length);
    emit(r, event);
}

// One line of the property section. A line without words is passed over.
bool read_property(BdfReader &r) {
    int words = scan_pattern(r.line, "%511s%511s%511s", r.first_word, r.second_word, r.third_word);
    if (words == 0)
        return true;
    if (words == 1)
        return stop(r, BDF_PROPERTY);
    if (r.second_word[0] == '"') {
        // The value is the line behind as many characters as the name has
        // (the name, unless blanks come first), quotes and leading blanks kept.
        // The name lies within the text, so the value starts inside it too.
        if (!store_property(r, copy_string_value(r), 0))
            return false;
    } else {
        if (words == 3 || !is_integer(r.second_word))
            return stop(r, BDF_PROPERTY);
        if (!store_property(r, nullptr, decimal_value(r.second_word)))
            return false;
    }
    ++r.properties_given;
    if (r.events != nullptr)
        emit_property(r, r.second_word[0] == '"');
    return true;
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
    uint64_t start_line = r.result != nullptr ? line_reader_position(&r.lines).line : 0;
    // No more slots than the rest of the input can fill.
    int32_t slots =
        property_slots(r.property_count, static_cast<int64_t>(line_reader_bytes_left(&r.lines)));
    if (props_init(r.font, slots) == nullptr && slots > 0)
        return stop_out_of_memory(r);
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
        return stop(r, BDF_ASCENT_AND_DESCENT);
    return true;
}

// Whether props_set_string stored the property with its value.
bool stored_string(const FontProperty *stored) {
    return stored != nullptr && stored->string_value != nullptr;
}

// FONT, POINT_SIZE and RESOLUTION from the header, for a section without them.
// False when one cannot be stored.
bool supply_header_properties(BdfReader &r) {
    if (props_find(r.font, "FONT") == nullptr &&
        !stored_string(props_set_string(r.font, "FONT", r.font_name)))
        return false;
    if (props_find(r.font, "POINT_SIZE") == nullptr &&
        props_set_int(r.font, "POINT_SIZE",
                      truncate_to_int32(static_cast<double>(r.point_size) * 10.0)) == nullptr)
        return false;
    return props_find(r.font, "RESOLUTION") != nullptr ||
           props_set_int(r.font, "RESOLUTION", truncate_to_int32(100.0 * r.resolution_x / 72.27)) !=
               nullptr;
}

// Passes over the lines of a section without a code, up to its ENDCHAR line.
bool skip_unencoded(BdfReader &r) {
    do {
        if (!next_line(r, BDF_ENDCHAR))
            return false;
    } while (!starts_with(r.line, "ENDCHAR"));
    emit_glyph_end(r);
    return true;
}

// A code of -1 marks a glyph without one.
bool read_encoding(BdfReader &r, GlyphSection &g) {
    int32_t values[2] = {0, 0};
    int numbers = 0;
    if (!next_number_line(r, BDF_ENCODING, "ENCODING", 2, values, &numbers))
        return false;
    if (numbers < 1)
        return stop(r, BDF_ENCODING);
    const int64_t codes[2] = {values[0], values[1]};
    if (!bdf_codes_fit(numbers, codes))
        return stop(r, BDF_CODE);
    g.code = static_cast<int32_t>(bdf_code_of(numbers, codes));
    if (r.events != nullptr) {
        r.glyph.has_code = true;
        r.glyph.code = g.code;
        current_line(r); // so that the lines behind it need no counting
    }
    return true;
}

// SWIDTH and DWIDTH: two numbers, the second 0. Returns the first in width,
// and both in widths for the events. Always inlined, so that each keyword test
// compiles to byte compares.
[[gnu::always_inline]] inline bool read_width(BdfReader &r, const char *keyword,
                                              BdfExpected expected, int32_t &width, int64_t *widths,
                                              uint64_t *line) {
    int32_t values[2];
    int numbers = 0;
    if (!next_number_line(r, expected, keyword, 2, values, &numbers))
        return false;
    const int64_t read[2] = {values[0], values[1]};
    if (!bdf_width_fits(numbers, read))
        return stop(r, expected);
    width = values[0];
    if (r.events != nullptr) {
        widths[0] = read[0];
        widths[1] = read[1];
        *line = current_line(r);
    }
    return true;
}

bool read_box(BdfReader &r, GlyphSection &g) {
    int32_t values[4];
    int numbers = 0;
    if (!next_number_line(r, BDF_BBX, "BBX", 4, values, &numbers))
        return false;
    const int64_t box[4] = {values[0], values[1], values[2], values[3]};
    if (!bdf_box_fits(numbers, box))
        return stop(r, BDF_BBX);
    g.box_width = values[0];
    g.box_height = values[1];
    g.x_offset = values[2];
    g.y_offset = values[3];
    // Every metric must fit in 16 bits, as glyph_set requires, whether or not
    // the glyph is stored, so that whether a font is read never depends on the
    // codes of its glyphs.
    BdfBoxMetrics metrics;
    if (!bdf_box_metrics(box, &metrics))
        return stop(r, BDF_METRICS);
    g.left_bearing = metrics.left_bearing;
    g.right_bearing = metrics.right_bearing;
    g.ascent = metrics.ascent;
    g.descent = metrics.descent;
    if (r.events != nullptr) {
        r.glyph.has_bbx = true;
        std::memcpy(r.glyph.bbx, box, sizeof box);
        r.glyph.bbx_line = current_line(r);
    }
    return true;
}

// The optional ATTRIBUTES line, then the BITMAP line.
// The BITMAP line just taken, for the events.
void note_bitmap_line(BdfReader &r) {
    r.glyph.has_bitmap = true;
    r.glyph.bitmap_line = current_line(r);
}

[[gnu::always_inline]] inline bool read_attributes_and_bitmap_keyword(BdfReader &r,
                                                                      GlyphSection &g) {
    g.attributes = 0;
    if (const char *line = take_exact_line(&r.lines, "BITMAP")) {
        r.line = line;
        if (r.events != nullptr)
            note_bitmap_line(r);
        return true;
    }
    if (!next_line(r, BDF_ATTRIBUTES_OR_BITMAP))
        return false;
    if (starts_with(r.line, "ATTRIBUTES")) {
        g.attributes = bdf_attributes(r.line);
        if (r.events != nullptr) {
            BdfEvent event = new_event(r, BDF_EVENT_ATTRIBUTES);
            BdfText line = line_text(r);
            size_t from = static_cast<size_t>(bdf_attributes_digits(r.line) - r.line);
            event.text = {line.start + from, line.length - from};
            emit(r, event);
        }
        if (!next_line(r, BDF_BITMAP))
            return false;
        if (!starts_with(r.line, "BITMAP"))
            return stop(r, BDF_BITMAP);
    } else if (!starts_with(r.line, "BITMAP")) {
        return stop(r, BDF_ATTRIBUTES_OR_BITMAP);
    }
    if (r.events != nullptr)
        note_bitmap_line(r);
    return true;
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

// Takes as many of the next lines, up to rows, as are bitmap rows in the
// common form, the row's hexadecimal pairs and a line feed and nothing else, and
// decodes them into the rows from row on (size bytes each, at least 1) as
// fill_row decodes them. Returns how many it took. The first line not in that
// form is not taken, and its row is left as it was, zeroed, for fill_row.
// Fixed is the row size where it is known when compiled (the common small
// rows, whose pairs are then decoded without a loop), else 0.
template <size_t Fixed>
int32_t take_hex_rows_of(BdfReader &r, unsigned char *row, size_t size, int32_t box_width,
                         int32_t rows) {
    if (Fixed != 0)
        size = Fixed;
    const size_t digits = 2 * size;
    // The line feed must fall within the first piece of the line.
    if (digits >= line_buffer_size - 1)
        return 0;
    int32_t last_bits = box_width % 8;
    const unsigned char last_mask =
        last_bits != 0 ? static_cast<unsigned char>(0xFF << (8 - last_bits)) : 0xFF;
    const char *text = r.lines.next;
    // The line feed must also fall within the block: it is read at
    // text[digits]. A line whose first two bytes are digits is neither empty
    // nor a comment.
    const char *const end = r.lines.end;
    int32_t taken = 0;
    for (; taken < rows; ++taken) {
        if (static_cast<size_t>(end - text) <= digits)
            break;
        unsigned flags = 0;
        for (size_t i = 0; i < size; ++i) {
            unsigned pair = pair_digits.high[static_cast<unsigned char>(text[2 * i])] |
                            pair_digits.low[static_cast<unsigned char>(text[2 * i + 1])];
            flags |= pair;
            row[i] = static_cast<unsigned char>(pair);
        }
        if ((flags & pair_not_hex) != 0 || text[digits] != '\n') {
            std::memset(row, 0, size);
            break;
        }
        row[size - 1] &= last_mask;
        row += size;
        text += digits + 1;
    }
    // The last line taken is the current one, as read_line would leave it.
    if (taken > 0) {
        r.lines.next = text - digits - 1;
        r.line = take_line(&r.lines, digits);
    }
    return taken;
}

inline int32_t take_hex_rows(BdfReader &r, unsigned char *row, size_t size, int32_t box_width,
                             int32_t rows) {
    switch (size) {
    case 1:
        return take_hex_rows_of<1>(r, row, size, box_width, rows);
    case 2:
        return take_hex_rows_of<2>(r, row, size, box_width, rows);
    case 3:
        return take_hex_rows_of<3>(r, row, size, box_width, rows);
    default:
        return take_hex_rows_of<0>(r, row, size, box_width, rows);
    }
}

// How many of the lines from text on, up to rows, are bitmap rows of the
// common form for rows of size bytes (Fixed where it is known when compiled,
// else 0): the row's digits and a line feed, within the block that ends at
// end. Each pair is told a digit pair by the lookups that decode it.
template <size_t Fixed>
int32_t count_plain_rows(const char *text, const char *end, size_t size, int32_t rows) {
    if (Fixed != 0)
        size = Fixed;
    const size_t digits = 2 * size;
    int32_t counted = 0;
    for (; counted<rows &&static_cast<size_t>(end - text)> digits; ++counted) {
        if (Fixed != 0) {
            unsigned flags = 0;
            for (size_t i = 0; i < size; ++i)
                flags |= pair_digits.high[static_cast<unsigned char>(text[2 * i])] |
                         pair_digits.low[static_cast<unsigned char>(text[2 * i + 1])];
            if ((flags & pair_not_hex) != 0)
                break;
        } else {
            size_t left = static_cast<size_t>(end - text);
            size_t limit = left < digits + 16 ? left : digits + 16;
            if (hex_digits_at(text, limit) != digits)
                break;
        }
        if (text[digits] != '\n')
            break;
        text += digits + 1;
    }
    return counted;
}

#if defined(__SSE2__)
// For rows of the common form of up to 15 digits, whose bytes repeat with a
// period of the digits and the line feed: where the line feeds of a block of
// sixteen bytes lie, for each period and each place in it that the block
// begins at.
struct FeedMasks {
    uint16_t of[17][16]; // [period][phase]
};

constexpr FeedMasks make_feed_masks() {
    FeedMasks masks{};
    for (int period = 2; period <= 16; ++period) {
        for (int phase = 0; phase < period; ++phase) {
            unsigned mask = 0;
            for (int i = 0; i < 16; ++i) {
                if ((phase + i) % period == period - 1)
                    mask |= 1u << i;
            }
            masks.of[period][phase] = static_cast<uint16_t>(mask);
        }
    }
    return masks;
}

constexpr FeedMasks feed_masks = make_feed_masks();

// How many of the rows from text on, up to rows, count_plain_rows would count,
// sixteen bytes at a time for as long as each block holds hexadecimal digits
// where the rows' digits lie and line feeds where their ends do. The row a
// block fails in, and any rows after the last whole block, are left to the
// caller, which tests them one by one.
int32_t whole_blocks_of_rows(const char *text, const char *end, size_t digits, int32_t rows) {
    const size_t period = digits + 1;
    size_t bytes = size_t(rows) * period;
    size_t left = static_cast<size_t>(end - text);
    if (bytes > left)
        bytes = left;
    const __m128i zero = _mm_set1_epi8('0'), a = _mm_set1_epi8('a');
    const __m128i nine = _mm_set1_epi8(9), five = _mm_set1_epi8(5);
    const __m128i lower = _mm_set1_epi8(0x20), feed = _mm_set1_epi8('\n');
    size_t at = 0;
    for (size_t phase = 0; at + 16 <= bytes; at += 16) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at));
        __m128i digit = _mm_sub_epi8(block, zero);
        __m128i letter = _mm_sub_epi8(_mm_or_si128(block, lower), a);
        __m128i hex = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(digit, nine), digit),
                                   _mm_cmpeq_epi8(_mm_min_epu8(letter, five), letter));
        unsigned feeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, feed)));
        unsigned digits_found = static_cast<unsigned>(_mm_movemask_epi8(hex));
        unsigned expected = feed_masks.of[period][phase];
        if (feeds != expected || ((digits_found | expected) & 0xFFFFu) != 0xFFFFu)
            break;
        phase = (phase + 16) % period;
    }
    return static_cast<int32_t>(at / period);
}
#endif

int32_t rows_one_by_one(const char *next, const char *end, size_t size, int32_t rows) {
    switch (size) {
    case 1:
        return count_plain_rows<1>(next, end, size, rows);
    case 2:
        return count_plain_rows<2>(next, end, size, rows);
    case 3:
        return count_plain_rows<3>(next, end, size, rows);
    default:
        return count_plain_rows<0>(next, end, size, rows);
    }
}

// How many of the rows from next on, up to rows, are of the common form.
int32_t plain_rows(const char *next, const char *end, size_t size, int32_t rows) {
    int32_t whole = 0;
#if defined(__SSE2__)
    // Rows of up to seven bytes, whose period fits a block of sixteen bytes.
    if (size <= 7 && rows >= 4) {
        whole = whole_blocks_of_rows(next, end, 2 * size, rows);
        next += size_t(whole) * (2 * size + 1);
    }
#endif
    return whole + rows_one_by_one(next, end, size, rows - whole);
}

// Passes over the rows of a glyph whose bitmap is not stored or not decoded,
// count lines of size bytes each. The common row, the digits of its bytes and
// a line feed, is the line read_line would return; a run of them is taken in
// one test of each, and the reader stands on the last as if read_line had
// returned each in turn. Any other line is read as it is.
bool pass_rows(BdfReader &r, int32_t count, size_t size) {
    const size_t digits = 2 * size;
    const bool plain = digits != 0 && digits < line_buffer_size - 1;
    int32_t y = 0;
    while (y < count) {
        int32_t taken = plain ? plain_rows(r.lines.next, r.lines.end, size, count - y) : 0;
        if (taken > 0) {
            const char *first = r.lines.next;
            const char *last = first + size_t(taken - 1) * (digits + 1);
            r.line = take_lines_up_to(&r.lines, last, digits);
            if (r.events != nullptr)
                follow_lines(r, first, uint64_t(taken));
            y += taken;
        }
        if (y == count)
            break;
        if (!next_line(r, BDF_BITMAP_ROW))
            return false;
        emit_row(r);
        ++y;
    }
    return true;
}

// Reads the box height of bitmap lines into bitmap, or only reads them when
// bitmap is null or the rows are not decoded; then the ENDCHAR line.
bool read_bitmap_rows(BdfReader &r, const GlyphSection &g, unsigned char *bitmap) {
    size_t row_size = static_cast<size_t>(row_size_of(g));
    if (r.skip_bitmaps || row_size == 0)
        bitmap = nullptr;
    if (bitmap == nullptr && !pass_rows(r, g.box_height, row_size))
        return false;
    for (int32_t y = 0; bitmap != nullptr && y < g.box_height; ++y) {
        unsigned char *row = bitmap + row_size * static_cast<size_t>(y);
        y += take_hex_rows(r, row, row_size, g.box_width, g.box_height - y);
        if (y == g.box_height)
            break;
        row = bitmap + row_size * static_cast<size_t>(y);
        if (!next_line(r, BDF_BITMAP_ROW))
            return false;
        emit_row(r);
        fill_row(row, row_size, g.box_width, r.line);
    }
    if (const char *line = take_exact_line(&r.lines, "ENDCHAR")) {
        r.line = line;
    } else {
        if (!next_line(r, BDF_ENDCHAR))
            return false;
        if (!starts_with(r.line, "ENDCHAR"))
            return stop(r, BDF_ENDCHAR);
    }
    emit_glyph_end(r);
    return true;
}

// The bit of a code in BdfReader::codes_stored.
uint64_t code_bit(int32_t code) {
    return uint64_t(1) << (code % 64);
}

// Notes a glyph about to replace the one stored at its code.
void note_code_twice(BdfReader &r, const GlyphSection &g) {
    if ((r.codes_stored[g.code / 64] & code_bit(g.code)) == 0)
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
    // input read so far, up to the end of the BITMAP line, and the file's size
    // as stored; a font that needs more is refused like one for which memory
    // ran out. Real fonts give two hexadecimal digits for every bitmap byte and
    // stay far below it. Without it a file could declare boxes 65535 pixels
    // wide and give each row as a two-digit line, so that every three bytes of
    // input take a page of memory once the row is written.
    if (r.bitmap_bytes + bitmap_size >
        glyph_bitmap_allowance(line_reader_offset(&r.lines), r.stored_size))
        return stop(r, BDF_BITMAP_ALLOWANCE);
    count_statistics(r, g);
    int32_t row = (g.code >> 8) & 0xFF;
    int32_t col = g.code & 0xFF;
    const GlyphMetrics metrics{g.left_bearing, g.right_bearing, g.advance_width,
                               g.ascent,       g.descent,       g.attributes};
    if (r.result != nullptr)
        note_code_twice(r, g);
    unsigned char *bitmap = nullptr;
    if (!r.leave_out_glyphs) {
        bitmap = glyph_set(r.font, row, col, metrics);
        if (bitmap == nullptr)
            return stop_out_of_memory(r);
    } else if (!glyph_reserve(r.font, row, col, metrics)) {
        return stop_out_of_memory(r);
    }
    if (r.result != nullptr)
        r.codes_stored[g.code / 64] |= code_bit(g.code);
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
    while (is_blank(*name))
        ++name;
    size_t length = 0;
    while (!ends_text(name[length]) && !is_blank(name[length]))
        ++length;
    return length > static_cast<size_t>(glyph_name_size - 1);
}

// The STARTCHAR line for a caller that wants the events: the name is found
// once, as a view of the block, and copied, cut to 99 characters, from there.
// It reads as scan_word_after reads it.
bool read_viewed_glyph_name(BdfReader &r, GlyphSection &g) {
    if (!starts_with(r.line, "STARTCHAR"))
        return stop(r, BDF_STARTCHAR);
    BdfText name = word_of_line(r, std::strlen("STARTCHAR"));
    if (name.length == 0)
        return stop(r, BDF_STARTCHAR);
    size_t kept = name.length < size_t(glyph_name_size - 1) ? name.length : glyph_name_size - 1;
    std::memcpy(g.name, name.start, kept);
    g.name[kept] = '\0';
    g.start_line = current_line(r);
    r.glyph = BdfGlyph{};
    r.glyph.line = g.start_line;
    r.glyph.start = r.lines.piece;
    r.glyph.name = name;
    if (r.header.sections++ == 0)
        r.header.first_startchar_line = g.start_line;
    if (r.result != nullptr && name.length > kept) {
        auto &cut = r.result->warnings.name_cut;
        if (cut.count++ == 0)
            cut.line = g.start_line;
    }
    return true;
}

bool read_glyph_name(BdfReader &r, GlyphSection &g) {
    if (r.events != nullptr)
        return read_viewed_glyph_name(r, g);
    // A width of 99: the name is cut to fit its buffer of glyph_name_size bytes.
    if (scan_word_after(r.line, "STARTCHAR", glyph_name_size - 1, g.name) != 1)
        return stop(r, BDF_STARTCHAR);
    if (r.result != nullptr)
        g.start_line = current_line(r);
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
    if (!read_glyph_name(r, g))
        return false;
    BdfGlyph &e = r.glyph;
    int32_t unused_scalable_width = 0;
    // The lines before the bitmap in the grammar's order; the optional
    // ATTRIBUTES line is read with the BITMAP line. Unrolled, the order
    // compiles to the calls in turn.
#pragma GCC unroll 8
    for (BdfKeyword keyword : bdf_glyph_lines) {
        bool read = true;
        switch (keyword) {
        case BDF_KW_ENCODING:
            if (!read_encoding(r, g))
                return false;
            if (r.result != nullptr) {
                ++r.result->glyph_sections;
                if (g.code == -1)
                    ++r.result->unencoded;
            }
            if (g.code == -1)
                return skip_unencoded(r);
            break;
        case BDF_KW_SWIDTH:
            read = read_width(r, "SWIDTH", BDF_SWIDTH, unused_scalable_width, e.swidth,
                              &e.swidth_line);
            e.has_swidth = r.events != nullptr;
            break;
        case BDF_KW_DWIDTH:
            read = read_width(r, "DWIDTH", BDF_DWIDTH, g.advance_width, e.dwidth, &e.dwidth_line);
            e.has_dwidth = r.events != nullptr;
            // The advance width must fit in 16 bits like the metrics of the
            // box; the attributes are four hexadecimal digits and always fit.
            if (read && !bdf_fits_16_bits(g.advance_width))
                return stop(r, BDF_METRICS);
            break;
        case BDF_KW_BBX:
            read = read_box(r, g);
            break;
        case BDF_KW_ATTRIBUTES:
            read = read_attributes_and_bitmap_keyword(r, g);
            break;
        default: // BITMAP, read with ATTRIBUTES
            break;
        }
        if (!read)
            return false;
    }
    return g.code <= last_table_code ? store_glyph(r, g) : pass_over_glyph(r, g);
}

bool read_glyphs(BdfReader &r) {
    int32_t count = 0;
    if (!next_line(r, BDF_CHARS))
        return false;
    if (scan_pattern(r.line, "CHARS %d", &count) != 1 || !bdf_count_fits(count))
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
// False when one cannot be stored.
bool derive_glyph_properties(BdfReader &r) {
    Font *font = r.font;
    if (props_find(font, "X_HEIGHT") == nullptr &&
        props_set_int(font, "X_HEIGHT", r.x_height != 0 ? r.x_height : font->min_bounds.ascent) ==
            nullptr)
        return false;
    if (props_find(font, "QUAD_WIDTH") == nullptr) {
        // Either mean lies within the 16-bit widths it is taken from.
        int32_t quad_width = r.digit_count > 0
                                 ? static_cast<int32_t>(r.digit_width_sum / r.digit_count)
                                 : (font->min_bounds.width + font->max_bounds.width) / 2;
        if (props_set_int(font, "QUAD_WIDTH", quad_width) == nullptr)
            return false;
    }
    return props_find(font, "WEIGHT") != nullptr ||
           props_set_int(font, "WEIGHT", font_estimate_weight(font)) != nullptr;
}

// The header, its lines in the grammar's order.
bool read_header(BdfReader &r) {
    for (BdfKeyword keyword : bdf_header_lines) {
        bool read = false;
        switch (keyword) {
        case BDF_KW_STARTFONT:
            read = read_start(r);
            break;
        case BDF_KW_FONT:
            read = read_name(r);
            break;
        case BDF_KW_SIZE:
            read = read_size(r);
            break;
        case BDF_KW_FONTBOUNDINGBOX:
            read = read_bounding_box(r);
            break;
        default: // STARTPROPERTIES, which the section follows
            read = read_properties(r);
            break;
        }
        if (!read)
            return false;
    }
    return true;
}

bool read_font(BdfReader &r) {
    if (!read_header(r))
        return false;
    if (!supply_header_properties(r))
        return stop_out_of_memory(r);
    if (!read_glyphs(r))
        return false;
    emit_font_end(r);
    font_compute_bounds(r.font);
    if (!derive_glyph_properties(r))
        return stop_out_of_memory(r);
    // The ENDFONT line, as a stop that found nothing wrong.
    stop_with(r, BDF_COMPLETE);
    return true;
}

// The codes stored, from their bits.
void note_codes(const uint64_t *codes_stored, BdfReadResult *result) {
    auto &codes = result->codes;
    for (int32_t word = 0; word < (last_table_code + 1) / 64; ++word) {
        uint64_t bits = codes_stored[word];
        if (bits == 0)
            continue;
        if (codes.count == 0)
            codes.first = word * 64 + __builtin_ctzll(bits);
        codes.last = word * 64 + 63 - __builtin_clzll(bits);
        codes.count += __builtin_popcountll(bits);
    }
}

} // namespace

Font *bdf_read_font(const unsigned char *data, size_t size, const ReadContext &context,
                    BdfReadResult *result, const BdfReadOptions &options) {
    BdfReader r{};
    line_reader_open(&r.lines, data, size);
    r.stored_size = context.stored_size;
    r.result = result;
    r.skip_bitmaps = options.skip_bitmaps || options.leave_out_glyphs;
    r.leave_out_glyphs = options.leave_out_glyphs;
    r.events = options.events;
    r.events_context = options.events_context;
    if (result != nullptr)
        *result = BdfReadResult{};
    r.font = font_new();
    if (r.font == nullptr) {
        stop_out_of_memory(r);
        return nullptr;
    }
    if (result != nullptr) {
        // Without it the warning about a code given twice still counts, but
        // cannot tell the earlier line. Outside the budget, so that a file
        // read for its warnings meets the budget where textprobe meets it.
        r.code_lines = static_cast<uint64_t *>(
            mem_alloc_outside_budget((size_t(last_table_code) + 1) * sizeof(uint64_t)));
    }
    bool read = read_font(r);
    mem_free(r.code_lines);
    if (result != nullptr) {
        result->header = r.header;
        note_codes(r.codes_stored, result);
    }
    if (!read) {
        font_free(r.font);
        return nullptr;
    }
    return r.font;
}

int32_t bdf_attributes(const char *line) {
    const char *p = bdf_attributes_digits(line);
    int32_t high = hex_byte(p);
    // The second pair exists only when the first has two characters.
    int32_t low = !ends_text(p[0]) && !ends_text(p[1]) ? hex_byte(p + 2) : 0;
    return high * 256 + low;
}

void bdf_fill_row(unsigned char *row, int32_t row_size, int32_t box_width, const char *text) {
    fill_row(row, static_cast<size_t>(row_size), box_width, text);
}
