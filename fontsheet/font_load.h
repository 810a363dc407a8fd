// One font file read for a picture, through the per-file step that the probes
// and fontcheck take: the reader is the one its content asks for, with the
// same bounds, and a refusal is explained as the probe and fontcheck explain it.
#pragma once

#include "fontmodel/font.h"

enum LoadOutcome {
    LOAD_OK,
    LOAD_REFUSED,    // the reader refused the font, or its gzip data
    LOAD_UNREADABLE, // the file could not be opened or read
};

// Reads the font named path ("-" is standard input). On LOAD_OK *font is the
// caller's to release with font_free; otherwise the messages are written on
// standard error: the probe's lines, then the reason with fontcheck's hint.
LoadOutcome load_font(const char *path, Font **font);
