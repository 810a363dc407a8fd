// A forgiving walk over the lines of a BDF text, for the checks that go on
// where the reader stops: every line is classed by its keyword, a line out of
// place is told and passed over, and the walk picks up again at the next line
// that can stand there (a header keyword, a property, STARTCHAR, ENDFONT...).
#pragma once

#include <cstddef>
#include <cstdint>

// A piece of the text, pointing into the block walked.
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

// The keyword as the file writes it.
const char *bdf_keyword_text(BdfKeyword keyword);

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

// The values of one glyph section as far as the walk has seen them.
struct BdfGlyph {
    BdfText name;
    uint64_t line;     // STARTCHAR line
    const char *start; // where its first line begins in the block walked
    bool has_code;
    int64_t code; // -1 for an unencoded section
    bool has_swidth, has_dwidth, has_bbx, has_bitmap;
    int64_t swidth[2], dwidth[2], bbx[4];
    uint64_t swidth_line, dwidth_line, bbx_line, bitmap_line;
    uint64_t rows;
};

// The header as far as the walk has seen it.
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
    uint64_t last_line; // the last line of the file
    bool has_endfont;
    bool cut_in_glyph; // the file ends inside a glyph section
};

enum BdfEventKind {
    BDF_EVENT_FAULT,
    BDF_EVENT_PROPERTY,   // text: the whole line; name and value set
    BDF_EVENT_ATTRIBUTES, // text: what follows the keyword
    BDF_EVENT_ROW,        // text: the row as the line holds it
    BDF_EVENT_GLYPH_END,  // the glyph's section is over (unencoded ones too)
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

// Walks the size bytes at data, lines counted as an editor counts them,
// calling handler for every event. The header is complete once the walk
// returns it.
void bdf_walk(const unsigned char *data, size_t size, BdfEventHandler handler, void *context,
              BdfHeader *header);

// Walks the one glyph section whose first line begins at glyph_start, a
// BdfGlyph's start in the same block, as bdf_walk walks it there: the events
// from its first line up to its BDF_EVENT_GLYPH_END, and perhaps some of the
// line that ends it; then it returns. Lines are counted from glyph_start. What
// a section holds follows from its own lines alone, so its rows and values
// come out as in the walk of the whole text.
void bdf_walk_glyph(const unsigned char *data, size_t size, const char *glyph_start,
                    BdfEventHandler handler, void *context);

// Whether any line of the text (as bdf_walk sees it) begins with a keyword of
// the format: text without one is no BDF font gone wrong.
bool bdf_has_keyword_line(const unsigned char *data, size_t size);

// A piece of the text made fit for a message: cut at bdf_shown_bytes bytes
// ("..." marks the cut), control characters and quotes escaped.
const size_t bdf_shown_bytes = 40;
struct BdfQuoted {
    char text[4 * bdf_shown_bytes + 4];
};
BdfQuoted bdf_quoted(BdfText text);

// "glyph NAME (line N)", or "the glyph section at line N" for one without a
// name, in a buffer of bdf_glyph_text bytes.
const size_t bdf_glyph_text = 4 * bdf_shown_bytes + 40;
void bdf_describe_glyph(const BdfGlyph *glyph, char *out, size_t size);

// The SWIDTH that a DWIDTH gives at the font's point size and horizontal
// resolution (DWIDTH * 72000 / (point size * resolution), rounded), and the
// DWIDTH that an SWIDTH gives; false without a SIZE line or when the result
// is beyond any width.
bool bdf_swidth_of(const BdfHeader &header, int64_t dwidth, long *swidth);
bool bdf_dwidth_of(const BdfHeader &header, int64_t swidth, long *dwidth);

// Numbers as the reader's patterns read them: white space, an optional sign
// and decimal digits, at most count of them; how many were read. Values past
// the signed 32-bit range are kept as read, up to 18 digits.
int bdf_read_numbers(BdfText text, int64_t *values, int count);
