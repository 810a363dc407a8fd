#include <cstdio>

#include "binprobe/pcf_byte_order.h"
#include "binprobe/pcf_format.h"
#include "binprobe/pcf_glyph_tables.h"

namespace {

const uint64_t header_size = 14; // format word, four range values, default character

int bad_size() {
    std::printf("bad size in Encodings\n");
    return 0;
}

// Number of index entries of the declared range. A range whose last row or
// last column lies below its first holds no codes at all.
uint64_t entry_count(const Font &font) {
    if (font.last_col < font.first_col || font.last_row < font.first_row)
        return 0;
    return uint64_t(font.last_row - font.first_row + 1) *
           uint64_t(font.last_col - font.first_col + 1);
}

} // namespace

int pcf_read_encodings_table(PcfTable *tables, Font *font, PcfEncodingsTable *encodings) {
    PcfTable *table = pcf_find_table(tables, PCF_TYPE_ENCODINGS);
    if (table == nullptr) {
        std::printf("no Encoding Block\n");
        return 0;
    }
    if (!pcf_table_holds(table, 0, 4))
        return bad_size();
    uint32_t format = pcf_load32(table->data);
    if (pcf_kind(format) != PCF_KIND_DEFAULT) {
        std::printf("bad encoding format\n");
        return 0;
    }
    if (!pcf_table_holds(table, 4, header_size - 4))
        return bad_size();
    // The declared range becomes the Font's, whether or not glyphs fill it.
    font->first_col = pcf_read16(table->data + 4, format);
    font->last_col = pcf_read16(table->data + 6, format);
    font->first_row = pcf_read16(table->data + 8, format);
    font->last_row = pcf_read16(table->data + 10, format);
    uint64_t count = entry_count(*font);
    if (!pcf_table_holds(table, header_size, 2 * count))
        return bad_size();
    unsigned char *index = table->data + header_size;
    for (uint64_t i = 0; i < count; ++i)
        pcf_put_host16(index + 2 * i, pcf_read16(index + 2 * i, format));
    // The count fits: the index lies inside a table of at most 1 GiB.
    encodings->entry_count = static_cast<uint32_t>(count);
    encodings->index = index;
    return 1;
}
