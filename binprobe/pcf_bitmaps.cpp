/*
 * Checks a font's bitmaps table, then converts it in place and hands out pointers into it, which
 * last only as long as the table's data. Each range is checked before it is read, and a failure
 * prints one line and returns 0 before anything is converted. Run it once per table, since a
 * second pass would read converted offsets in the file's order.
 */
#include <cstdio>

#include "binprobe/pcf_byte_order.h"
#include "binprobe/pcf_format.h"
#include "binprobe/pcf_glyph_tables.h"

namespace {

int bad_size() {
    std::printf("bad size in Bitmaps\n");
    return 0;
}

} // namespace

int pcf_read_bitmaps_table(PcfTable *tables, uint32_t glyph_count, PcfBitmapsTable *bitmaps) {
    PcfTable *table = pcf_find_table(tables, PCF_TYPE_BITMAPS);
    if (table == nullptr) {
        std::printf("no Bitmap Block\n");
        return 0;
    }
    if (!pcf_table_holds(table, 0, 4))
        return bad_size();
    uint32_t format = pcf_load32(table->data);
    if (pcf_kind(format) != PCF_KIND_DEFAULT) {
        std::printf("bad Bitmap Format\n");
        return 0;
    }
    if (!pcf_table_holds(table, 4, 4))
        return bad_size();
    uint32_t count = pcf_read32(table->data + 4, format);
    if (count != glyph_count) {
        std::printf("unmatched Metrics/Glyph counts\n");
        return 0;
    }
    // Glyph offsets, then the four bitmap sizes, then the bitmap data.
    uint64_t sizes_at = 8 + uint64_t(4) * count;
    // The 64-bit sum keeps a huge count from wrapping past this check.
    if (!pcf_table_holds(table, sizes_at, 16))
        return bad_size();
    // The format's pad bits pick one of the four sizes: with count 10 and pad bits 2, sizes_at is
    // 48 and the size is read at 56.
    uint32_t data_size = pcf_read32(table->data + sizes_at + 4 * (format & PCF_PAD_BITS), format);
    uint64_t data_at = sizes_at + 16;
    if (!pcf_table_holds(table, data_at, data_size))
        return bad_size();

    unsigned char *offsets = table->data + 8;
    for (uint32_t i = 0; i < count; ++i)
        pcf_put_host32(offsets + 4 * i, pcf_read32(offsets + 4 * i, format));
    unsigned char *data = table->data + data_at;
    pcf_convert_bitmap_data(data, data_size, format);

    bitmaps->glyph_pad = pcf_glyph_pad(format);
    bitmaps->offsets = offsets;
    bitmaps->data = data;
    bitmaps->data_size = data_size;
    return 1;
}
