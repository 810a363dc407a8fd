// The in-memory font shared by both readers and the report: the font record, its
// property list and its sparse two-level glyph table.
//
// Plain records and free functions. Operations that produce something return it,
// or null on failure; they accept a null Font or a null/empty name and then do
// nothing. font_compute_bounds and report_font need an existing Font.
#pragma once

#include <cstdint>

#include "fontmodel/resource_limits.h"

struct CharMetrics {
    int16_t left_bearing;
    int16_t right_bearing; // right_bearing - left_bearing is the bitmap width in pixels
    int16_t width;         // advance width
    int16_t ascent;
    int16_t descent;    // ascent + descent is the bitmap height in rows
    int16_t attributes; // 16 bits stored unchanged
};

// One cell of the glyph table; present exactly when bitmap is not null. The
// bitmap lies in one of the font's glyph blocks, or is empty_bitmap.
struct Glyph {
    CharMetrics metrics;
    unsigned char *bitmap;
};

// 256 cells of one row, indexed by column; it lies in one of the font's glyph
// blocks.
struct GlyphRow {
    Glyph cells[256];
};

struct FontProperty {
    char *name;         // owned, never empty
    char *string_value; // owned; null for an integer property
    int32_t int_value;  // 0 for a string property
};

struct PropertyIndex; // private to the property list
struct GlyphBlock;    // private to the glyph table

struct Font {
    char *name; // owned, or null
    int32_t first_col;
    int32_t last_col;
    int32_t first_row;
    int32_t last_row;
    CharMetrics min_bounds;
    CharMetrics max_bounds;
    int32_t prop_capacity;
    int32_t prop_count;
    FontProperty *props;
    GlyphRow *rows[256];
    // The property operations' own lookup index over the names of a long list;
    // nothing else reads or writes it.
    PropertyIndex *prop_index;
    // The few large blocks that the glyph rows and bitmaps are carved from,
    // the newest first; only the glyph table reads or writes them.
    GlyphBlock *glyph_blocks;
};

// Stands as the bitmap of every glyph whose bitmap has zero bytes. Never read,
// written or released.
extern unsigned char empty_bitmap[1];

// Font record, name and property list.
Font *font_new();
void font_free(Font *font);
char *replace_string(char **slot, const char *text);
FontProperty *props_init(Font *font, int32_t count);
FontProperty *props_grow(Font *font);
FontProperty *props_find(Font *font, const char *name);
FontProperty *props_set_string(Font *font, const char *name, const char *value);
FontProperty *props_set_int(Font *font, const char *name, int32_t value);
void property_free(FontProperty *property);

// The metrics of a glyph to be stored: the fields of CharMetrics in its order,
// each in 32 bits, so that a reader passes what it formed and glyph_set itself
// refuses what does not fit.
struct GlyphMetrics {
    int32_t left_bearing;
    int32_t right_bearing;
    int32_t width;
    int32_t ascent;
    int32_t descent;
    int32_t attributes;
};

// Glyph table and metric bounds. glyph_set refuses (null, nothing changed)
// bearings, width, ascent or descent outside the signed 16-bit range and
// attributes outside -32768..65535, so the stored metrics always describe the
// buffer it returns. The buffer is zero-filled and belongs to the font until
// font_free; a later glyph_set on the same cell gives the cell a new one.
unsigned char *glyph_set(Font *font, int32_t row, int32_t col, const GlyphMetrics &metrics);
// Takes from the font's blocks what glyph_set would take for the glyph, and
// refuses what it refuses (false), but stores nothing: the cell stays empty,
// and the pages of the glyph table that only the cells would touch stay
// untouched. For a reader whose caller wants the verdict and the memory a
// font costs, not its glyphs.
bool glyph_reserve(Font *font, int32_t row, int32_t col, const GlyphMetrics &metrics);

// Whether row and column name a cell of the table; they are compared as
// unsigned numbers, so negatives are rejected too.
inline bool glyph_cell_in_table(int32_t row, int32_t col) {
    return static_cast<uint32_t>(row) <= 255 && static_cast<uint32_t>(col) <= 255;
}

// Defined here, so that a walk over the 65,536 codes tests each in place.
inline Glyph *glyph_get(Font *font, int32_t row, int32_t col) {
    if (font == nullptr || !glyph_cell_in_table(row, col) || font->rows[row] == nullptr)
        return nullptr;
    Glyph *cell = &font->rows[row]->cells[col];
    return cell->bitmap != nullptr ? cell : nullptr;
}
void font_compute_bounds(Font *font);
int font_estimate_weight(Font *font);

// Bitmap geometry shared by the model, the readers and the report.
inline int32_t bitmap_stride(int32_t left_bearing, int32_t right_bearing) {
    return (right_bearing - left_bearing + 7) >> 3;
}

// Walks over a glyph range (bounds, report) visit only positions that can hold a
// glyph: a declared range of any size is cut to 0..255 at both ends, which
// changes nothing, since positions outside the table are always absent.
inline int32_t walk_first(int32_t first) {
    return first < 0 ? 0 : first;
}
inline int32_t walk_last(int32_t last) {
    return last > 255 ? 255 : last;
}
