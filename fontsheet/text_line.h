// A line of text set in the font as a text renderer sets it: each glyph at the
// pen position with its bearings, the pen moved on by its advance width. A
// code the font lacks is set as its DEFAULT_CHAR glyph when it has one, else
// as an empty box of the font's width.
#pragma once

#include <cstdint>

#include "fontmodel/font.h"

// The next code of UTF-8 text at *text, which moves past it: -1 for a byte
// that begins no well-formed sequence (it is passed over alone), 0 at the end.
int32_t utf8_next(const char **text);

// What one code of the text is set with.
struct TextGlyph {
    const Glyph *glyph; // null: an empty box of box_width
    int32_t box_width;
};
TextGlyph text_glyph(Font *font, int32_t code);

// The pen's walk over the text: how far left of the first pen position ink or
// a pen position reaches (min_x, 0 or less) and how far right (max_x), in
// font pixels.
void text_extent(Font *font, const char *text, int64_t *min_x, int64_t *max_x);
