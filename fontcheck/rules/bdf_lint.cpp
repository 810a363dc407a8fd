// The lint of a BDF text from the events of one pass over it.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "fontcheck/rules/bdf_lint.h"

#include "fontcheck/engine/bdf_walk.h"
#include "fontcheck/engine/check_output.h"
#include "fontcheck/engine/findings.h"
#include "fontcheck/rules/analysis.h"
#include "fontcheck/rules/xlfd_lint.h"
#include "fontmodel/memory.h"
#include "fontmodel/name_hash.h"
#include "textprobe/line_reader.h"

namespace {

BdfText trim_end(BdfText text) {
    while (text.length != 0 &&
           (text.start[text.length - 1] == ' ' || text.start[text.length - 1] == '\t'))
        --text.length;
    return text;
}

NameEntry *name_slot(NameEntry *entries, size_t capacity, BdfText name) {
    size_t i = name_bucket(name_hash(name.start, name.length), capacity);
    while (entries[i].start != nullptr &&
           !(entries[i].length == name.length &&
             std::memcmp(entries[i].start, name.start, name.length) == 0))
        i = name_next_bucket(i, capacity);
    return &entries[i];
}

bool names_grow(NameSet *set) {
    size_t capacity = set->capacity == 0 ? 1024 : 2 * set->capacity;
    // Cleared by writing: memory fresh from the system that is read before it
    // is written costs two page faults a page, one to read and one to write.
    // Outside the budget, as the reader's own bookkeeping is: the lint runs
    // alongside the reader, which must meet the budget where textprobe meets
    // it. The table holds at most two entries for each glyph section.
    NameEntry *entries =
        static_cast<NameEntry *>(mem_alloc_outside_budget(capacity * sizeof(NameEntry)));
    if (entries == nullptr)
        return false;
    std::memset(static_cast<void *>(entries), 0, capacity * sizeof(NameEntry));
    for (size_t i = 0; i < set->capacity; ++i)
        if (set->entries[i].start != nullptr) {
            BdfText name = {set->entries[i].start, set->entries[i].length};
            *name_slot(entries, capacity, name) = set->entries[i];
        }
    mem_free(set->entries);
    set->entries = entries;
    set->capacity = capacity;
    return true;
}

// The earlier glyph of that name, or null after adding this one, which
// begins at offset in the text.
NameEntry *name_seen(NameSet *set, BdfText name, uint64_t line, uint64_t offset) {
    if (name.length == 0 || name.length > INT32_MAX)
        return nullptr;
    if (set->failed)
        return nullptr;
    if (2 * (set->used + 1) > set->capacity && !names_grow(set)) {
        set->failed = true;
        return nullptr;
    }
    NameEntry *slot = name_slot(set->entries, set->capacity, name);
    if (slot->start != nullptr)
        return slot;
    *slot = {name.start, static_cast<uint32_t>(name.length), 0, line, offset};
    ++set->used;
    return nullptr;
}

// What a glyph holds, hashed: its rows as the text gives them (blanks at
// their ends left out), its DWIDTH and its BBX.
struct GlyphContent {
    uint64_t hash;
    bool ended;
};

void hash_glyph_event(const BdfEvent &e, const BdfHeader &, void *context) {
    GlyphContent *content = static_cast<GlyphContent *>(context);
    if (content->ended)
        return;
    if (e.kind == BDF_EVENT_ROW) {
        BdfText row = trim_end(e.text);
        content->hash = fnv1a(content->hash, row.start, row.length);
        content->hash = fnv1a(content->hash, "\n", 1);
    } else if (e.kind == BDF_EVENT_GLYPH_END) {
        content->hash = fnv1a(content->hash, e.glyph->dwidth, sizeof e.glyph->dwidth);
        content->hash = fnv1a(content->hash, e.glyph->bbx, sizeof e.glyph->bbx);
        content->ended = true;
    }
}

uint64_t glyph_content(const unsigned char *data, size_t size, const char *glyph_start) {
    GlyphContent content = {name_hash_basis(), false};
    bdf_walk_glyph(data, size, glyph_start, hash_glyph_event, &content);
    return content.hash;
}

uint64_t entry_content(const unsigned char *data, size_t size, NameEntry *entry) {
    if (!entry->hashed) {
        const char *start = reinterpret_cast<const char *>(data) + entry->content;
        entry->content = glyph_content(data, size, start);
        entry->hashed = 1;
    }
    return entry->content;
}

// The text of a string value: behind its opening quote, up to its closing
// one, doubled quotes counted as one character. False when it is not closed.
bool string_body(BdfText value, BdfText *body) {
    value = trim_end(value);
    size_t i = 1;
    for (; i < value.length; ++i) {
        if (value.start[i] != '"')
            continue;
        if (i + 1 < value.length && value.start[i + 1] == '"') {
            ++i;
            continue;
        }
        break;
    }
    *body = {value.start + 1, i > 1 ? i - 1 : 0};
    if (i > value.length)
        body->length = 0;
    return i < value.length;
}

bool spacing_is_fixed(const Property &spacing, char *kind) {
    if (!spacing.present || !spacing.quoted)
        return false;
    BdfText body;
    if (!string_body(spacing.value, &body) || body.length != 1)
        return false;
    char c = body.start[0];
    *kind = c;
    return c == 'M' || c == 'm' || c == 'C' || c == 'c';
}

// The standard properties whose values are integers.
const char *const integer_properties[] = {
    "PIXEL_SIZE",          "POINT_SIZE",          "RESOLUTION_X",
    "RESOLUTION_Y",        "AVERAGE_WIDTH",       "MIN_SPACE",
    "NORM_SPACE",          "MAX_SPACE",           "END_SPACE",
    "AVG_CAPITAL_WIDTH",   "AVG_LOWERCASE_WIDTH", "QUAD_WIDTH",
    "FIGURE_WIDTH",        "SUPERSCRIPT_X",       "SUPERSCRIPT_Y",
    "SUBSCRIPT_X",         "SUBSCRIPT_Y",         "SUPERSCRIPT_SIZE",
    "SUBSCRIPT_SIZE",      "SMALL_CAP_SIZE",      "UNDERLINE_POSITION",
    "UNDERLINE_THICKNESS", "STRIKEOUT_ASCENT",    "STRIKEOUT_DESCENT",
    "ITALIC_ANGLE",        "CAP_HEIGHT",          "X_HEIGHT",
    "RELATIVE_SETWIDTH",   "RELATIVE_WEIGHT",     "WEIGHT",
    "RESOLUTION",          "DEFAULT_CHAR",        "FONT_ASCENT",
    "FONT_DESCENT",
};

bool names_one_of(BdfText name, const char *const *names, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (name.length == std::strlen(names[i]) &&
            std::memcmp(name.start, names[i], name.length) == 0)
            return true;
    return false;
}

// Whether text is a decimal integer, a sign allowed in front.
bool is_integer_text(BdfText text) {
    size_t i = text.length != 0 && (text.start[0] == '-' || text.start[0] == '+') ? 1 : 0;
    if (i == text.length || text.length - i > 18)
        return false;
    for (; i < text.length; ++i)
        if (text.start[i] < '0' || text.start[i] > '9')
            return false;
    return true;
}

// A quoted value of a property the format gives as an integer: the reader
// takes the string, but bdftopcf refuses the font's extents given so, and
// FreeType reads no number from the others.
void check_quoted_integer(BdfText name, BdfText value, uint64_t line, FileFindings *findings) {
    if (!names_one_of(name, integer_properties, std::size(integer_properties)))
        return;
    const char *const extents[] = {"FONT_ASCENT", "FONT_DESCENT"};
    bool extent = names_one_of(name, extents, std::size(extents));
    BdfText body;
    bool closed = string_body(value, &body);
    if (add_finding(
            findings, RULE_QUOTED_INTEGER, line,
            "the value of %s is quoted, but the property is an integer: %s", bdf_quoted(name).text,
            extent ? "bdftopcf refuses the file"
                   : "FreeType reads no number from it, and bdftopcf keeps it as a string") &&
        closed && is_integer_text(body)) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*s %.*s", static_cast<int>(name.length), name.start,
                      static_cast<int>(body.length), body.start);
        add_fix_replace(findings, line, text);
    }
}

// The line after the one text ends, without its line end; false at the end
// of the data.
bool next_line(BdfText text, const BdfLint &scan, BdfText *next) {
    const char *end = reinterpret_cast<const char *>(scan.data + scan.size);
    const char *p = static_cast<const char *>(std::memchr(
        text.start + text.length, '\n', static_cast<size_t>(end - (text.start + text.length))));
    if (p == nullptr || p + 1 >= end)
        return false;
    const char *start = p + 1;
    const char *stop =
        static_cast<const char *>(std::memchr(start, '\n', static_cast<size_t>(end - start)));
    size_t length = static_cast<size_t>((stop != nullptr ? stop : end) - start);
    if (length != 0 && start[length - 1] == '\r')
        --length;
    *next = BdfText{start, length};
    return true;
}

// A line that ends an open string: a single quote, at its end, and no
// keyword of its own.
bool closes_string(BdfText line) {
    if (line.length == 0 || line.start[line.length - 1] != '"')
        return false;
    return std::memchr(line.start, '"', line.length - 1) == nullptr;
}

// The repair of an open string: joined with the next line where that line
// ends it (the string was broken by a line end), else closed where it stands.
void close_string(const BdfEvent &e, const BdfLint &scan) {
    FileFindings *findings = scan.findings;
    BdfText line = trim_end(e.text);
    BdfText next = {nullptr, 0};
    const size_t room = 2 * findings_message_size;
    bool join = next_line(e.text, scan, &next) && closes_string(next);
    if (line.length + next.length + 2 > room || line.length == 0) {
        add_note(findings, e.line, "add \" at the end of line %" PRIu64, e.line);
        return;
    }
    char text[room];
    std::memcpy(text, line.start, line.length);
    size_t used = line.length;
    if (join) {
        text[used++] = ' ';
        std::memcpy(text + used, next.start, next.length);
        used += next.length;
        add_fix_note(findings, e.line,
                     "join lines %" PRIu64 " and %" PRIu64 ": the string goes on there", e.line,
                     e.line + 1);
    } else {
        text[used++] = '"';
        add_fix_note(findings, e.line, "add \" at the end of line %" PRIu64, e.line);
    }
    text[used] = '\0';
    add_fix_replace(findings, e.line, text);
    if (join)
        add_fix_delete(findings, e.line + 1, 1);
}

void on_property(const BdfEvent &e, BdfLint *scan) {
    BdfText value = e.value_text;
    while (value.length != 0 && (value.start[0] == ' ' || value.start[0] == '\t')) {
        ++value.start;
        --value.length;
    }
    BdfText body = {value.start, 0};
    if (e.quoted && !string_body(value, &body)) {
        add_finding(scan->findings, RULE_OPEN_STRING, e.line,
                    "the string value of %s has no closing quote: bdftopcf refuses the file",
                    bdf_quoted(e.name).text);
        close_string(e, *scan);
    }
    if (e.quoted)
        check_quoted_integer(e.name, value, e.line, scan->findings);
    Property p = {true, e.quoted, value, 0, e.line};
    if (!e.quoted) {
        int64_t n = 0;
        bdf_read_numbers(value, &n, 1);
        p.number = n;
    }
    const struct {
        const char *name;
        Property *slot;
    } kept[] = {{"SPACING", &scan->spacing},
                {"DEFAULT_CHAR", &scan->default_char},
                {"FONT_ASCENT", &scan->font_ascent},
                {"FONT_DESCENT", &scan->font_descent}};
    for (const auto &k : kept)
        if (e.name.length == std::strlen(k.name) &&
            std::memcmp(e.name.start, k.name, e.name.length) == 0)
            *k.slot = p;
    if (e.name.length == 7 && std::memcmp(e.name.start, "SPACING", 7) == 0)
        scan->spacing_fixed = spacing_is_fixed(scan->spacing, &scan->spacing_kind);
    int field = xlfd_field_of(e.name.start, e.name.length);
    if (field >= 0) {
        XlfdProperty &x = scan->xlfd[field];
        x = {true, e.quoted, body.start, body.length, p.number, e.line};
        if (!e.quoted)
            x.text = nullptr;
    }
}

// The digits of a bitmap row: two for each byte of the BBX width.
int64_t row_digits(const BdfGlyph &g) {
    return 2 * ((g.bbx[0] + 7) / 8);
}

void on_row(const BdfEvent &e, BdfLint *scan) {
    const BdfGlyph *g = e.glyph;
    BdfText row = e.hex_only ? e.text : trim_end(e.text);
    char glyph[bdf_glyph_text];
    size_t bad = e.hex_only ? row.length : 0;
    while (bad < row.length && is_hex_digit(row.start[bad]))
        ++bad;
    if (bad < row.length) {
        bdf_describe_glyph(g, glyph, sizeof glyph);
        add_finding(scan->findings, RULE_BAD_HEX_DIGIT, e.line,
                    "%s: bitmap row \"%s\" holds a character that is not a hexadecimal digit; "
                    "its pair reads as 00",
                    glyph, bdf_quoted(row).text);
    }
    if (g == nullptr || !g->has_bbx)
        return;
    int64_t digits = row_digits(*g);
    if (static_cast<int64_t>(row.length) != digits) {
        bdf_describe_glyph(g, glyph, sizeof glyph);
        add_finding(scan->findings, RULE_ROW_WIDTH, e.line,
                    "%s: bitmap row of %zu digits, BBX width %lld needs %lld", glyph, row.length,
                    static_cast<long long>(g->bbx[0]), static_cast<long long>(digits));
    }
}

void on_attributes(const BdfEvent &e, BdfLint *scan) {
    BdfText digits = trim_end(e.text);
    bool good = digits.length == 4;
    for (size_t i = 0; good && i < 4; ++i)
        good = is_hex_digit(digits.start[i]);
    if (!good) {
        char glyph[bdf_glyph_text];
        bdf_describe_glyph(e.glyph, glyph, sizeof glyph);
        add_finding(scan->findings, RULE_BAD_HEX_DIGIT, e.line,
                    "%s: ATTRIBUTES \"%s\" is not four hexadecimal digits", glyph,
                    bdf_quoted(digits).text);
    }
}

// SWIDTH is the scalable width in thousandths of the point size. A font
// drawn as bitmaps gives each glyph the SWIDTH that its DWIDTH makes at the
// font's size and resolution; one made from outlines keeps the outline's, and
// its hand-tuned DWIDTHs stray from it by pixels. So only in a font whose
// glyphs mostly follow DWIDTH is a glyph that does not told: the one whose
// width was changed and its SWIDTH left behind.
bool swidth_derived(const BdfGlyph &g, const BdfHeader &h, BdfLint *scan, long *derived) {
    auto &last = scan->last_swidth;
    if (!last.known || last.dwidth != g.dwidth[0] || last.point_size != h.point_size ||
        last.resolution_x != h.resolution_x) {
        last.known = true;
        last.dwidth = g.dwidth[0];
        last.point_size = h.point_size;
        last.resolution_x = h.resolution_x;
        last.swidth = 0;
        last.derived = bdf_swidth_of(h, g.dwidth[0], &last.swidth);
    }
    if (!last.derived)
        return false;
    *derived = last.swidth;
    return g.swidth[0] - *derived <= 1 && *derived - g.swidth[0] <= 1;
}

bool has_both_widths(const BdfGlyph &g, const BdfHeader &h) {
    return g.has_swidth && g.has_dwidth && h.has_size && g.has_code && g.code != -1;
}

// Counts the glyph's widths, and keeps the first few whose SWIDTH strays from
// their DWIDTH, where they stand among the findings.
void check_swidth(const BdfGlyph &g, const BdfHeader &h, BdfLint *scan) {
    long derived = 0;
    if (!has_both_widths(g, h))
        return;
    ++scan->width_glyphs;
    if (swidth_derived(g, h, scan, &derived)) {
        ++scan->swidths_derived;
        return;
    }
    if (scan->swidths_astray < astray_kept) {
        AstrayWidth &a = scan->astray[scan->swidths_astray];
        a.at = findings_entry_count(scan->findings);
        a.swidth_line = g.swidth_line;
        a.swidth = g.swidth[0];
        a.dwidth = g.dwidth[0];
        a.derived = derived;
        long of_font_width = 0;
        a.dwidth_odd = scan->spacing_fixed && scan->has_width && g.dwidth[0] != scan->width &&
                       bdf_swidth_of(h, scan->width, &of_font_width) &&
                       g.swidth[0] - of_font_width <= 1 && of_font_width - g.swidth[0] <= 1;
        a.font_width = scan->width;
        a.dwidth_line = g.dwidth_line;
        bdf_describe_glyph(&g, a.glyph, sizeof a.glyph);
    }
    ++scan->swidths_astray;
    scan->point_size = h.point_size;
    scan->resolution_x = h.resolution_x;
}

// Tells a glyph whose SWIDTH strays, in a font whose glyphs mostly follow
// their DWIDTH: the one whose width was changed and its SWIDTH left behind.
void tell_astray(const BdfLint &scan, const AstrayWidth &a, FileFindings *findings) {
    if (add_finding(findings, RULE_SWIDTH_DWIDTH, a.swidth_line,
                    "%s: SWIDTH %lld, while DWIDTH %lld at %g points and %lld dpi gives %ld, as "
                    "in most glyphs of the font",
                    a.glyph, static_cast<long long>(a.swidth), static_cast<long long>(a.dwidth),
                    scan.point_size, static_cast<long long>(scan.resolution_x), a.derived)) {
        if (a.dwidth_odd)
            add_note(findings, a.dwidth_line,
                     "DWIDTH %lld is the value that disagrees: SWIDTH %lld is what the font's "
                     "width, DWIDTH %lld, gives; change line %" PRIu64 " to DWIDTH %lld 0",
                     static_cast<long long>(a.dwidth), static_cast<long long>(a.swidth),
                     static_cast<long long>(a.font_width), a.dwidth_line,
                     static_cast<long long>(a.font_width));
        else
            add_note(findings, a.swidth_line, "change line %" PRIu64 " to SWIDTH %ld 0",
                     a.swidth_line, a.derived);
    }
}

// Whether a glyph name claims a code of its own: uniXXXX (or a sequence of
// such codes, for a ligature) or uXXXX to uXXXXXX, in hexadecimal digits.
bool names_a_code(BdfText name) {
    // The digits from from to the end of the name; 0 when another byte stands there.
    auto hex_run = [&](size_t from) {
        size_t n = 0;
        while (from + n < name.length && is_hex_digit(name.start[from + n]))
            ++n;
        return from + n == name.length ? n : size_t(0);
    };
    if (name.length > 3 && std::memcmp(name.start, "uni", 3) == 0) {
        size_t digits = hex_run(3);
        return digits != 0 && digits % 4 == 0;
    }
    if (name.length > 1 && name.start[0] == 'u') {
        size_t digits = hex_run(1);
        return digits >= 4 && digits <= 6;
    }
    return false;
}

bool is_cell(char spacing) {
    return spacing == 'C' || spacing == 'c';
}

// Whether width is a whole number of cells of cell, both above 0.
bool fills_cells(int64_t width, int64_t cell) {
    return cell > 0 && width > 0 && width % cell == 0;
}

// Whether any bit within the glyph's box is set: its rows as the text gives
// them, each digit a nibble, bits beyond the box width and rows beyond its
// height not counted.
struct InkScan {
    const BdfGlyph *glyph;
    uint64_t rows;
    bool ink;
    bool ended;
};

void ink_event(const BdfEvent &e, const BdfHeader &, void *context) {
    InkScan *scan = static_cast<InkScan *>(context);
    if (e.kind == BDF_EVENT_GLYPH_END)
        scan->ended = true;
    if (e.kind != BDF_EVENT_ROW || scan->ended || scan->ink ||
        scan->rows++ >= static_cast<uint64_t>(scan->glyph->bbx[1]))
        return;
    int64_t width = scan->glyph->bbx[0];
    for (size_t i = 0; i < e.text.length && 4 * static_cast<int64_t>(i) < width; ++i) {
        char c = e.text.start[i];
        if (!is_hex_digit(c))
            continue; // read as 0
        int nibble = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        int64_t beyond = 4 * static_cast<int64_t>(i + 1) - width; // bits past the box
        if (beyond > 0)
            nibble &= ~((1 << beyond) - 1);
        if (nibble != 0)
            scan->ink = true;
    }
}

// Asked only of a glyph that reaches outside the bounding box, which few do:
// its rows are walked again from the text.
bool has_ink(const unsigned char *data, size_t size, const BdfGlyph &g) {
    InkScan scan = {&g, 0, false, false};
    bdf_walk_glyph(data, size, g.start, ink_event, &scan);
    return scan.ink;
}

void on_glyph(const BdfGlyph &g, const BdfHeader &h, BdfLint *scan) {
    char glyph[bdf_glyph_text];
    // A name that claims a code (uni0041) given to two different glyphs is
    // wrong for one of them. Other names are let be: fonts name several codes
    // alike by custom (hyphen for the soft hyphen, periodcentered for the bullet
    // operator), and two glyphs of one name that are the same glyph (a no-break
    // space named space) are no fault at all.
    const char *text = reinterpret_cast<const char *>(scan->data);
    NameEntry *earlier = names_a_code(g.name) ? name_seen(&scan->names, g.name, g.line,
                                                          static_cast<uint64_t>(g.start - text))
                                              : nullptr;
    if (earlier != nullptr && entry_content(scan->data, scan->size, earlier) !=
                                  glyph_content(scan->data, scan->size, g.start))
        add_finding(scan->findings, RULE_GLYPH_NAME_TWICE, g.line,
                    "glyph name %s is given to another glyph at line %" PRIu64,
                    bdf_quoted(g.name).text, earlier->line);
    if (!g.has_code || g.code == -1)
        return;
    if (scan->default_char.present && !scan->default_char.quoted &&
        g.code == scan->default_char.number)
        scan->default_found = true;
    check_swidth(g, h, scan);
    char kind = scan->spacing_kind;
    if (g.has_dwidth && scan->spacing_fixed) {
        if (!scan->has_width) {
            scan->has_width = true;
            scan->width = g.dwidth[0];
            scan->width_name = g.name;
            scan->width_line = g.line;
        } else if (is_cell(kind) && fills_cells(g.dwidth[0], scan->width)) {
            // A glyph two cells wide (or three) in a cell font: a dual-width font.
        } else if (is_cell(kind) && fills_cells(scan->width, g.dwidth[0])) {
            // A narrower cell, which every glyph so far fills a whole number of times.
            scan->width = g.dwidth[0];
            scan->width_name = g.name;
            scan->width_line = g.line;
        } else if (g.dwidth[0] != scan->width && !scan->spacing_told) {
            scan->spacing_told = true;
            bdf_describe_glyph(&g, glyph, sizeof glyph);
            if (is_cell(kind))
                add_finding(scan->findings, RULE_SPACING_WIDTH, g.dwidth_line,
                            "SPACING \"%c\", but %s is %lld wide, not a whole number of cells of "
                            "%lld (the glyph at line %" PRIu64 ")",
                            kind, glyph, static_cast<long long>(g.dwidth[0]),
                            static_cast<long long>(scan->width), scan->width_line);
            else
                add_finding(scan->findings, RULE_SPACING_WIDTH, g.dwidth_line,
                            "SPACING \"%c\", but %s is %lld wide, the glyph at line %" PRIu64
                            " %lld",
                            kind, glyph, static_cast<long long>(g.dwidth[0]), scan->width_line,
                            static_cast<long long>(scan->width));
        }
    }
    if (g.has_bbx && g.bbx[0] > 0 && g.bbx[1] > 0) {
        int64_t ascent = g.bbx[1] + g.bbx[3], descent = -g.bbx[3];
        if (!scan->has_extent || ascent > scan->max_ascent) {
            scan->max_ascent = ascent;
            scan->max_ascent_line = g.bbx_line;
        }
        if (!scan->has_extent || descent > scan->max_descent) {
            scan->max_descent = descent;
            scan->max_descent_line = g.bbx_line;
        }
        scan->has_extent = true;
        const int64_t *box = h.bounding_box;
        if (h.has_bounding_box &&
            (g.bbx[2] < box[2] || g.bbx[2] + g.bbx[0] > box[2] + box[0] || g.bbx[3] < box[3] ||
             g.bbx[3] + g.bbx[1] > box[3] + box[1]) &&
            has_ink(scan->data, scan->size, g)) {
            bdf_describe_glyph(&g, glyph, sizeof glyph);
            add_finding(scan->findings, RULE_BOUNDING_BOX, g.bbx_line,
                        "%s: BBX %lld %lld %lld %lld reaches outside FONTBOUNDINGBOX %lld %lld "
                        "%lld %lld (line %" PRIu64 ")",
                        glyph, static_cast<long long>(g.bbx[0]), static_cast<long long>(g.bbx[1]),
                        static_cast<long long>(g.bbx[2]), static_cast<long long>(g.bbx[3]),
                        static_cast<long long>(box[0]), static_cast<long long>(box[1]),
                        static_cast<long long>(box[2]), static_cast<long long>(box[3]),
                        h.bounding_box_line);
        }
    }
}

// The longest last line, and the most text behind ENDFONT, that a fix
// rewrites: the lines are looked at only that far.
const size_t last_line_fixed = 4096;
const size_t after_endfont_counted = 1 << 20;

// The last line of the data, which ends without a line end, when it is
// short enough to give again and holds no NUL; false otherwise.
bool last_line_text(const BdfLint &scan, char *out, size_t room) {
    const char *text = reinterpret_cast<const char *>(scan.data);
    size_t start = scan.size;
    while (start > 0 && text[start - 1] != '\n' && scan.size - start < room - 1)
        --start;
    size_t length = scan.size - start;
    if ((start > 0 && text[start - 1] != '\n') ||
        std::memchr(text + start, '\0', length) != nullptr)
        return false;
    std::memcpy(out, text + start, length);
    out[length] = '\0';
    return true;
}

// The last line given again, which ends it with a line end.
void tell_no_line_end(const BdfLint &scan, uint64_t line) {
    if (!add_finding(scan.findings, RULE_LAST_LINE_END, line,
                     "the last line has no line end: bdftopcf and FreeType refuse the file"))
        return;
    add_fix_note(scan.findings, line, "add a line end at the end of line %" PRIu64, line);
    static char last[last_line_fixed + 1];
    if (last_line_text(scan, last, sizeof last))
        add_fix_replace(scan.findings, line, last);
}

// The lines of text, the last counted whether or not a line end ends it.
uint64_t lines_in(BdfText text) {
    uint64_t lines = 0;
    for (const char *p = text.start, *end = text.start + text.length; p < end; ++lines) {
        const char *feed =
            static_cast<const char *>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        p = feed != nullptr ? feed + 1 : end;
    }
    return lines;
}

// What follows the ENDFONT line: nothing, as the format has it. The readers
// read nothing of it, so only its first line is looked at, whatever follows.
void on_font_end(const BdfEvent &e, BdfLint *scan) {
    scan->font_ended = true;
    if (e.text.length == 0) {
        if (e.value == 0)
            tell_no_line_end(*scan, e.line);
        return;
    }
    // Without a line feed, the rest stands on the ENDFONT line itself.
    uint64_t line = e.value != 0 ? e.line + 1 : e.line;
    size_t limit = e.text.length < bdf_shown_bytes + 1 ? e.text.length : bdf_shown_bytes + 1;
    const char *feed = find_line_feed(e.text.start, limit);
    BdfText first = {e.text.start,
                     feed != nullptr ? static_cast<size_t>(feed - e.text.start) : limit};
    bool added = false;
    if (e.value == 0)
        added = add_finding(scan->findings, RULE_AFTER_ENDFONT, line,
                            "the ENDFONT line goes on behind the part read; every reader passes "
                            "over the rest");
    else if (first.length == 0 || (first.length == 1 && first.start[0] == '\r'))
        added = add_finding(scan->findings, RULE_AFTER_ENDFONT, line,
                            "a blank line after ENDFONT, which every reader passes over");
    else
        added = add_finding(scan->findings, RULE_AFTER_ENDFONT, line,
                            "text after ENDFONT, which every reader passes over: \"%s\"",
                            bdf_quoted(first).text);
    if (!added || e.value == 0)
        return;
    add_fix_note(scan->findings, line, "delete line %" PRIu64 " and everything after it", line);
    // Counting the lines reads them: a long tail gets the note alone.
    if (e.text.length <= after_endfont_counted)
        add_fix_delete(scan->findings, line, lines_in(e.text));
}

// Most rows are digits only, as many as the BBX width needs: nothing to tell.
bool is_plain_row(const BdfEvent &e) {
    return e.kind == BDF_EVENT_ROW && e.hex_only && e.glyph != nullptr && e.glyph->has_bbx &&
           static_cast<int64_t>(e.text.length) == row_digits(*e.glyph);
}

// Out of line, so that the return for a plain row sets up no frame.
[[gnu::noinline]] void on_lint_event(const BdfEvent &e, const BdfHeader &h, BdfLint *scan) {
    switch (e.kind) {
    case BDF_EVENT_PROPERTY:
        on_property(e, scan);
        return;
    case BDF_EVENT_ROW:
        on_row(e, scan);
        return;
    case BDF_EVENT_ATTRIBUTES:
        on_attributes(e, scan);
        return;
    case BDF_EVENT_GLYPH_END:
        on_glyph(*e.glyph, h, scan);
        return;
    case BDF_EVENT_FONT_END:
        on_font_end(e, scan);
        return;
    case BDF_EVENT_FAULT:
        return;
    }
}

// FONT_ASCENT and FONT_DESCENT against the glyphs (or, without glyphs, the
// FONTBOUNDINGBOX). Glyphs reach past them both ways in good fonts (accents,
// cursors), so only a line of no height, a negative extent and a pair that
// stands the other way round from the glyphs are told.
void check_extents(const BdfHeader &h, const BdfLint &scan) {
    const Property &a = scan.font_ascent, &d = scan.font_descent;
    if (!a.present || !d.present || a.quoted || d.quoted)
        return;
    long long ascent = a.number, descent = d.number;
    if (ascent + descent <= 0) {
        add_finding(scan.findings, RULE_FONT_EXTENTS, a.line,
                    "FONT_ASCENT %lld and FONT_DESCENT %lld leave no line height", ascent, descent);
        return;
    }
    if (ascent < 0 || descent < 0) {
        add_finding(scan.findings, RULE_FONT_EXTENTS, ascent < 0 ? a.line : d.line,
                    "%s %lld is negative", ascent < 0 ? "FONT_ASCENT" : "FONT_DESCENT",
                    ascent < 0 ? ascent : descent);
        return;
    }
    long long above = 0, below = 0;
    if (scan.has_extent) {
        above = scan.max_ascent;
        below = scan.max_descent;
    } else if (h.has_bounding_box) {
        above = h.bounding_box[1] + h.bounding_box[3];
        below = -h.bounding_box[3];
    }
    bool glyphs_higher = above > below, glyphs_lower = above < below;
    if (((ascent < descent && glyphs_higher) || (ascent > descent && glyphs_lower)) &&
        add_finding(scan.findings, RULE_FONT_EXTENTS, a.line,
                    "FONT_ASCENT %lld and FONT_DESCENT %lld stand the other way round from the "
                    "glyphs, which reach %lld above the baseline and %lld below",
                    ascent, descent, above, below))
        add_note(scan.findings, d.line, "FONT_DESCENT is given here");
}

// SIZE's resolution against the RESOLUTION_X and RESOLUTION_Y properties:
// the reader sizes the font by SIZE, FreeType by the properties.
void check_resolution(const BdfHeader &h, const BdfLint &scan) {
    if (!h.has_size)
        return;
    const struct {
        const XlfdProperty &property;
        const char *name;
        int64_t size_value;
    } pairs[] = {{scan.xlfd[XLFD_RESOLUTION_X], "RESOLUTION_X", h.resolution_x},
                 {scan.xlfd[XLFD_RESOLUTION_Y], "RESOLUTION_Y", h.resolution_y}};
    for (const auto &pair : pairs)
        if (pair.property.present && !pair.property.is_string &&
            pair.property.value != pair.size_value)
            add_finding(scan.findings, RULE_SIZE_RESOLUTION, pair.property.line,
                        "%s %lld, but SIZE gives %lld dpi: FreeType sizes the font by the "
                        "property, textprobe by SIZE",
                        pair.name, static_cast<long long>(pair.property.value),
                        static_cast<long long>(pair.size_value));
}

} // namespace

void bdf_lint_begin(BdfLint *lint, const unsigned char *data, size_t size, FileFindings *findings) {
    *lint = BdfLint{};
    lint->data = data;
    lint->size = size;
    lint->findings = findings;
}

void bdf_lint_event(const BdfEvent &e, const BdfHeader &h, void *context) {
    if (!is_plain_row(e))
        on_lint_event(e, h, static_cast<BdfLint *>(context));
}

void bdf_lint_drop(BdfLint *lint) {
    mem_free(lint->names.entries);
    lint->names = NameSet{};
}

void bdf_lint_end(BdfLint *scan, const BdfHeader &header) {
    FileFindings *findings = scan->findings;
    mem_free(scan->names.entries);
    scan->names = NameSet{};
    // 0 is what the tools write when a font names no default character.
    if (scan->default_char.present && !scan->default_char.quoted && !scan->default_found &&
        scan->default_char.number != 0)
        add_finding(findings, RULE_DEFAULT_CHAR, scan->default_char.line,
                    "DEFAULT_CHAR %lld names no glyph of the font",
                    static_cast<long long>(scan->default_char.number));
    check_extents(header, *scan);
    check_resolution(header, *scan);
    // A font that ends without its ENDFONT line ends on another; text
    // without a line of the format is no font at all.
    if (!scan->font_ended && header.has_keyword_line && scan->size != 0 &&
        scan->data[scan->size - 1] != '\n' && header.last_line != 0)
        tell_no_line_end(*scan, header.last_line);
    BdfText name = trim_end(header.font_name);
    lint_xlfd(name.start, name.length, header.font_line, scan->xlfd, findings);
}

namespace {

struct AstrayInsert {
    const BdfLint *lint;
    FileFindings *file;
    uint64_t next; // the next glyph kept to be told
};

void insert_astray(void *context, uint32_t at) {
    AstrayInsert *insert = static_cast<AstrayInsert *>(context);
    const BdfLint &lint = *insert->lint;
    uint64_t kept = lint.swidths_astray < astray_kept ? lint.swidths_astray : astray_kept;
    for (; insert->next < kept && lint.astray[insert->next].at == at; ++insert->next)
        tell_astray(lint, lint.astray[insert->next], insert->file);
}

} // namespace

void bdf_lint_append(const BdfLint &lint, FileFindings *file) {
    // Whether a glyph's SWIDTH is told depends on all glyphs of the font: only
    // where they mostly follow their DWIDTH are those that do not told, each
    // where it stands.
    bool tell = lint.swidths_derived > lint.width_glyphs / 2 && lint.swidths_astray != 0;
    AstrayInsert insert = {&lint, file, 0};
    findings_append(file, lint.findings, tell ? insert_astray : nullptr, &insert);
    if (tell && lint.swidths_astray > astray_kept)
        add_unshown(file, RULE_SWIDTH_DWIDTH, lint.swidths_astray - astray_kept);
}
