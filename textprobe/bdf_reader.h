// Reads one BDF 2.1 font from a text stream into a new Font.
#pragma once

#include <cstdint>
#include <cstdio>

#include "fontmodel/font.h"

// Reads from the stream's current position and neither rewinds nor closes it.
// Returns a complete Font (name, properties, glyphs, range and bounds) that the
// caller releases with font_free, or null when the text is not a well-formed
// BDF 2.1 font or memory ran out; nothing is printed. The lines must come in a
// fixed order, and the first line that does not fit ends the attempt.
Font *bdf_read_font(FILE *stream);

// Pieces of a glyph section, exposed for tests.

// The 16-bit value of the four hexadecimal digits of an ATTRIBUTES line (which
// must begin with that keyword): they start behind the character that follows
// the keyword and any blanks and tabs. A pair that is not two hexadecimal
// digits, or that the line does not hold, counts as 0. Reads nothing past the
// line's terminating NUL.
int32_t bdf_attributes(const char *line);

// Fills one bitmap row of row_size bytes (row_size = (box_width + 7) / 8) from
// the hexadecimal pairs of text, leaving bytes without a pair at 0, and clears
// the bits right of box_width when the text offered the whole row.
void bdf_fill_row(unsigned char *row, int32_t row_size, int32_t box_width, const char *text);
