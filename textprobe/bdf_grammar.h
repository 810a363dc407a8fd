// What a line of a BDF 2.1 font is: its keywords, where each may stand, how
// its values are read and checked, and the words for each way it can be
// wrong. Two readers run it: the text reader (bdf_reader.h) stops at the first
// line that does not fit; fontcheck's forgiving walk reports the line and
// picks up again at the next line that can stand there. Both hand the lines
// and values they read on as the same events.
#pragma once

#include <cstddef>
#include <cstdint>

#include "textprobe/line_reader.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A piece of the text, pointing into the block read.
struct BdfText {
    const char *start;
    size_t length;
};

enum BdfKeyword {
    BDF_KW_TEXT, // no keyword: a property, a bitmap row or stray text
    BDF_KW_STARTFONT,
    BDF_KW_FONT,
    BDF_KW_SIZE,
    BDF_KW_FONTBOUNDINGBOX,
    BDF_KW_STARTPROPERTIES,
    BDF_KW_ENDPROPERTIES,
    BDF_KW_CHARS,
    BDF_KW_STARTCHAR,
    BDF_KW_ENCODING,
    BDF_KW_SWIDTH,
    BDF_KW_DWIDTH,
    BDF_KW_BBX,
    BDF_KW_ATTRIBUTES,
    BDF_KW_BITMAP,
    BDF_KW_ENDCHAR,
    BDF_KW_ENDFONT,
    BDF_KW_OTHER, // a keyword of another kind of file (METRICSSET, SWIDTH1, VVECTOR...)
};

// Whether c may go on a word of a keyword or a property name.
inline bool bdf_is_word_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// The keyword as the file writes it; "" for BDF_KW_TEXT and BDF_KW_OTHER.
const char *bdf_keyword_text(BdfKeyword keyword);

// The keyword a line begins with, as the forgiving walk tells it: the whole
// first word, or a keyword glued to a value that does not go on as a longer
// word (STARTFONT2.1). A line that begins with a blank begins with no keyword.
// The line lies in a block that ends at block_end; rest is what follows the
// keyword.
BdfKeyword bdf_classify(BdfText line, const char *block_end, BdfText *rest);

// Where the lines of a fixed order stand: the header lines in the order the
// format gives them, and those of an encoded glyph before its bitmap
// (ATTRIBUTES being optional).
struct BdfOrder {
    const BdfKeyword *lines;
    int count;
    int optional; // the index of the line that may be left out, or -1
};
inline constexpr BdfKeyword bdf_header_lines[] = {BDF_KW_STARTFONT, BDF_KW_FONT, BDF_KW_SIZE,
                                                  BDF_KW_FONTBOUNDINGBOX, BDF_KW_STARTPROPERTIES};
inline constexpr BdfKeyword bdf_glyph_lines[] = {BDF_KW_ENCODING, BDF_KW_SWIDTH,     BDF_KW_DWIDTH,
                                                 BDF_KW_BBX,      BDF_KW_ATTRIBUTES, BDF_KW_BITMAP};
inline constexpr BdfOrder bdf_header_order = {bdf_header_lines, 5, -1};
inline constexpr BdfOrder bdf_glyph_order = {bdf_glyph_lines, 6, 4};
static_assert(sizeof bdf_header_lines / sizeof bdf_header_lines[0] == 5 &&
                  sizeof bdf_glyph_lines / sizeof bdf_glyph_lines[0] == 6,
              "each order counts its lines");
// Where keyword stands in order, or -1.
int bdf_order_index(const BdfOrder &order, BdfKeyword keyword);

// Numbers as the reader's patterns read them: white space, an optional sign
// and decimal digits, at most count of them; how many were read. Values past
// the signed 32-bit range are kept as read, up to 18 digits, so that a check
// can tell them.
int bdf_read_numbers(BdfText text, int64_t *values, int count);

// The rules of the values, as the reader applies them.
inline bool bdf_fits_16_bits(int64_t value) {
    return value >= INT16_MIN && value <= INT16_MAX;
}
// The numbers of a SIZE line's text as the reader reads them: the point size
// and the two resolutions; how many were read.
int bdf_scan_size(const char *text, float *point_size, int32_t *resolution_x,
                  int32_t *resolution_y);
// SIZE: a point size of at least 1, two equal resolutions above 0.
inline bool bdf_size_fits(double point_size, int64_t resolution_x, int64_t resolution_y) {
    return point_size >= 1 && resolution_x > 0 && resolution_y > 0 && resolution_x == resolution_y;
}
// CHARS: a count of at least 1.
inline bool bdf_count_fits(int64_t count) {
    return count >= 1;
}
// ENCODING: of the numbers read, one or two codes of -1 or more.
inline bool bdf_codes_fit(int numbers, const int64_t *codes) {
    return numbers >= 1 && codes[0] >= -1 && (numbers < 2 || codes[1] >= -1);
}
// The code of an ENCODING line whose codes fit: the second where the first is -1.
inline int64_t bdf_code_of(int numbers, const int64_t *codes) {
    return numbers == 2 && codes[0] == -1 ? codes[1] : codes[0];
}
// SWIDTH and DWIDTH: two numbers, the second 0.
inline bool bdf_width_fits(int numbers, const int64_t *values) {
    return numbers == 2 && values[1] == 0;
}
// BBX: four numbers, the width and height not negative.
inline bool bdf_box_fits(int numbers, const int64_t *box) {
    return numbers == 4 && box[0] >= 0 && box[1] >= 0;
}
// The metrics of the glyph table that a BBX of width, height, x and y offset
// gives, formed in 64 bits so that no number of the file wraps. False when one
// of them does not fit 16 bits, whether or not the glyph is stored.
struct BdfBoxMetrics {
    int32_t left_bearing, right_bearing, ascent, descent;
};
inline bool bdf_box_metrics(const int64_t *box, BdfBoxMetrics *metrics) {
    int64_t right = box[2] + box[0];
    int64_t ascent = box[3] + box[1];
    int64_t descent = -box[3];
    if (!bdf_fits_16_bits(box[2]) || !bdf_fits_16_bits(right) || !bdf_fits_16_bits(ascent) ||
        !bdf_fits_16_bits(descent))
        return false;
    *metrics = {static_cast<int32_t>(box[2]), static_cast<int32_t>(right),
                static_cast<int32_t>(ascent), static_cast<int32_t>(descent)};
    return true;
}

// The value of a property line whose value is a string, as the reader keeps
// it: the line's text behind as many characters as the name has (the name,
// unless blanks come first), its leading blanks and quotes kept.
inline BdfText bdf_string_value(BdfText line, size_t name_length) {
    size_t skip = name_length < line.length ? name_length : line.length;
    return {line.start + skip, line.length - skip};
}

// Where the four digits of an ATTRIBUTES line begin: behind the character
// that follows the keyword (whatever it is) and any blanks and tabs.
inline const char *bdf_attributes_digits(const char *line) {
    const char *p = line + sizeof "ATTRIBUTES" - 1;
    if (!ends_text(*p))
        ++p;
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

// Where the text of a line ends among the limit bytes at p: at its first NUL,
// carriage return or line feed (ends_text), or at limit. Most lines are a few
// bytes long: one block of sixteen bytes, compared with the three at once,
// holds the end of most.
inline size_t bdf_text_length(const char *p, size_t limit) {
    size_t at = 0;
#if defined(__SSE2__)
    const __m128i feeds = _mm_set1_epi8('\n'), returns = _mm_set1_epi8('\r');
    const __m128i nuls = _mm_setzero_si128();
    for (; at + 16 <= limit; at += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at));
        __m128i ends =
            _mm_or_si128(_mm_cmpeq_epi8(bytes, feeds),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, returns), _mm_cmpeq_epi8(bytes, nuls)));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(ends));
        if (mask != 0)
            return at + static_cast<size_t>(__builtin_ctz(mask));
    }
#endif
    while (at < limit && !ends_text(p[at]))
        ++at;
    return at;
}

// What the reader wanted where it refused the font. Most values name the line
// that was due, in the form the reader takes; the line found (or the end of
// input) was not one. The rest are reasons that no other line would have cured.
enum BdfExpected {
    BDF_STARTFONT,            // STARTFONT with the version 2.1 exactly
    BDF_FONT,                 // FONT and a name
    BDF_SIZE,                 // SIZE, a point size of 1 or more, two equal resolutions above 0
    BDF_FONTBOUNDINGBOX,      // FONTBOUNDINGBOX
    BDF_STARTPROPERTIES,      // STARTPROPERTIES and a count
    BDF_PROPERTY,             // a property (a name and a quoted or integer value) or ENDPROPERTIES
    BDF_ENDPROPERTIES,        // ENDPROPERTIES, the declared count being used up
    BDF_ASCENT_AND_DESCENT,   // FONT_ASCENT and FONT_DESCENT among the properties, at ENDPROPERTIES
    BDF_CHARS,                // CHARS and a count of 1 or more
    BDF_STARTCHAR,            // STARTCHAR and a name (fewer sections than CHARS declared)
    BDF_ENCODING,             // ENCODING and a number
    BDF_CODE,                 // codes of -1 or more on the ENCODING line
    BDF_SWIDTH,               // SWIDTH, two numbers, the second 0
    BDF_DWIDTH,               // DWIDTH, two numbers, the second 0
    BDF_BBX,                  // BBX, four numbers, the width and height not negative
    BDF_METRICS,              // metrics of the DWIDTH or BBX line within 16 bits
    BDF_ATTRIBUTES_OR_BITMAP, // ATTRIBUTES or BITMAP
    BDF_BITMAP,               // BITMAP, behind an ATTRIBUTES line
    BDF_BITMAP_ROW,           // a further bitmap row: any line does
    BDF_ENDCHAR,              // ENDCHAR (more or fewer rows than the box height, or none at all)
    BDF_ENDFONT,              // ENDFONT (more sections than CHARS declared, or another line)
    BDF_BITMAP_ALLOWANCE,     // the glyph bitmaps passed glyph_bitmap_allowance
    BDF_EXPECTED_COUNT
};

// The texts of a refusal, one table (bdf_grammar.cpp). What the reader wanted
// where it names a line ("a STARTFONT 2.1 line"), else null.
const char *bdf_expected_line(BdfExpected expected);
// Why the reader refused where no line would have cured it ("glyph metrics out
// of range"); null for the refusals that name a line. The bitmap allowance's
// reason leaves its bound to the caller, who has it from glyph_bitmap_allowance's
// constants.
const char *bdf_stop_reason(BdfExpected expected);
// The name of the rule a checker files the refusal under ("expected-startfont").
const char *bdf_stop_rule(BdfExpected expected);
// What a keyword line must hold, as the reader takes it ("a count of at least
// 1"), for a line whose values it refuses.
const char *bdf_value_rule(BdfKeyword keyword);

// What a line can be wrong in, where the forgiving walk goes on.
enum BdfFault {
    BDF_FAULT_BLANK_LINE,       // a blank line where the format has none
    BDF_FAULT_UNEXPECTED_LINE,  // a line that has no place here (keyword says which)
    BDF_FAULT_BAD_VALUE,        // a keyword line whose values the reader refuses
    BDF_FAULT_BAD_PROPERTY,     // a property line the reader refuses
    BDF_FAULT_MISSING_LINE,     // the keyword's line is missing before this line
    BDF_FAULT_MISSING_PROPERTY, // FONT_ASCENT (value 0) or FONT_DESCENT (1) missing
    BDF_FAULT_PROPERTY_COUNT,   // more property lines than STARTPROPERTIES declares
    BDF_FAULT_BITMAP_ROWS,      // a bitmap with another number of rows than its BBX
};

// The values of one glyph section as far as they have been read.
struct BdfGlyph {
    BdfText name;
    uint64_t line;     // STARTCHAR line
    const char *start; // where its first line begins in the block read
    bool has_code;
    int64_t code; // -1 for an unencoded section
    bool has_swidth, has_dwidth, has_bbx, has_bitmap;
    int64_t swidth[2], dwidth[2], bbx[4];
    uint64_t swidth_line, dwidth_line, bbx_line, bitmap_line;
    uint64_t rows;
};

// The header as far as it has been read.
struct BdfHeader {
    bool has_size;
    double point_size;
    int64_t resolution_x, resolution_y;
    bool has_bounding_box;
    int64_t bounding_box[4];
    uint64_t bounding_box_line;
    BdfText font_name;
    uint64_t font_line;
    bool has_chars;
    int64_t chars;
    bool has_chars_line;
    uint64_t chars_line; // the CHARS line, or where it was due when missing
    uint64_t sections;   // STARTCHAR lines
    uint64_t first_startchar_line;
    uint64_t last_line; // the last line walked: the file's last, or the ENDFONT line
    bool has_endfont;
    bool cut_in_glyph;     // the file ends inside a glyph section
    bool has_keyword_line; // a line begins with a keyword of the format
};

enum BdfEventKind {
    BDF_EVENT_FAULT,
    BDF_EVENT_PROPERTY,   // text: the whole line; name and value set
    BDF_EVENT_ATTRIBUTES, // text: the digits and what follows them
    // text: the row as the line holds it. The text reader leaves out the
    // rows of the common form, as many digit pairs as the box is wide bytes
    // and nothing else, in which no check finds anything.
    BDF_EVENT_ROW,
    BDF_EVENT_GLYPH_END, // the glyph's section is over (unencoded ones too)
    // The ENDFONT line, the last that is read. text: the bytes behind the
    // line's line feed, up to the end of the block; value: 1 when the line
    // has a line feed, 0 when the block ends on it or it was read in part.
    BDF_EVENT_FONT_END,
};

struct BdfEvent {
    BdfEventKind kind;
    uint64_t line;
    BdfFault fault;
    BdfKeyword keyword;       // of the fault, or of the line it concerns
    int64_t value;            // a fault's number (declared count, rows found)
    BdfText text;             // the line
    BdfText name, value_text; // a property's name and value (quotes kept)
    bool quoted;              // the value is a string
    bool hex_only;            // a row's text is hexadecimal digits and nothing else
    const BdfGlyph *glyph;    // the glyph being read, or null
};

typedef void (*BdfEventHandler)(const BdfEvent &event, const BdfHeader &header, void *context);
