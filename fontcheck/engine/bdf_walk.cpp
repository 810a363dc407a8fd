#include "fontcheck/engine/bdf_walk.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fontcheck/engine/check_output.h"
#include "textprobe/line_reader.h"

namespace {

BdfText skip_blanks(BdfText text) {
    while (text.length != 0 && is_blank(*text.start)) {
        ++text.start;
        --text.length;
    }
    return text;
}

bool is_blank_line(BdfText line) {
    for (size_t i = 0; i < line.length; ++i)
        if (!is_blank(line.start[i]))
            return false;
    return true;
}

// The first word of text (after any blanks), and what follows it.
BdfText first_word(BdfText text, BdfText *rest) {
    text = skip_blanks(text);
    size_t n = 0;
    while (n < text.length && !is_blank(text.start[n]))
        ++n;
    if (rest != nullptr)
        *rest = {text.start + n, text.length - n};
    return {text.start, n};
}

template <size_t N> bool text_equals(BdfText text, const char (&word)[N]) {
    return text.length == N - 1 && std::memcmp(text.start, word, N - 1) == 0;
}

template <size_t N> bool text_starts(BdfText text, const char (&word)[N]) {
    return text.length >= N - 1 && std::memcmp(text.start, word, N - 1) == 0;
}

bool is_integer_word(BdfText word) {
    if (word.length == 0)
        return false;
    char first = word.start[0];
    if (!(first == '-' || first == '+' || (first >= '0' && first <= '9')))
        return false;
    for (size_t i = 1; i < word.length; ++i)
        if (word.start[i] < '0' || word.start[i] > '9')
            return false;
    return true;
}

enum Phase {
    PHASE_HEADER,
    PHASE_PROPERTIES,
    PHASE_AFTER_PROPERTIES,
    PHASE_GLYPHS,
    PHASE_GLYPH_HEAD,
    PHASE_BITMAP,
    PHASE_UNENCODED,
    PHASE_DONE,
};

struct Walk {
    const char *text;
    size_t size;
    size_t next_at; // where the line after the current one begins
    BdfEventHandler handler;
    void *context;
    BdfHeader *header;
    Phase phase;
    int header_next; // the header line due next, in bdf_header_order
    // The first line that stood where a header or glyph line was due, since
    // the last one that came: a missing line is told there.
    uint64_t due_line;
    // The property section.
    bool has_startproperties;
    int64_t declared;
    uint64_t startproperties_line;
    int64_t property_lines;
    bool has_ascent, has_descent;
    // The glyph section being read.
    BdfGlyph glyph;
    int glyph_next;         // the glyph line due next, in bdf_glyph_order
    uint64_t missing_at[8]; // where a glyph line was due but missing, in bdf_glyph_order
    uint64_t endchar_missing_at;
    bool endchar_missing_after; // the file ended inside the glyph
    uint64_t end_line;          // the ENDCHAR line, or where the bitmap ended
    bool one_glyph;             // the walk ends with the first glyph section
    bool ended;                 // nothing more is walked
};

BdfEvent new_event(BdfEventKind kind, uint64_t line, const Walk &walk) {
    BdfEvent event{};
    event.kind = kind;
    event.line = line;
    event.glyph =
        walk.phase >= PHASE_GLYPH_HEAD && walk.phase <= PHASE_UNENCODED ? &walk.glyph : nullptr;
    return event;
}

void emit(Walk *walk, const BdfEvent &event) {
    walk->handler(event, *walk->header, walk->context);
}

void fault(Walk *walk, uint64_t line, BdfFault kind, BdfKeyword keyword, BdfText text,
           int64_t value = 0) {
    BdfEvent event = new_event(BDF_EVENT_FAULT, line, *walk);
    event.fault = kind;
    event.keyword = keyword;
    event.text = text;
    event.value = value;
    emit(walk, event);
}

// The point size of a SIZE line as the reader's %f takes it.
int read_point_size(BdfText text, double *value, BdfText *rest) {
    char copy[64];
    BdfText word = first_word(text, rest);
    size_t n = word.length < sizeof copy - 1 ? word.length : sizeof copy - 1;
    std::memcpy(copy, word.start, n);
    copy[n] = '\0';
    char *end = nullptr;
    *value = std::strtod(copy, &end);
    if (end == copy)
        return 0;
    // %f stops where the number does; the rest of the word goes on.
    size_t used = static_cast<size_t>(end - copy);
    *rest = {word.start + used, text.length - static_cast<size_t>(word.start + used - text.start)};
    return 1;
}

void read_header_line(Walk *walk, BdfKeyword keyword, BdfText line, BdfText rest, uint64_t number) {
    BdfHeader *h = walk->header;
    int64_t values[4];
    bool bad = false;
    switch (keyword) {
    case BDF_KW_STARTFONT:
        bad = !text_equals(first_word(rest, nullptr), "2.1");
        break;
    case BDF_KW_FONT:
        h->font_name = skip_blanks(rest);
        h->font_line = number;
        bad = h->font_name.length == 0;
        break;
    case BDF_KW_SIZE: {
        double point_size = 0;
        BdfText after;
        int got = read_point_size(rest, &point_size, &after);
        got = got == 1 ? 1 + bdf_read_numbers(after, values, 2) : 0;
        bad = got < 3 || !bdf_size_fits(point_size, values[0], values[1]);
        if (got == 3 && point_size > 0 && values[0] > 0) {
            h->has_size = true;
            h->point_size = point_size;
            h->resolution_x = values[0];
            h->resolution_y = values[1];
        }
        break;
    }
    case BDF_KW_FONTBOUNDINGBOX:
        if (bdf_read_numbers(rest, values, 4) == 4) {
            h->has_bounding_box = true;
            std::memcpy(h->bounding_box, values, sizeof values);
        }
        h->bounding_box_line = number;
        break;
    case BDF_KW_STARTPROPERTIES:
        walk->has_startproperties = true;
        walk->startproperties_line = number;
        bad = bdf_read_numbers(rest, &walk->declared, 1) != 1 || !bdf_count_fits(walk->declared);
        break;
    default:
        break;
    }
    if (bad)
        fault(walk, number, BDF_FAULT_BAD_VALUE, keyword, line);
}

bool looks_like_property(BdfText line) {
    BdfText rest;
    BdfText name = first_word(line, &rest);
    return name.start == line.start && name.length != 0 && bdf_is_word_char(name.start[0]) &&
           first_word(rest, nullptr).length != 0;
}

void handle_line(Walk *walk, BdfText line, uint64_t number);

// The line at offset at, as the reader sees it: up to a carriage return or
// NUL; a line that begins with NUL, and a comment line, are skipped. Returns
// where the next line begins.
size_t read_line_at(const char *text, size_t size, size_t at, BdfText *line, bool *skipped) {
    size_t length = bdf_text_length(text + at, size - at);
    size_t end = at + length;
    if (end < size && text[end] != '\n') {
        const char *feed = find_line_feed(text + end, size - end);
        end = feed != nullptr ? static_cast<size_t>(feed - text) : size;
    }
    *line = {text + at, length};
    *skipped = (at < end && text[at] == '\0') || text_starts(*line, "COMMENT");
    return end + 1;
}

// Whether the next line the reader sees begins with ENDCHAR.
bool endchar_follows(const Walk *walk) {
    for (size_t at = walk->next_at; at < walk->size;) {
        BdfText line;
        bool skipped = false;
        at = read_line_at(walk->text, walk->size, at, &line, &skipped);
        if (!skipped)
            return text_starts(line, "ENDCHAR");
    }
    return false;
}

// Where a missing line is told: the first line that stood in its place.
uint64_t due(const Walk *walk, uint64_t number) {
    return walk->due_line != 0 ? walk->due_line : number;
}

void unexpected(Walk *walk, uint64_t number, BdfKeyword keyword, BdfText line) {
    if (walk->due_line == 0)
        walk->due_line = number;
    fault(walk, number, BDF_FAULT_UNEXPECTED_LINE, keyword, line);
}

// Marks the lines of order from the one due (*next) up to (not including)
// upto as missing before this line, where the first line stood in their
// place; the line that may be left out is not missing. Header lines are told
// at once; a glyph's, kept in missing_at, when its section ends.
void lines_missing(Walk *walk, const BdfOrder &order, int *next, int upto, uint64_t number,
                   BdfText line, uint64_t *missing_at) {
    for (int i = *next; i < upto; ++i) {
        if (i == order.optional)
            continue;
        if (missing_at != nullptr)
            missing_at[i] = due(walk, number);
        else
            fault(walk, due(walk, number), BDF_FAULT_MISSING_LINE, order.lines[i], line);
    }
    if (upto > *next)
        *next = upto;
    walk->due_line = 0;
}

// Takes the line of order at index: those due before it are missing; a line
// that comes again, or after a later one, is out of place (false).
bool take_in_order(Walk *walk, const BdfOrder &order, int *next, int index, uint64_t number,
                   BdfText line, uint64_t *missing_at) {
    if (index < *next) {
        unexpected(walk, number, order.lines[index], line);
        return false;
    }
    lines_missing(walk, order, next, index, number, line, missing_at);
    *next = index + 1;
    return true;
}

void header_line(Walk *walk, BdfKeyword keyword, BdfText line, BdfText rest, uint64_t number) {
    int index = bdf_order_index(bdf_header_order, keyword);
    if (index >= 0) {
        if (!take_in_order(walk, bdf_header_order, &walk->header_next, index, number, line,
                           nullptr))
            return;
        read_header_line(walk, keyword, line, rest, number);
        if (keyword == BDF_KW_STARTPROPERTIES)
            walk->phase = PHASE_PROPERTIES;
        return;
    }
    bool section = keyword == BDF_KW_ENDPROPERTIES || keyword == BDF_KW_CHARS ||
                   keyword == BDF_KW_STARTCHAR || keyword == BDF_KW_ENDFONT;
    // Property lines begin the section only where it is due: before that, a
    // line of a name and values is more likely a header line misspelt.
    bool property = keyword == BDF_KW_TEXT && walk->header_next == bdf_header_order.count - 1 &&
                    looks_like_property(line);
    if (section || property) {
        // The property section begins here without its STARTPROPERTIES line.
        lines_missing(walk, bdf_header_order, &walk->header_next, bdf_header_order.count, number,
                      line, nullptr);
        walk->phase = PHASE_PROPERTIES;
        handle_line(walk, line, number);
        return;
    }
    unexpected(walk, number, keyword, line);
}

void end_properties(Walk *walk, uint64_t number, BdfText line) {
    if (!walk->has_ascent)
        fault(walk, number, BDF_FAULT_MISSING_PROPERTY, BDF_KW_ENDPROPERTIES, line, 0);
    if (!walk->has_descent)
        fault(walk, number, BDF_FAULT_MISSING_PROPERTY, BDF_KW_ENDPROPERTIES, line, 1);
    if (walk->has_startproperties && walk->declared >= 1 && walk->property_lines > walk->declared)
        fault(walk, walk->startproperties_line, BDF_FAULT_PROPERTY_COUNT, BDF_KW_STARTPROPERTIES,
              line, walk->property_lines);
    walk->phase = PHASE_AFTER_PROPERTIES;
}

void property_line(Walk *walk, BdfText line, uint64_t number) {
    ++walk->property_lines;
    BdfText rest, after_value;
    BdfText name = first_word(line, &rest);
    BdfText value = first_word(rest, &after_value);
    bool third = first_word(after_value, nullptr).length != 0;
    bool quoted = value.length != 0 && value.start[0] == '"';
    // A required property on a bad line is told as that line, not as missing.
    if (text_equals(name, "FONT_ASCENT"))
        walk->has_ascent = true;
    if (text_equals(name, "FONT_DESCENT"))
        walk->has_descent = true;
    if (value.length == 0 || (!quoted && (third || !is_integer_word(value)))) {
        fault(walk, number, BDF_FAULT_BAD_PROPERTY, BDF_KW_TEXT, line, value.length == 0);
        return;
    }
    BdfEvent event = new_event(BDF_EVENT_PROPERTY, number, *walk);
    event.text = line;
    event.name = name;
    // The value as the reader keeps it: the line behind as many characters as
    // the name has, the blanks and quotes included.
    event.value_text = quoted ? bdf_string_value(line, name.length) : value;
    event.quoted = quoted;
    emit(walk, event);
}

void start_glyph(Walk *walk, BdfText line, BdfText rest, uint64_t number, bool has_startchar) {
    BdfHeader *h = walk->header;
    if (h->sections++ == 0)
        h->first_startchar_line = number;
    walk->glyph = BdfGlyph{};
    walk->glyph.line = number;
    walk->glyph.start = line.start;
    walk->glyph_next = 0;
    std::memset(walk->missing_at, 0, sizeof walk->missing_at);
    walk->endchar_missing_at = 0;
    walk->endchar_missing_after = false;
    walk->end_line = 0;
    walk->due_line = 0;
    walk->phase = PHASE_GLYPH_HEAD;
    if (has_startchar)
        walk->glyph.name = first_word(rest, nullptr);
}

// Marks the glyph lines from the one due up to (not including) index as
// missing before this line.
void glyph_lines_missing(Walk *walk, int index, uint64_t number) {
    lines_missing(walk, bdf_glyph_order, &walk->glyph_next, index, number, BdfText{nullptr, 0},
                  walk->missing_at);
}

void end_glyph(Walk *walk, BdfText line) {
    BdfGlyph &g = walk->glyph;
    for (int i = 0; i < bdf_glyph_order.count; ++i)
        if (walk->missing_at[i] != 0)
            fault(walk, walk->missing_at[i], BDF_FAULT_MISSING_LINE, bdf_glyph_order.lines[i],
                  line);
    if (walk->endchar_missing_at != 0)
        fault(walk, walk->endchar_missing_at, BDF_FAULT_MISSING_LINE, BDF_KW_ENDCHAR, line,
              walk->endchar_missing_after);
    if (walk->phase == PHASE_BITMAP && g.has_bbx && !walk->endchar_missing_after &&
        static_cast<int64_t>(g.rows) != g.bbx[1])
        fault(walk, walk->end_line, BDF_FAULT_BITMAP_ROWS, BDF_KW_BITMAP, line, g.rows);
    emit(walk, new_event(BDF_EVENT_GLYPH_END, walk->end_line, *walk));
    walk->phase = PHASE_GLYPHS;
    walk->due_line = 0;
    walk->ended = walk->one_glyph;
}

void read_glyph_line(Walk *walk, BdfKeyword keyword, BdfText line, BdfText rest, uint64_t number) {
    BdfGlyph &g = walk->glyph;
    int64_t values[4] = {0, 0, 0, 0};
    bool bad = false;
    int got = 0;
    switch (keyword) {
    case BDF_KW_ENCODING:
        got = bdf_read_numbers(rest, values, 2);
        bad = !bdf_codes_fit(got, values);
        g.has_code = !bad;
        g.code = bdf_code_of(got, values);
        break;
    case BDF_KW_SWIDTH:
    case BDF_KW_DWIDTH:
        got = bdf_read_numbers(rest, values, 2);
        bad = !bdf_width_fits(got, values) ||
              (keyword == BDF_KW_DWIDTH && !bdf_fits_16_bits(values[0]));
        if (keyword == BDF_KW_SWIDTH) {
            g.has_swidth = got == 2;
            std::memcpy(g.swidth, values, sizeof g.swidth);
            g.swidth_line = number;
        } else {
            g.has_dwidth = got == 2;
            std::memcpy(g.dwidth, values, sizeof g.dwidth);
            g.dwidth_line = number;
        }
        break;
    case BDF_KW_BBX: {
        got = bdf_read_numbers(rest, values, 4);
        BdfBoxMetrics metrics;
        bad = !bdf_box_fits(got, values) || !bdf_box_metrics(values, &metrics);
        g.has_bbx = !bad;
        std::memcpy(g.bbx, values, sizeof g.bbx);
        g.bbx_line = number;
        break;
    }
    case BDF_KW_ATTRIBUTES: {
        BdfEvent event = new_event(BDF_EVENT_ATTRIBUTES, number, *walk);
        event.text = skip_blanks(rest);
        emit(walk, event);
        break;
    }
    case BDF_KW_BITMAP:
        g.has_bitmap = true;
        g.bitmap_line = number;
        walk->phase = PHASE_BITMAP;
        break;
    default:
        break;
    }
    if (bad)
        fault(walk, number, BDF_FAULT_BAD_VALUE, keyword, line);
    if (keyword == BDF_KW_ENCODING && g.has_code && g.code == -1)
        walk->phase = PHASE_UNENCODED; // the reader passes over the rest up to ENDCHAR
}

bool looks_like_row(BdfText line) {
    for (size_t i = 0; i < line.length; ++i)
        if (!is_hex_digit(line.start[i]))
            return false;
    return line.length != 0;
}

void glyph_head_line(Walk *walk, BdfKeyword keyword, BdfText line, BdfText rest, uint64_t number) {
    int index = bdf_order_index(bdf_glyph_order, keyword);
    if (index >= 0) {
        if (take_in_order(walk, bdf_glyph_order, &walk->glyph_next, index, number, line,
                          walk->missing_at))
            read_glyph_line(walk, keyword, line, rest, number);
        return;
    }
    if (keyword == BDF_KW_STARTCHAR || keyword == BDF_KW_ENDFONT || keyword == BDF_KW_ENDCHAR) {
        glyph_lines_missing(walk, bdf_glyph_order.count, number);
        walk->end_line = number;
        if (keyword != BDF_KW_ENDCHAR)
            walk->endchar_missing_at = number;
        end_glyph(walk, line);
        if (keyword != BDF_KW_ENDCHAR)
            handle_line(walk, line, number);
        return;
    }
    if (keyword == BDF_KW_TEXT && looks_like_row(line)) {
        glyph_lines_missing(walk, bdf_glyph_order.count, number);
        walk->phase = PHASE_BITMAP;
        handle_line(walk, line, number);
        return;
    }
    unexpected(walk, number, keyword, line);
}

void bitmap_line(Walk *walk, BdfKeyword keyword, BdfText line, uint64_t number) {
    // The reader takes any line as a row while rows are due: an ENDCHAR line
    // that another ENDCHAR follows is one, as the reader read it.
    const BdfGlyph &glyph = walk->glyph;
    bool row_due = glyph.has_bbx && static_cast<int64_t>(glyph.rows) < glyph.bbx[1];
    if (keyword == BDF_KW_ENDCHAR && row_due && endchar_follows(walk))
        keyword = BDF_KW_TEXT;
    if (keyword == BDF_KW_ENDCHAR || keyword == BDF_KW_STARTCHAR || keyword == BDF_KW_ENDFONT) {
        walk->end_line = number;
        if (keyword != BDF_KW_ENDCHAR)
            walk->endchar_missing_at = due(walk, number);
        end_glyph(walk, line);
        if (keyword != BDF_KW_ENDCHAR)
            handle_line(walk, line, number);
        return;
    }
    ++walk->glyph.rows;
    const BdfGlyph &g = walk->glyph;
    if (g.has_bbx && static_cast<int64_t>(g.rows) > g.bbx[1] && walk->due_line == 0)
        walk->due_line = number; // the ENDCHAR line was due here
    BdfEvent event = new_event(BDF_EVENT_ROW, number, *walk);
    event.text = line;
    emit(walk, event);
}

// The ENDFONT line ends the walk, as it ends the reader's reading: what
// follows it is handed on as one piece, however long, and never walked.
void end_font(Walk *walk, uint64_t number) {
    BdfEvent event = new_event(BDF_EVENT_FONT_END, number, *walk);
    size_t behind = walk->next_at <= walk->size ? walk->next_at : walk->size;
    event.text = {walk->text + behind, walk->size - behind};
    event.value = behind > 0 && walk->next_at <= walk->size && walk->text[behind - 1] == '\n';
    emit(walk, event);
    walk->ended = true;
}

void glyphs_line(Walk *walk, BdfKeyword keyword, BdfText line, BdfText rest, uint64_t number) {
    switch (keyword) {
    case BDF_KW_STARTCHAR:
        start_glyph(walk, line, rest, number, true);
        if (walk->glyph.name.length == 0)
            fault(walk, number, BDF_FAULT_BAD_VALUE, keyword, line);
        return;
    case BDF_KW_ENDFONT:
        walk->header->has_endfont = true;
        walk->phase = PHASE_DONE;
        end_font(walk, number);
        return;
    case BDF_KW_ENCODING:
    case BDF_KW_SWIDTH:
    case BDF_KW_DWIDTH:
    case BDF_KW_BBX:
    case BDF_KW_ATTRIBUTES:
    case BDF_KW_BITMAP:
        // A glyph section without its STARTCHAR line.
        fault(walk, due(walk, number), BDF_FAULT_MISSING_LINE, BDF_KW_STARTCHAR, line);
        start_glyph(walk, line, rest, number, false);
        handle_line(walk, line, number);
        return;
    default:
        unexpected(walk, number, keyword, line);
        return;
    }
}

void handle_line(Walk *walk, BdfText line, uint64_t number) {
    bool blank = is_blank_line(line);
    if (blank) {
        switch (walk->phase) {
        case PHASE_PROPERTIES:
            ++walk->property_lines; // the reader counts it against the declared count
            return;
        case PHASE_BITMAP:
            break; // a row, as the reader takes it
        case PHASE_UNENCODED:
        case PHASE_DONE:
            return;
        default:
            if (walk->due_line == 0)
                walk->due_line = number; // it stands where a line was due
            fault(walk, number, BDF_FAULT_BLANK_LINE, BDF_KW_TEXT, line);
            return;
        }
    }
    BdfText rest = {line.start + line.length, 0};
    BdfKeyword keyword = blank ? BDF_KW_TEXT : bdf_classify(line, walk->text + walk->size, &rest);
    if (keyword != BDF_KW_TEXT && keyword != BDF_KW_OTHER)
        walk->header->has_keyword_line = true;
    switch (walk->phase) {
    case PHASE_HEADER:
        header_line(walk, keyword, line, rest, number);
        return;
    case PHASE_PROPERTIES:
        if (keyword == BDF_KW_ENDPROPERTIES) {
            end_properties(walk, number, line);
        } else if (keyword == BDF_KW_CHARS || keyword == BDF_KW_STARTCHAR ||
                   keyword == BDF_KW_ENDFONT) {
            fault(walk, number, BDF_FAULT_MISSING_LINE, BDF_KW_ENDPROPERTIES, line);
            end_properties(walk, number, line);
            handle_line(walk, line, number);
        } else {
            property_line(walk, line, number);
        }
        return;
    case PHASE_AFTER_PROPERTIES:
        if (keyword == BDF_KW_CHARS) {
            BdfHeader *h = walk->header;
            h->has_chars = bdf_read_numbers(rest, &h->chars, 1) == 1;
            h->chars_line = number;
            h->has_chars_line = true;
            if (!h->has_chars || !bdf_count_fits(h->chars))
                fault(walk, number, BDF_FAULT_BAD_VALUE, keyword, line);
            walk->phase = PHASE_GLYPHS;
        } else if (keyword >= BDF_KW_STARTCHAR && keyword <= BDF_KW_ENDFONT) {
            walk->header->chars_line = number; // where the CHARS line was due
            walk->phase = PHASE_GLYPHS;
            handle_line(walk, line, number);
        } else {
            fault(walk, number, BDF_FAULT_UNEXPECTED_LINE, keyword, line);
        }
        return;
    case PHASE_GLYPHS:
        glyphs_line(walk, keyword, line, rest, number);
        return;
    case PHASE_GLYPH_HEAD:
        glyph_head_line(walk, keyword, line, rest, number);
        return;
    case PHASE_BITMAP:
        bitmap_line(walk, keyword, line, number);
        return;
    case PHASE_UNENCODED:
        if (text_starts(line, "ENDCHAR")) {
            walk->end_line = number;
            end_glyph(walk, line);
        } else if (keyword == BDF_KW_STARTCHAR || keyword == BDF_KW_ENDFONT) {
            walk->end_line = number;
            walk->endchar_missing_at = number;
            end_glyph(walk, line);
            handle_line(walk, line, number);
        }
        return;
    case PHASE_DONE:
        return;
    }
}

// What is missing when the file ends in the middle of the font.
void end_of_file(Walk *walk, uint64_t last) {
    BdfText none = {nullptr, 0};
    switch (walk->phase) {
    case PHASE_HEADER:
        for (int i = walk->header_next; i < bdf_header_order.count; ++i)
            fault(walk, last, BDF_FAULT_MISSING_LINE, bdf_header_order.lines[i], none, 1);
        break;
    case PHASE_PROPERTIES:
        fault(walk, last, BDF_FAULT_MISSING_LINE, BDF_KW_ENDPROPERTIES, none, 1);
        end_properties(walk, last, none);
        break;
    case PHASE_GLYPH_HEAD:
    case PHASE_BITMAP:
    case PHASE_UNENCODED:
        walk->end_line = last;
        walk->endchar_missing_at = last;
        walk->endchar_missing_after = true;
        walk->header->cut_in_glyph = true;
        end_glyph(walk, none);
        break;
    default:
        break;
    }
    if (walk->phase == PHASE_AFTER_PROPERTIES)
        walk->header->chars_line = last;
    if (walk->phase != PHASE_DONE)
        fault(walk, last, BDF_FAULT_MISSING_LINE, BDF_KW_ENDFONT, none, 1);
}

bool rounded(double value, long *out) {
    if (!(value > -1e9 && value < 1e9))
        return false;
    *out = std::lround(value);
    return true;
}

} // namespace

BdfQuoted bdf_quoted(BdfText text) {
    BdfQuoted q;
    quote_text(text.start, text.length, false, bdf_shown_bytes, q.text);
    return q;
}

void bdf_describe_glyph(const BdfGlyph *glyph, char *out, size_t size) {
    if (glyph == nullptr)
        std::snprintf(out, size, "a glyph");
    else if (glyph->name.length == 0)
        std::snprintf(out, size, "the glyph section at line %" PRIu64, glyph->line);
    else
        std::snprintf(out, size, "glyph %s (line %" PRIu64 ")", bdf_quoted(glyph->name).text,
                      glyph->line);
}

bool bdf_swidth_of(const BdfHeader &h, int64_t dwidth, long *swidth) {
    return h.has_size && rounded(static_cast<double>(dwidth) * 72000.0 /
                                     (h.point_size * static_cast<double>(h.resolution_x)),
                                 swidth);
}

bool bdf_dwidth_of(const BdfHeader &h, int64_t swidth, long *dwidth) {
    return h.has_size && rounded(static_cast<double>(swidth) * h.point_size *
                                     static_cast<double>(h.resolution_x) / 72000.0,
                                 dwidth);
}

namespace {

// Takes the lines from offset at on as rows while they are the common kind,
// nothing but hexadecimal digits up to their line feed: in the bitmap, the
// walk would take each as a row anyway, and such a line is neither blank, nor
// skipped, nor a keyword line (each keyword holds a letter beyond F). number
// is the line before the first; it ends as the last row's. Where the first
// line of another kind begins.
size_t take_plain_rows(Walk *walk, size_t at, uint64_t *number) {
    BdfEvent event = new_event(BDF_EVENT_ROW, 0, *walk);
    event.hex_only = true;
    BdfGlyph &g = walk->glyph;
    while (at < walk->size) {
        const char *row = walk->text + at;
        size_t length = hex_digits_at(row, walk->size - at);
        if (length == 0 || at + length >= walk->size || row[length] != '\n')
            break;
        ++*number; // 64 bits: no file has that many lines
        at += length + 1;
        walk->next_at = at;
        ++g.rows;
        if (g.has_bbx && static_cast<int64_t>(g.rows) > g.bbx[1] && walk->due_line == 0)
            walk->due_line = *number; // the ENDCHAR line was due here
        event.line = *number;
        event.text = {row, length};
        emit(walk, event);
    }
    return at;
}

// Walks the lines from offset at on; the last line of the file is the last
// one counted.
void walk_lines(Walk *walk, size_t at) {
    uint64_t number = 0;
    while (at < walk->size && !walk->ended) {
        if (walk->phase == PHASE_BITMAP) {
            at = take_plain_rows(walk, at, &number);
            if (at >= walk->size)
                break;
        }
        BdfText line;
        bool skipped = false;
        at = read_line_at(walk->text, walk->size, at, &line, &skipped);
        walk->next_at = at;
        ++number;
        if (!skipped)
            handle_line(walk, line, number);
    }
    walk->header->last_line = number;
    if (!walk->ended)
        end_of_file(walk, number);
}

Walk new_walk(const unsigned char *data, size_t size, BdfEventHandler handler, void *context,
              BdfHeader *header) {
    *header = BdfHeader{};
    Walk walk{};
    walk.handler = handler;
    walk.context = context;
    walk.header = header;
    walk.text = reinterpret_cast<const char *>(data);
    walk.size = size;
    return walk;
}

} // namespace

void bdf_walk(const unsigned char *data, size_t size, BdfEventHandler handler, void *context,
              BdfHeader *header) {
    Walk walk = new_walk(data, size, handler, context, header);
    walk_lines(&walk, 0);
}

void bdf_walk_glyph(const unsigned char *data, size_t size, const char *glyph_start,
                    BdfEventHandler handler, void *context) {
    BdfHeader header;
    Walk walk = new_walk(data, size, handler, context, &header);
    walk.phase = PHASE_GLYPHS;
    walk.one_glyph = true;
    walk_lines(&walk, static_cast<size_t>(glyph_start - walk.text));
}
