// What the font record sees of the glyph table's blocks. Readers and the report
// never need it.
#pragma once

#include "fontmodel/font.h"

// Releases the blocks that hold the font's glyph rows and bitmaps, and with
// them every row and bitmap. The row pointers are left as they are.
void glyph_blocks_free(Font *font);
