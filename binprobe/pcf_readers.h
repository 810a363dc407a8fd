// The table readers that fill a Font from loaded PCF tables. Each converts the
// byte and bit order of its tables where they lie, returns 1 on success and 0
// after printing a one-line message on standard output.
#pragma once

#include "binprobe/pcf_tables.h"
#include "fontmodel/font.h"

// Every property of the properties table, into the Font's property list.
int pcf_read_properties(PcfTable *tables, Font *font);

// Every encoded glyph, from the metrics, bitmaps and encodings tables, and the
// glyph range that the encodings table declares.
int pcf_read_glyphs(PcfTable *tables, Font *font);
