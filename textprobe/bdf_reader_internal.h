// Pieces of a glyph section that the BDF reader uses and the tests check on
// their own; no other caller needs them.
#pragma once

#include <cstdint>

// The 16-bit value of the four hexadecimal digits of an ATTRIBUTES line (which
// must begin with that keyword): they start behind the character that follows
// the keyword and any blanks and tabs. A pair that is not two hexadecimal
// digits, or that the line does not hold, counts as 0. Reads nothing past the
// end of the line's text (ends_text).
int32_t bdf_attributes(const char *line);

// Fills one bitmap row of row_size bytes (bitmap_stride of the box) from the
// hexadecimal pairs of a line's text, leaving bytes without a pair at 0, and
// clears the bits right of box_width when the text offered the whole row.
void bdf_fill_row(unsigned char *row, int32_t row_size, int32_t box_width, const char *text);
