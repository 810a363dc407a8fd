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
