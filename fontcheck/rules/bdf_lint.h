// The lint of a BDF text: what the reader accepts but a font developer must
// hear, as warnings. It takes the grammar's events of one pass over the text:
// the reader's, for a font it accepted, or the forgiving walk's, for one it
// refused. Its findings go to a list of their own (findings_begin_aside),
// which the caller appends to the file's once the reader's verdict and the
// faults have been added.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fontcheck/engine/bdf_walk.h"
#include "fontcheck/engine/findings.h"
#include "fontcheck/rules/xlfd_lint.h"
#include "textprobe/bdf_grammar.h"

// The glyph names met so far: an open-addressing table of pieces of the text.
// The first glyph of each name is kept; what it holds is hashed only when a
// later glyph takes its name, which few fonts do.
struct NameEntry {
    const char *start;
    uint32_t length : 31;
    uint32_t hashed : 1; // content is the hash, else the glyph's offset in the text
    uint64_t line;
    uint64_t content;
};

struct NameSet {
    NameEntry *entries;
    size_t capacity; // a power of two, or 0
    size_t used;
    bool failed; // memory ran out: no more names are compared
};

// A property as the section gives it.
struct Property {
    bool present;
    bool quoted;
    BdfText value; // without blanks in front; quotes kept
    int64_t number;
    uint64_t line;
};

// A glyph whose SWIDTH its DWIDTH does not give. Whether it is told depends
// on all glyphs of the font: the first few are kept, with the place among the
// lint's findings where they would stand, and told there at the end when most
// glyphs follow their DWIDTH.
struct AstrayWidth {
    uint32_t at; // the lint's findings before it
    uint64_t swidth_line;
    int64_t swidth, dwidth;
    long derived;
    // In a font of one width, a glyph whose SWIDTH is the one that width
    // gives: its DWIDTH is the value that disagrees with the rest.
    bool dwidth_odd;
    int64_t font_width;
    uint64_t dwidth_line;
    char glyph[bdf_glyph_text];
};
const int astray_kept = 8;

struct BdfLint {
    const unsigned char *data;
    size_t size;
    FileFindings *findings;
    Property spacing, default_char, font_ascent, font_descent;
    bool spacing_fixed; // SPACING is "M" or "C" (spacing_kind)
    char spacing_kind;
    XlfdProperty xlfd[XLFD_FIELDS];
    NameSet names;
    // Widths for SPACING "M" and "C": the first glyph's, or for "C" the
    // narrowest, which every glyph must fill a whole number of times.
    bool has_width;
    int64_t width;
    BdfText width_name;
    uint64_t width_line;
    bool spacing_told;
    // The glyphs' extents.
    bool has_extent;
    int64_t max_ascent, max_descent;
    uint64_t max_ascent_line, max_descent_line;
    bool default_found;
    // The glyphs with both widths, those whose SWIDTH their DWIDTH gives and
    // those whose SWIDTH it does not, the first of them kept.
    uint64_t width_glyphs, swidths_derived, swidths_astray;
    AstrayWidth astray[astray_kept];
    // The header the SWIDTHs were derived with.
    double point_size;
    int64_t resolution_x;
    // The last SWIDTH derived, and what from: most glyphs of a font share a
    // few widths.
    struct {
        bool known, derived;
        double point_size;
        int64_t resolution_x, dwidth;
        long swidth;
    } last_swidth;
    bool font_ended; // the ENDFONT line came, and what follows it was judged
};

// Begins the lint of the size bytes at data (with a 0 byte after them), its
// findings going to findings.
void bdf_lint_begin(BdfLint *lint, const unsigned char *data, size_t size, FileFindings *findings);
// Takes one event of the pass over the text; context is the BdfLint.
void bdf_lint_event(const BdfEvent &event, const BdfHeader &header, void *context);
// Ends the lint without findings of its end, for a pass whose events are not
// the ones to lint, and releases what it held.
void bdf_lint_drop(BdfLint *lint);
// Ends the lint with the header as the pass read it, and releases what the
// lint held; nothing more is added to its findings after it.
void bdf_lint_end(BdfLint *lint, const BdfHeader &header);
// Appends the lint's findings to the file's, the SWIDTHs that are told in
// their places.
void bdf_lint_append(const BdfLint &lint, FileFindings *file);
