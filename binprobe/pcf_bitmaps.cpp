#include "binprobe/pcf_bitmaps.h"

#include <cinttypes>

namespace {

const PcfTableRules bitmaps_rules = {PCF_TYPE_BITMAPS, PCF_NO_BITMAPS, PCF_BAD_BITMAPS_FORMAT,
                                     PCF_BAD_BITMAPS_SIZE, false};

const uint64_t bitmap_sizes_size = 4 * PCF_GLYPH_PADS; // one 32-bit size for each glyph pad

// How bitmap data stored with the given format comes to the model's order:
// bits reversed in each byte when the leftmost pixel is the least significant
// bit, and the bytes of each scan unit reversed when the byte order differs
// from the bit order. Writers lay each scan unit out in the byte order that
// matches the bit order, so that the pixels of a unit run on across its
// bytes. Units of 1 byte have nothing to swap, and units of 8 bytes are left
// as they are.
void set_conversion(PcfBitmapsTable *bitmaps, uint32_t format) {
    bool msb_bit_first = (format & PCF_MSB_BIT_FIRST) != 0;
    bool msb_byte_first = (format & PCF_MSB_BYTE_FIRST) != 0;
    uint32_t unit = 1u << ((format & PCF_UNIT_BITS) >> 4);
    bitmaps->invert_bits = !msb_bit_first;
    bitmaps->swap_unit = msb_byte_first != msb_bit_first && (unit == 2 || unit == 4) ? unit : 1;
}

} // namespace

bool pcf_locate_bitmaps(const PcfTables &tables, uint32_t glyph_count, PcfBitmapsTable *bitmaps,
                        PcfStop *stop) {
    PcfTableView *table = &bitmaps->table;
    if (!pcf_open_table(tables, bitmaps_rules, table, stop))
        return false;
    uint64_t count_at = table->at;
    uint32_t count = pcf_table_next(table, 4);
    if (table->failed)
        return pcf_stop_short(stop, *table, "the glyph count needs");
    if (count != glyph_count)
        return pcf_stop_at(stop, PCF_GLYPH_COUNT_MISMATCH, *table, count_at,
                           "the table has %" PRIu32 " glyphs, the metrics table %" PRIu32, count,
                           glyph_count);
    // Glyph offsets, then the bitmap sizes for each of the four pads, then the
    // bitmap data, as long as the size for the file's own pad.
    bitmaps->offsets_at = table->at;
    if (!pcf_table_holds(table, bitmaps->offsets_at, PCF_GLYPH_OFFSET_SIZE * count))
        return pcf_stop_short(stop, *table, "%" PRIu32 " glyph offsets of 4 bytes need", count);
    bitmaps->offsets_in_file =
        pcf_table_in_file(*table, bitmaps->offsets_at, PCF_GLYPH_OFFSET_SIZE * count);
    uint64_t sizes_at = bitmaps->offsets_at + PCF_GLYPH_OFFSET_SIZE * count;
    if (!pcf_table_holds(table, sizes_at, bitmap_sizes_size))
        return pcf_stop_short(stop, *table, "the four bitmap sizes need");
    pcf_table_seek(table, sizes_at);
    for (uint32_t &size : bitmaps->sizes)
        size = pcf_table_next(table, 4);
    bitmaps->count = count;
    bitmaps->pad_index = table->format & PCF_PAD_BITS;
    bitmaps->data_size = bitmaps->sizes[bitmaps->pad_index];
    bitmaps->data_at = table->at;
    if (!pcf_table_holds(table, bitmaps->data_at, bitmaps->data_size))
        return pcf_stop_short(stop, *table, "%" PRIu32 " bytes of bitmap data need",
                              bitmaps->data_size);
    bitmaps->glyph_pad = 1u << bitmaps->pad_index;
    set_conversion(bitmaps, table->format);
    return true;
}
