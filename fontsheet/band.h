// A band of pixel rows of one strip of a page, its pixels packed as the PNG
// image holds them, and the drawing that the sheet does into it. Every
// primitive takes the strip's coordinates and draws only what falls inside
// the band, so a strip of any height is drawn a band at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fontmodel/font.h"

// The colours of every image, as palette indices. A sheet uses the first four,
// a picture of what changed all six; the overlay's three are told apart with
// any of the common colour vision deficiencies.
enum SheetColour : uint8_t {
    COLOUR_BACKGROUND, // white
    COLOUR_INK,        // black: ink, labels, and in an overlay ink in both fonts
    COLOUR_FRAME,      // grey: cell frames and the marks of left-out rows
    COLOUR_GUIDE,      // light blue: baseline, origin and advance width
    COLOUR_OLD_ONLY,   // orange: ink only in the old font
    COLOUR_NEW_ONLY,   // blue: ink only in the new font
    SHEET_COLOURS
};

// Rows of width pixels, each pixel depth bits (1, 2, 4 or 8), the leftmost
// in the high bits of its byte; a row takes stride bytes. Rows written to the
// image as they are, with no packing between.
struct Band {
    uint8_t *pixels; // rows * stride bytes
    int32_t width;
    int32_t stride;
    int depth;
    int32_t top;  // the strip row of the band's first row
    int32_t rows; // rows the band holds now
};

// The bytes of a row of width pixels of depth bits.
int32_t band_stride(int32_t width, int depth);
// Drawing reads and writes a row's pixels 64 bits at a time, some bytes past
// the last row among them: a band of rows of stride bytes takes this many.
const size_t band_spare_bytes = 8;
size_t band_bytes(int32_t rows, int32_t stride);
// Clears the band's rows to the background.
void band_clear(Band *band);
// Copies the band's first row to its other rows.
void band_repeat_first_row(Band *band);
// The colour of pixel x of band row y (from the band's first row).
uint8_t band_pixel(const Band &band, int32_t x, int32_t y);

// A rectangle of a strip: x, y its top left corner, right and bottom exclusive.
struct Box {
    int32_t x, y, right, bottom;
};

void band_fill(Band *band, Box box, uint8_t colour);
// Sets only the pixels of the box that still hold the background, so a guide
// drawn after the ink stays behind it.
void band_fill_behind(Band *band, Box box, uint8_t colour);

// How a glyph's ink is set: in one colour, or over an earlier glyph drawn in
// COLOUR_OLD_ONLY, which it turns into COLOUR_INK where both have ink and
// leaves orange where only the earlier one has.
enum InkMode { INK_PLAIN, INK_OVER_OLD };

// Draws the glyph's ink with its origin at (origin_x, baseline_y): the left
// edge of the origin's pixel column and the top of the first row below the
// baseline. Each font pixel is scale by scale pixels; nothing outside clip is
// drawn. Returns whether part of the glyph lies outside clip.
bool band_glyph(Band *band, const Glyph &glyph, int32_t origin_x, int32_t baseline_y, int scale,
                Box clip, InkMode mode, uint8_t colour);

// Draws text in the label font at scale, its first pen position at x and its
// baseline at baseline_y (the top of the row below it), up to right.
// Returns the pen position after it.
int32_t band_label(Band *band, const char *text, int32_t x, int32_t baseline_y, int scale,
                   int32_t right, uint8_t colour);
// The width of text in the label font at scale.
int32_t label_width(const char *text, int scale);
