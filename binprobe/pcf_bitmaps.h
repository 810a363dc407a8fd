// The layout of a bitmaps table: the glyph count, one offset for each glyph
// number, the size of the bitmap data for each of the four glyph pads, then
// the data as long as the size for the pad the format names. The glyph reader
// takes each glyph's rows through it, and fontcheck's lint checks the glyphs
// against the pad.
#pragma once

#include <cstdint>

#include "binprobe/pcf_tables.h"

const uint64_t PCF_GLYPH_OFFSET_SIZE = 4;
const uint32_t PCF_GLYPH_PADS = 4; // rows padded to 1, 2, 4 or 8 bytes

// A bitmaps table with its parts located inside it.
struct PcfBitmapsTable {
    PcfTableView table;
    uint32_t count;                       // glyphs
    uint64_t offsets_at;                  // the glyph offsets, one for each glyph number
    const unsigned char *offsets_in_file; // where they lie, when the file holds them all; else null
    uint32_t sizes[PCF_GLYPH_PADS];
    uint64_t data_at; // the bitmap data, in the table
    uint32_t data_size;
    uint32_t pad_index; // the pad the format names: rows padded to 1 << pad_index bytes
    uint32_t glyph_pad;
    // How the data comes to the model's order: bits reversed in each byte,
    // and the bytes of each scan unit of swap_unit bytes reversed (1: none).
    bool invert_bits;
    uint32_t swap_unit;
};

// Opens the bitmaps table and locates its parts, which must lie inside it,
// for glyph_count glyphs of the metrics table; false, with the stop, when the
// table is missing, of a layout kind not taken, counts other glyphs, or does
// not hold its parts.
bool pcf_locate_bitmaps(const PcfTables &tables, uint32_t glyph_count, PcfBitmapsTable *bitmaps,
                        PcfStop *stop);

// Where a glyph below the count starts in the bitmap data.
inline uint32_t pcf_glyph_offset(PcfBitmapsTable *bitmaps, uint32_t glyph) {
    if (bitmaps->offsets_in_file != nullptr)
        return pcf_field(bitmaps->offsets_in_file + PCF_GLYPH_OFFSET_SIZE * glyph, 4,
                         bitmaps->table.format);
    pcf_table_seek(&bitmaps->table, bitmaps->offsets_at + PCF_GLYPH_OFFSET_SIZE * glyph);
    return pcf_table_next(&bitmaps->table, 4);
}

// The bytes of a row of stride bytes padded to pad, a power of two; 0 for a
// row without bytes.
inline uint64_t pcf_padded_row_bytes(int32_t stride, uint64_t pad) {
    return stride > 0 ? (uint64_t(stride) + pad - 1) & ~(pad - 1) : 0;
}
