// The glyphs of a PCF font: the metrics table gives each glyph's metrics, the
// bitmaps table its bitmap, and the encodings table maps codes, as row and
// column, to glyph numbers. A glyph number is a position in the metrics table
// and in the bitmaps table's offsets alike.
#include <cinttypes>
#include <cstring>

#include "binprobe/pcf_tables.h"
#include "fontmodel/memory.h"
#include "fontmodel/resource_limits.h"

namespace {

const uint32_t no_glyph = 0xFFFF;
const uint64_t default_entry_size = 12;   // six 16-bit values
const uint64_t compressed_entry_size = 5; // five bytes, each its value plus 128
const uint64_t encodings_index_at = 14;   // behind the format word, range and default character

struct MetricsTable {
    PcfTableView table;
    bool compressed;
    uint32_t count;
    uint64_t entries_at;
};

struct BitmapsTable {
    PcfTableView table;
    uint32_t glyph_pad;        // bytes each file row is padded to
    const unsigned char *data; // converted to the model's bit and byte order
    uint64_t data_at;          // in the table
    uint32_t data_size;
};

struct EncodingsTable {
    PcfTableView table;
    uint64_t entry_count; // 0 when the declared range is empty
};

bool read_metrics_table(PcfTables *tables, MetricsTable *metrics, PcfStop *stop) {
    PcfTableView *table = &metrics->table;
    *table = pcf_table_view(tables, PCF_TYPE_METRICS);
    if (table->data == nullptr)
        return pcf_stop_missing(stop, PCF_NO_METRICS, *tables, *table);
    if (table->failed)
        return pcf_stop_short(stop, PCF_BAD_METRICS_SIZE, *table, "the format word needs");
    uint32_t kind = pcf_layout_kind(*table);
    if (kind != PCF_KIND_DEFAULT && kind != PCF_KIND_COMPRESSED)
        return pcf_stop_at(stop, PCF_BAD_METRICS_FORMAT, *table, 0,
                           "the format word 0x%08" PRIx32 " gives layout kind 0x%" PRIx32
                           "; the table has kind 0 or 0x100",
                           table->format, kind);
    // Compressed metrics count their glyphs in 16 bits, full ones in 32.
    metrics->compressed = kind == PCF_KIND_COMPRESSED;
    unsigned count_width = metrics->compressed ? 2 : 4;
    metrics->count = pcf_table_read(table, 4, count_width);
    if (table->failed)
        return pcf_stop_short(stop, PCF_BAD_METRICS_SIZE, *table, "the glyph count needs");
    metrics->entries_at = 4 + count_width;
    uint64_t entry_size = metrics->compressed ? compressed_entry_size : default_entry_size;
    if (!pcf_table_holds(table, metrics->entries_at, entry_size * metrics->count))
        return pcf_stop_short(stop, PCF_BAD_METRICS_SIZE, *table,
                              "%" PRIu32 " entries of %" PRIu64 " bytes need", metrics->count,
                              entry_size);
    return true;
}

int16_t unbias(uint32_t byte) {
    return static_cast<int16_t>(static_cast<int32_t>(byte) - 128);
}

// The metrics of a glyph below the count. Full entries hold signed 16-bit
// values and 16 bits of attributes; compressed ones have attributes 0.
CharMetrics glyph_metrics(MetricsTable *metrics, uint32_t glyph) {
    PcfTableView *table = &metrics->table;
    CharMetrics m;
    if (metrics->compressed) {
        uint64_t at = metrics->entries_at + compressed_entry_size * glyph;
        m.left_bearing = unbias(pcf_table_read(table, at, 1));
        m.right_bearing = unbias(pcf_table_read(table, at + 1, 1));
        m.width = unbias(pcf_table_read(table, at + 2, 1));
        m.ascent = unbias(pcf_table_read(table, at + 3, 1));
        m.descent = unbias(pcf_table_read(table, at + 4, 1));
        m.attributes = 0;
        return m;
    }
    uint64_t at = metrics->entries_at + default_entry_size * glyph;
    m.left_bearing = static_cast<int16_t>(pcf_table_read(table, at, 2));
    m.right_bearing = static_cast<int16_t>(pcf_table_read(table, at + 2, 2));
    m.width = static_cast<int16_t>(pcf_table_read(table, at + 4, 2));
    m.ascent = static_cast<int16_t>(pcf_table_read(table, at + 6, 2));
    m.descent = static_cast<int16_t>(pcf_table_read(table, at + 8, 2));
    m.attributes = static_cast<int16_t>(pcf_table_read(table, at + 10, 2));
    return m;
}

// Brings bitmap data stored with the given format to the model's order: bits
// reversed in each byte when the leftmost pixel is the least significant bit,
// then the bytes of each scan unit reversed when the byte order differs from
// the bit order. Writers lay each scan unit out in the byte order that matches
// the bit order, so that the pixels of a unit run on across its bytes. Units
// of 1 byte have nothing to swap, and units of 8 bytes are left as they are.
void convert_bitmap_data(unsigned char *data, int64_t length, uint32_t format) {
    bool msb_bit_first = (format & PCF_MSB_BIT_FIRST) != 0;
    bool msb_byte_first = (format & PCF_MSB_BYTE_FIRST) != 0;
    if (!msb_bit_first)
        pcf_invert_bits(data, length);
    if (msb_byte_first == msb_bit_first)
        return;
    uint32_t unit = 1u << ((format & PCF_UNIT_BITS) >> 4);
    if (unit == 2)
        pcf_swap_pairs(data, length);
    else if (unit == 4)
        pcf_swap_quads(data, length);
}

bool read_bitmaps_table(PcfTables *tables, uint32_t glyph_count, BitmapsTable *bitmaps,
                        PcfStop *stop) {
    PcfTableView *table = &bitmaps->table;
    *table = pcf_table_view(tables, PCF_TYPE_BITMAPS);
    if (table->data == nullptr)
        return pcf_stop_missing(stop, PCF_NO_BITMAPS, *tables, *table);
    if (table->failed)
        return pcf_stop_short(stop, PCF_BAD_BITMAPS_SIZE, *table, "the format word needs");
    if (pcf_layout_kind(*table) != PCF_KIND_DEFAULT)
        return pcf_stop_at(stop, PCF_BAD_BITMAPS_FORMAT, *table, 0,
                           "the format word 0x%08" PRIx32 " gives layout kind 0x%" PRIx32
                           "; the table has only kind 0",
                           table->format, pcf_layout_kind(*table));
    uint32_t count = pcf_table_read(table, 4, 4);
    if (table->failed)
        return pcf_stop_short(stop, PCF_BAD_BITMAPS_SIZE, *table, "the glyph count needs");
    if (count != glyph_count)
        return pcf_stop_at(stop, PCF_GLYPH_COUNT_MISMATCH, *table, 4,
                           "the table has %" PRIu32 " glyphs, the metrics table %" PRIu32, count,
                           glyph_count);
    // Glyph offsets, then the bitmap sizes for each of the four pads, then the
    // bitmap data, as long as the size for the file's own pad.
    if (!pcf_table_holds(table, 8, uint64_t(4) * count))
        return pcf_stop_short(stop, PCF_BAD_BITMAPS_SIZE, *table,
                              "%" PRIu32 " glyph offsets of 4 bytes need", count);
    uint64_t sizes_at = 8 + uint64_t(4) * count;
    if (!pcf_table_holds(table, sizes_at, 16))
        return pcf_stop_short(stop, PCF_BAD_BITMAPS_SIZE, *table, "the four bitmap sizes need");
    bitmaps->data_size = pcf_table_read(table, sizes_at + 4 * (table->format & PCF_PAD_BITS), 4);
    bitmaps->data_at = sizes_at + 16;
    unsigned char *data = pcf_table_bytes(table, bitmaps->data_at, bitmaps->data_size);
    if (data == nullptr)
        return pcf_stop_short(stop, PCF_BAD_BITMAPS_SIZE, *table,
                              "%" PRIu32 " bytes of bitmap data need", bitmaps->data_size);
    convert_bitmap_data(data, bitmaps->data_size, table->format);
    bitmaps->data = data;
    bitmaps->glyph_pad = 1u << (table->format & PCF_PAD_BITS);
    return true;
}

// Number of index entries of the declared range. A range whose last row or
// last column lies below its first holds no codes at all.
uint64_t entry_count(const Font &font) {
    if (font.last_col < font.first_col || font.last_row < font.first_row)
        return 0;
    return uint64_t(font.last_row - font.first_row + 1) *
           uint64_t(font.last_col - font.first_col + 1);
}

// Also stores the declared range into the Font.
bool read_encodings_table(PcfTables *tables, Font *font, EncodingsTable *encodings, PcfStop *stop) {
    PcfTableView *table = &encodings->table;
    *table = pcf_table_view(tables, PCF_TYPE_ENCODINGS);
    if (table->data == nullptr)
        return pcf_stop_missing(stop, PCF_NO_ENCODINGS, *tables, *table);
    if (table->failed)
        return pcf_stop_short(stop, PCF_BAD_ENCODINGS_SIZE, *table, "the format word needs");
    if (pcf_layout_kind(*table) != PCF_KIND_DEFAULT)
        return pcf_stop_at(stop, PCF_BAD_ENCODINGS_FORMAT, *table, 0,
                           "the format word 0x%08" PRIx32 " gives layout kind 0x%" PRIx32
                           "; the table has only kind 0",
                           table->format, pcf_layout_kind(*table));
    if (!pcf_table_holds(table, 4, encodings_index_at - 4))
        return pcf_stop_short(stop, PCF_BAD_ENCODINGS_SIZE, *table,
                              "the code range and default character need");
    // The declared range becomes the Font's, whether or not glyphs fill it.
    font->first_col = static_cast<int32_t>(pcf_table_read(table, 4, 2));
    font->last_col = static_cast<int32_t>(pcf_table_read(table, 6, 2));
    font->first_row = static_cast<int32_t>(pcf_table_read(table, 8, 2));
    font->last_row = static_cast<int32_t>(pcf_table_read(table, 10, 2));
    encodings->entry_count = entry_count(*font);
    if (!pcf_table_holds(table, encodings_index_at, 2 * encodings->entry_count))
        return pcf_stop_short(stop, PCF_BAD_ENCODINGS_SIZE, *table,
                              "%" PRIu64 " index entries of 2 bytes need", encodings->entry_count);
    return true;
}

struct GlyphTables {
    MetricsTable metrics;
    BitmapsTable bitmaps;
    EncodingsTable encodings;
    uint64_t allowance; // glyph bitmap bytes the font may store
    uint64_t used;      // of the allowance, by the glyphs stored so far
};

// The glyph's bitmap as the file lays it out: rows of row_bytes bytes, stride
// bytes apart, from offset on in the bitmap data.
struct FileBitmap {
    int32_t height;
    int32_t row_bytes;
    uint64_t stride;
    uint64_t offset;
};

FileBitmap file_bitmap(GlyphTables *tables, uint32_t glyph, const CharMetrics &m) {
    FileBitmap bitmap;
    bitmap.height = m.ascent + m.descent;
    bitmap.row_bytes = bitmap_stride(m.left_bearing, m.right_bearing);
    uint64_t pad = tables->bitmaps.glyph_pad;
    bitmap.stride = bitmap.row_bytes > 0 ? (uint64_t(bitmap.row_bytes) + pad - 1) / pad * pad : 0;
    bitmap.offset = pcf_table_read(&tables->bitmaps.table, 8 + uint64_t(4) * glyph, 4);
    return bitmap;
}

bool has_pixels(const FileBitmap &bitmap) {
    return bitmap.height > 0 && bitmap.row_bytes > 0;
}

// Whether every row to be copied lies inside the bitmap data.
bool rows_inside_data(const FileBitmap &bitmap, uint32_t data_size) {
    uint64_t end = bitmap.offset + (uint64_t(bitmap.height) - 1) * bitmap.stride + bitmap.row_bytes;
    return end <= data_size;
}

// What a glyph takes of the glyph bitmap allowance: the size of the buffer
// that glyph_set will allocate for it, and one byte for each row. Codes may
// share a glyph, so the bitmaps stored can add up to more than the bitmap
// data; and a glyph without pixels still has a report line per row, so shared
// by every code it would make a file of kilobytes print gigabytes.
uint64_t allowance_taken(const FileBitmap &bitmap) {
    int64_t rows = bitmap.height;
    int64_t size = rows * bitmap.row_bytes;
    return (size > 0 ? uint64_t(size) : 0) + (rows > 0 ? uint64_t(rows) : 0);
}

void copy_rows(unsigned char *target, const FileBitmap &bitmap, const unsigned char *data) {
    const unsigned char *source = data + bitmap.offset;
    for (int32_t y = 0; y < bitmap.height; ++y) {
        std::memcpy(target, source, static_cast<size_t>(bitmap.row_bytes));
        target += bitmap.row_bytes;
        source += bitmap.stride;
    }
}

void note_skip(PcfWarnings *warnings, PcfSkipReason reason, int32_t row, int32_t col,
               uint32_t glyph) {
    PcfSkippedGlyphs &skipped = warnings->skipped[reason];
    if (skipped.count++ == 0) {
        skipped.first_row = row;
        skipped.first_col = col;
        skipped.first_glyph = glyph;
    }
}

// Stores one glyph at (row, col), whose index entry lies at entry_at in the
// encodings table. A glyph that does not fit its tables is skipped before
// anything is allocated for it: a glyph number beyond the metrics, rows
// outside the bitmap data, or metrics whose bitmap size is negative, which
// glyph_set refuses. False, with the stop, when the glyph would take the
// stored bitmaps past the glyph bitmap allowance, or when memory runs out: the
// font is refused then, as the text reader refuses it, instead of being
// reported as if it had no more glyphs.
bool store_glyph(GlyphTables *tables, Font *font, int32_t row, int32_t col, uint32_t glyph,
                 uint64_t entry_at, PcfReadResult *result) {
    if (glyph >= tables->metrics.count) {
        note_skip(&result->warnings, PCF_SKIP_GLYPH_NUMBER, row, col, glyph);
        return true;
    }
    CharMetrics m = glyph_metrics(&tables->metrics, glyph);
    FileBitmap bitmap = file_bitmap(tables, glyph, m);
    if (has_pixels(bitmap) && !rows_inside_data(bitmap, tables->bitmaps.data_size)) {
        note_skip(&result->warnings, PCF_SKIP_ROWS_OUTSIDE, row, col, glyph);
        return true;
    }
    if (int64_t(bitmap.height) * bitmap.row_bytes < 0) {
        note_skip(&result->warnings, PCF_SKIP_NEGATIVE_SIZE, row, col, glyph);
        return true;
    }
    uint64_t taken = allowance_taken(bitmap);
    if (taken > tables->allowance - tables->used)
        return pcf_stop_at(
            &result->stop, PCF_BAD_BITMAPS_SIZE, tables->bitmaps.table,
            tables->bitmaps.data_at + bitmap.offset,
            "glyph %" PRIu32 " at row %" PRId32 " column %" PRId32 " takes the bitmaps to %" PRIu64
            " bytes, past the allowance of %" PRIu64 " for %" PRIu32 " bytes of data",
            glyph, row, col, tables->used + taken, tables->allowance, tables->bitmaps.data_size);
    unsigned char *target = glyph_set(
        font, row, col,
        GlyphMetrics{m.left_bearing, m.right_bearing, m.width, m.ascent, m.descent, m.attributes});
    if (target == nullptr)
        return pcf_stop_at(&result->stop, PCF_NO_MEMORY, tables->encodings.table, entry_at,
                           "no memory to store glyph %" PRIu32 " at row %" PRId32
                           " column %" PRId32,
                           glyph, row, col);
    tables->used += taken;
    if (has_pixels(bitmap))
        copy_rows(target, bitmap, tables->bitmaps.data);
    return true;
}

} // namespace

bool pcf_read_glyphs(PcfTables *tables, Font *font, PcfReadResult *result) {
    GlyphTables glyphs;
    if (!read_metrics_table(tables, &glyphs.metrics, &result->stop) ||
        !read_bitmaps_table(tables, glyphs.metrics.count, &glyphs.bitmaps, &result->stop) ||
        !read_encodings_table(tables, font, &glyphs.encodings, &result->stop))
        return false;
    glyphs.allowance = glyph_bitmap_allowance(glyphs.bitmaps.data_size, mem_file_stored_size());
    glyphs.used = 0;

    // Index entries run row by row over the declared range, which glyph_set
    // does not widen: every position already lies inside it.
    PcfTableView *index = &glyphs.encodings.table;
    uint64_t entry = 0;
    for (int32_t row = font->first_row; entry < glyphs.encodings.entry_count; ++row) {
        for (int32_t col = font->first_col; col <= font->last_col; ++col, ++entry) {
            uint64_t entry_at = encodings_index_at + 2 * entry;
            uint32_t glyph = pcf_table_read(index, entry_at, 2);
            if (glyph == no_glyph)
                continue;
            // Positions beyond the table's 256 rows and columns hold no glyph.
            if (row > 255 || col > 255) {
                note_skip(&result->warnings, PCF_SKIP_POSITION, row, col, glyph);
                continue;
            }
            if (!store_glyph(&glyphs, font, row, col, glyph, entry_at, result))
                return false;
        }
    }
    return true;
}
