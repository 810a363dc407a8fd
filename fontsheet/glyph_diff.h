// What differs between the glyphs of two fonts, code by code: presence, ink
// (compared where it stands against the origin and the baseline) and each
// metric the report prints.
#pragma once

#include <cstdint>
#include <cstdio>

#include "fontmodel/font.h"

enum DiffFlags : uint32_t {
    DIFF_ADDED = 1,    // only NEW has a glyph at the code
    DIFF_REMOVED = 2,  // only OLD has one
    DIFF_INK = 4,      // some pixel has ink in one and not the other
    DIFF_WIDTH = 8,    // advance width
    DIFF_LEFT = 16,    // left bearing
    DIFF_RIGHT = 32,   // right bearing
    DIFF_ASCENT = 64,  // ascent
    DIFF_DESCENT = 128 // descent
};

struct GlyphDiff {
    int32_t code;
    uint32_t flags;
    uint64_t only_old; // ink pixels only in OLD
    uint64_t only_new; // ink pixels only in NEW
};

// The differences of the codes first to last; *count gets their number. The
// array is the caller's to release with mem_free; null with *count 0 when
// nothing differs or memory ran out (*failed tells which).
GlyphDiff *diff_glyphs(Font *old_font, Font *new_font, int32_t first, int32_t last, int32_t *count,
                       bool *failed);

// Prints one line for a difference: "U+0041: 3 pixels only in NEW, width 6 -> 7".
void print_glyph_diff(FILE *out, Font *old_font, Font *new_font, const GlyphDiff &diff);
// The words that name what differs, for the picture: "ink width".
void diff_words(uint32_t flags, char *out, size_t size);

// Prints a line for each property that differs, present in one font only or
// with another value; string values are compared without the quotes and
// blanks a text font keeps around them. Returns how many differ.
int32_t print_property_diffs(FILE *out, Font *old_font, Font *new_font);
