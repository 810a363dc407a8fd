// A large font drawn for tests of compressed input: 1,320 glyphs of 16 x 32
// pixels, built from stems, bars, bowls and diagonals the way a 32-pixel
// terminal font draws its letters, spread over all 65,536 codes (code c shows
// glyph c % 1320). Its BDF form is 16 MB and gzip -9 packs it about 17 times,
// the ratio of real 32-pixel fonts: the 1,320 glyph sections (320 KB) are far
// more than deflate's 32 KiB window holds, so a glyph is never found again
// where it last appeared and each one is packed from what it holds itself.
#pragma once

#include <string>

#include "pcf_writer.h"

// The BDF file. Its property section holds every property that the text
// reader would otherwise add, except FONT, which it adds last from the FONT
// line.
std::string drawn_bmp_font_bdf();

// The same font as a PCF file: the 1,320 glyphs once, every code's index entry
// naming its glyph, and the properties in the order the text reader ends with,
// so that both files give one report.
Bytes drawn_bmp_font_pcf();
