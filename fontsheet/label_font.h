// The small font that draws the sheet's title and labels: the printable ASCII
// glyphs of our own sample font samples/probe6x9.bdf, turned into a table at
// build time (make_label_font.cpp). A character the sample lacks is drawn as
// its question mark.
#pragma once

#include <cstdint>

struct LabelGlyph {
    int8_t left_bearing;
    int8_t right_bearing;
    int8_t ascent;
    int8_t descent;
    int8_t width;
    uint16_t bitmap_offset; // into label_bitmaps, rows packed as in the font model
};

// Codes 32 to 126; a glyph the sample lacks holds the question mark's entry.
extern const LabelGlyph label_glyphs[95];
extern const unsigned char label_bitmaps[];
extern const int label_ascent;  // rows above the baseline
extern const int label_descent; // rows below it

// The glyph that draws byte c: bytes outside printable ASCII draw as '?'.
inline const LabelGlyph &label_glyph(unsigned char c) {
    return label_glyphs[c >= 32 && c <= 126 ? c - 32 : '?' - 32];
}
