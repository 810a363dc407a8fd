// The picture of a font: its plan (the cells' size, the strips of each page,
// the scale the bounds allow) and its pages, each written as a PNG image a
// band of pixel rows at a time. The same plan draws what changed between two
// fonts.
#pragma once

#include <cstdint>
#include <cstdio>

#include "fontmodel/font.h"
#include "fontsheet/cell_geometry.h"
#include "fontsheet/glyph_diff.h"
#include "fontsheet/png_stream.h"

// The default scale, 2: the pixels of a screen font are drawn as squares of
// 2 by 2, which a screen of today's density shows about as large as the
// font is meant to be seen, and Unifont's sheet stays at 70 million pixels.
const int sheet_default_scale = 2;

struct SheetOptions {
    int scale = sheet_default_scale; // image pixels per font pixel, each way
    int columns = 16;                // cells in a grid row
    bool guides = true;              // baseline, origin and advance width
    int32_t first = 0;               // the codes shown
    int32_t last = 0xffff;
    const char *text = nullptr;    // a line of text above the grid
    bool text_only = false;        // the text alone, no grid
    int level = png_default_level; // zlib's
    int strategy = png_default_strategy;
};

// What a sheet shows.
struct SheetSource {
    Font *font;     // the font; NEW for a picture of what changed
    Font *old_font; // OLD for a picture of what changed, else null
    const GlyphDiff *diffs;
    int32_t diff_count;
    const char *name;     // the file named, for the title
    const char *old_name; // OLD's file, for a picture of what changed
};

enum StripKind {
    STRIP_TITLE,  // the font's name, the file, its glyphs, size and range
    STRIP_TEXT,   // the line of text
    STRIP_HEADER, // the column labels
    STRIP_ROW,    // one grid row of cells, item its number (its first code / columns)
    STRIP_GAP,    // the mark of grid rows left out
    STRIP_END,    // the last frame line and the margin under it
    STRIP_DIFF,   // one code that differs, item its index in the diffs
};

struct Strip {
    StripKind kind;
    int32_t item;
    int32_t page;
    int32_t y; // its top row in its page
    int32_t height;
};

struct SheetPlan {
    int scale;          // as drawn: lower than asked when the bounds need it
    int label_scale;    // of the labels and the title
    int32_t cell_limit; // font pixels a cell shows each way
    bool scale_lowered;
    CellGeometry cell;   // font pixels shown around the origin
    int32_t cell_width;  // image pixels inside a cell's frame
    int32_t cell_height; // the same, down
    int32_t columns;     // cells in a grid row (3 for what changed)
    int32_t margin;      // around everything
    int32_t line_height; // of a line of labels
    int32_t grid_x;      // the left frame line of the first cell
    int32_t width;       // of every page
    int64_t text_origin; // the line of text's first pen position, in image pixels
    Strip *strips;       // every page's, in order
    int32_t strip_count;
    int32_t *page_first; // page p holds strips page_first[p] to page_first[p + 1] - 1
    int32_t page_count;
    int32_t *item_strip; // the strip of each grid row or entry of what changed; -1 for none
    int32_t item_count;
    uint64_t pixels; // of all pages together
    int32_t glyphs_shown;
    int32_t first_code; // the first and last code shown with a glyph
    int32_t last_code;
};

// Plans the sheet; false when memory ran out or no scale and cell within the
// bounds (fontmodel/resource_limits.h) fits it. The plan is released with
// sheet_plan_free.
bool sheet_plan(const SheetSource &source, const SheetOptions &options, SheetPlan *plan);
void sheet_plan_free(SheetPlan *plan);

int32_t sheet_page_height(const SheetPlan &plan, int32_t page);

// Where a code's cell stands: its page, and the glyph origin in that page (the
// left edge of the origin's pixel column, the top of the first row below the
// baseline). False when the code is not on the sheet.
bool sheet_cell_origin(const SheetPlan &plan, int32_t code, int32_t *page, int32_t *x, int32_t *y);
// The same for entry number entry of a picture of what changed: which is 0
// for OLD's cell, 1 for NEW's, 2 for both overlaid.
bool sheet_diff_origin(const SheetPlan &plan, int32_t entry, int which, int32_t *page, int32_t *x,
                       int32_t *y);

// The colours of the palette the images of a source use: four for a sheet,
// six for a picture of what changed.
int sheet_colours(const SheetSource &source);

// Takes the pixel rows of a page in order, each packed at the image's bit
// depth (png_bit_depth of the sheet's colours); false stops the drawing.
typedef bool (*RowSink)(void *context, const uint8_t *row);

// Draws one page a band of rows at a time, each row handed to put_row. False
// when memory ran out or put_row returned false.
bool sheet_draw_page(const SheetSource &source, const SheetPlan &plan, const SheetOptions &options,
                     int32_t page, RowSink put_row, void *context);

// Writes one page as a PNG image on file. False when memory ran out or the
// image could not be written; *error then holds the system's reason (0 for
// memory).
bool sheet_write_page(const SheetSource &source, const SheetPlan &plan, const SheetOptions &options,
                      int32_t page, FILE *file, int *error);
