// Reads a whole PCF font from an open binary stream.
#pragma once

#include <cstdio>

#include "fontmodel/font.h"

// A new, complete Font, or null after the reader's messages on standard output.
// The stream is positioned at the start of the file; the caller closes it.
Font *pcf_read_font(FILE *stream);
