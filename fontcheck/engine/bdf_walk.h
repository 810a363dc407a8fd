// The forgiving policy of the BDF grammar (textprobe/bdf_grammar.h), for the
// checks of a file the reader refuses: every line is classed by its keyword, a
// line out of place is told and passed over, and the walk picks up again at
// the next line that can stand there (a header keyword, a property,
// STARTCHAR, ENDFONT...).
#pragma once

#include <cstddef>
#include <cstdint>

#include "textprobe/bdf_grammar.h"

// Walks the size bytes at data, lines counted as an editor counts them,
// calling handler for every event. The header is complete once the walk
// returns it; its has_keyword_line tells whether any line begins with a
// keyword of the format (text without one is no BDF font gone wrong).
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
