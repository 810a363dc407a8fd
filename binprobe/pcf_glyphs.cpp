// The glyphs of a PCF font: the metrics table gives each glyph's metrics, the
// bitmaps table its bitmap, and the encodings table maps codes, as row and
// column, to glyph numbers. A glyph number is a position in the metrics table
// and in the bitmaps table's offsets alike.
#include <algorithm>
#include <cinttypes>
#include <cstring>

#include "binprobe/pcf_metrics.h"
#include "binprobe/pcf_tables.h"
#include "fontmodel/resource_limits.h"

namespace {

const uint32_t no_glyph = 0xFFFF;

const PcfTableRules bitmaps_rules = {PCF_TYPE_BITMAPS, PCF_NO_BITMAPS, PCF_BAD_BITMAPS_FORMAT,
                                     PCF_BAD_BITMAPS_SIZE, false};
const PcfTableRules encodings_rules = {PCF_TYPE_ENCODINGS, PCF_NO_ENCODINGS,
                                       PCF_BAD_ENCODINGS_FORMAT, PCF_BAD_ENCODINGS_SIZE, false};

const uint64_t glyph_offset_size = 4;
const uint64_t bitmap_sizes_size = 16;     // four 32-bit sizes, one for each glyph pad
const uint64_t encodings_header_size = 10; // the code range and the default character
const unsigned index_entry_size = 2;

struct BitmapsTable {
    PcfTableView table;
    uint64_t offsets_at; // the glyph offsets, one for each glyph number
    uint64_t data_at;    // the bitmap data, in the table
    uint32_t data_size;
    uint32_t glyph_pad; // bytes each file row is padded to
    // How the data comes to the model's order: bits reversed in each byte,
    // and the bytes of each scan unit of swap_unit bytes reversed (1: none).
    bool invert_bits;
    uint32_t swap_unit;
};

struct EncodingsTable {
    PcfTableView table;
    uint64_t index_at;
    uint64_t entry_count; // 0 when the declared range is empty
};

bool read_metrics_table(const PcfTables &tables, PcfMetricsTable *metrics, PcfStop *stop) {
    PcfTableView table;
    return pcf_open_table(tables, pcf_metrics_rules, &table, stop) &&
           pcf_locate_metrics(table, metrics, stop);
}

// How bitmap data stored with the given format comes to the model's order:
// bits reversed in each byte when the leftmost pixel is the least significant
// bit, and the bytes of each scan unit reversed when the byte order differs
// from the bit order. Writers lay each scan unit out in the byte order that
// matches the bit order, so that the pixels of a unit run on across its
// bytes. Units of 1 byte have nothing to swap, and units of 8 bytes are left
// as they are.
void set_conversion(BitmapsTable *bitmaps, uint32_t format) {
    bool msb_bit_first = (format & PCF_MSB_BIT_FIRST) != 0;
    bool msb_byte_first = (format & PCF_MSB_BYTE_FIRST) != 0;
    uint32_t unit = 1u << ((format & PCF_UNIT_BITS) >> 4);
    bitmaps->invert_bits = !msb_bit_first;
    bitmaps->swap_unit = msb_byte_first != msb_bit_first && (unit == 2 || unit == 4) ? unit : 1;
}

bool read_bitmaps_table(const PcfTables &tables, uint32_t glyph_count, BitmapsTable *bitmaps,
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
    if (!pcf_table_holds(table, bitmaps->offsets_at, glyph_offset_size * count))
        return pcf_stop_short(stop, *table, "%" PRIu32 " glyph offsets of 4 bytes need", count);
    uint64_t sizes_at = bitmaps->offsets_at + glyph_offset_size * count;
    if (!pcf_table_holds(table, sizes_at, bitmap_sizes_size))
        return pcf_stop_short(stop, *table, "the four bitmap sizes need");
    pcf_table_seek(table, sizes_at);
    uint32_t sizes[4];
    for (uint32_t &size : sizes)
        size = pcf_table_next(table, 4);
    bitmaps->data_size = sizes[table->format & PCF_PAD_BITS];
    bitmaps->data_at = table->at;
    if (!pcf_table_holds(table, bitmaps->data_at, bitmaps->data_size))
        return pcf_stop_short(stop, *table, "%" PRIu32 " bytes of bitmap data need",
                              bitmaps->data_size);
    bitmaps->glyph_pad = 1u << (table->format & PCF_PAD_BITS);
    set_conversion(bitmaps, table->format);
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
bool read_encodings_table(const PcfTables &tables, Font *font, EncodingsTable *encodings,
                          PcfStop *stop) {
    PcfTableView *table = &encodings->table;
    if (!pcf_open_table(tables, encodings_rules, table, stop))
        return false;
    if (!pcf_table_holds(table, table->at, encodings_header_size))
        return pcf_stop_short(stop, *table, "the code range and default character need");
    // The declared range becomes the Font's, whether or not glyphs fill it.
    font->first_col = static_cast<int32_t>(pcf_table_next(table, 2));
    font->last_col = static_cast<int32_t>(pcf_table_next(table, 2));
    font->first_row = static_cast<int32_t>(pcf_table_next(table, 2));
    font->last_row = static_cast<int32_t>(pcf_table_next(table, 2));
    pcf_table_next(table, 2); // the default character, not used
    encodings->index_at = table->at;
    encodings->entry_count = entry_count(*font);
    if (!pcf_table_holds(table, encodings->index_at, index_entry_size * encodings->entry_count))
        return pcf_stop_short(stop, *table, "%" PRIu64 " index entries of 2 bytes need",
                              encodings->entry_count);
    return true;
}

struct GlyphTables {
    PcfMetricsTable metrics;
    BitmapsTable bitmaps;
    EncodingsTable encodings;
    uint64_t allowance; // glyph bitmap bytes the font may store
    uint64_t used;      // of the allowance, by the glyphs stored so far
    bool skip_bitmaps;  // the bitmaps are left blank (PcfReadOptions)
};

// The glyph's bitmap as the file lays it out: height rows of stride bytes (the
// model's rows), each padded to padded_row_bytes, from offset on in the bitmap
// data.
struct FileBitmap {
    int32_t height;
    int32_t stride;
    uint64_t padded_row_bytes;
    uint64_t offset;
};

FileBitmap file_bitmap(GlyphTables *tables, uint32_t glyph, const CharMetrics &m) {
    BitmapsTable *bitmaps = &tables->bitmaps;
    FileBitmap bitmap;
    bitmap.height = m.ascent + m.descent;
    bitmap.stride = bitmap_stride(m.left_bearing, m.right_bearing);
    // The pad is a power of two.
    uint64_t pad = bitmaps->glyph_pad;
    bitmap.padded_row_bytes =
        bitmap.stride > 0 ? (uint64_t(bitmap.stride) + pad - 1) & ~(pad - 1) : 0;
    pcf_table_seek(&bitmaps->table, bitmaps->offsets_at + glyph_offset_size * glyph);
    bitmap.offset = pcf_table_next(&bitmaps->table, 4);
    return bitmap;
}

bool has_pixels(const FileBitmap &bitmap) {
    return bitmap.height > 0 && bitmap.stride > 0;
}

// The bytes from the glyph's first row to the end of its last, unpadded.
uint64_t rows_span(const FileBitmap &bitmap) {
    return (uint64_t(bitmap.height) - 1) * bitmap.padded_row_bytes + uint64_t(bitmap.stride);
}

// Whether every row to be copied lies inside the bitmap data.
bool rows_inside_data(const FileBitmap &bitmap, uint32_t data_size) {
    return bitmap.offset + rows_span(bitmap) <= data_size;
}

// What a glyph takes of the glyph bitmap allowance: the size of the buffer
// that glyph_set will allocate for it, and one byte for each row. Codes may
// share a glyph, so the bitmaps stored can add up to more than the bitmap
// data; and a glyph without pixels still has a report line per row, so shared
// by every code it would make a file of kilobytes print gigabytes.
uint64_t allowance_taken(const FileBitmap &bitmap) {
    int64_t rows = bitmap.height;
    int64_t size = rows * bitmap.stride;
    return (size > 0 ? uint64_t(size) : 0) + (rows > 0 ? uint64_t(rows) : 0);
}

// Copies length bytes of the bitmap data from position on into target as they
// read once every whole scan unit of the data has its bytes reversed; a
// part-unit at the end of the data is left as it is. Each unit that the bytes
// touch is taken and turned on its own.
void copy_swapped(const BitmapsTable &bitmaps, uint64_t position, uint64_t length,
                  unsigned char *target) {
    uint64_t unit = bitmaps.swap_unit;
    uint64_t end = position + length;
    for (uint64_t start = position - position % unit; start < end; start += unit) {
        unsigned char bytes[4];
        uint64_t whole = std::min<uint64_t>(unit, bitmaps.data_size - start);
        pcf_table_copy(bitmaps.table, bitmaps.data_at + start, whole, bytes);
        if (unit == 2)
            pcf_swap_pairs(bytes, static_cast<int64_t>(whole));
        else
            pcf_swap_quads(bytes, static_cast<int64_t>(whole));
        uint64_t from = std::max(start, position);
        uint64_t to = std::min(start + whole, end);
        std::memcpy(target + (from - position), bytes + (from - start),
                    static_cast<size_t>(to - from));
    }
}

// Copies rows that lie in the file as they stand. Rows of one or two bytes,
// the most common, are copied by a size the compiler knows, without a call per
// row.
void copy_stored_rows(const unsigned char *source, const FileBitmap &bitmap,
                      unsigned char *target) {
    size_t stride = static_cast<size_t>(bitmap.stride);
    size_t padded = static_cast<size_t>(bitmap.padded_row_bytes);
    size_t height = static_cast<size_t>(bitmap.height);
    if (stride == 1) {
        for (size_t y = 0; y < height; ++y, source += padded)
            target[y] = source[0];
    } else if (stride == 2) {
        for (size_t y = 0; y < height; ++y, source += padded, target += 2)
            std::memcpy(target, source, 2);
    } else {
        for (size_t y = 0; y < height; ++y, source += padded, target += stride)
            std::memcpy(target, source, stride);
    }
}

// Copies rows row by row through the byte swap, or with zeros for bytes past
// the end of the file.
void copy_converted_rows(const BitmapsTable &bitmaps, const FileBitmap &bitmap,
                         unsigned char *target) {
    size_t stride = static_cast<size_t>(bitmap.stride);
    for (int32_t y = 0; y < bitmap.height; ++y, target += stride) {
        uint64_t position = bitmap.offset + uint64_t(y) * bitmap.padded_row_bytes;
        if (bitmaps.swap_unit != 1)
            copy_swapped(bitmaps, position, stride, target);
        else
            pcf_table_copy(bitmaps.table, bitmaps.data_at + position, stride, target);
    }
}

// Copies the glyph's rows from the bitmap data straight into its buffer in
// the model's order; the bits of the buffer are reversed last when the data
// holds them the other way round.
void copy_rows(const BitmapsTable &bitmaps, const FileBitmap &bitmap, unsigned char *target) {
    const unsigned char *source =
        pcf_table_in_file(bitmaps.table, bitmaps.data_at + bitmap.offset, rows_span(bitmap));
    if (bitmaps.swap_unit == 1 && source != nullptr)
        copy_stored_rows(source, bitmap, target);
    else
        copy_converted_rows(bitmaps, bitmap, target);
    if (bitmaps.invert_bits)
        pcf_invert_bits(target, int64_t(bitmap.height) * bitmap.stride);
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
    CharMetrics m = pcf_glyph_metrics(&tables->metrics, glyph);
    FileBitmap bitmap = file_bitmap(tables, glyph, m);
    if (has_pixels(bitmap) && !rows_inside_data(bitmap, tables->bitmaps.data_size)) {
        note_skip(&result->warnings, PCF_SKIP_ROWS_OUTSIDE, row, col, glyph);
        return true;
    }
    if (int64_t(bitmap.height) * bitmap.stride < 0) {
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
    ++result->layout.glyph_count;
    if (has_pixels(bitmap) && !tables->skip_bitmaps)
        copy_rows(tables->bitmaps, bitmap, target);
    return true;
}

// The layout fields that the glyph tables decide.
void note_layout(const GlyphTables &glyphs, PcfFileLayout *layout) {
    uint32_t format = glyphs.bitmaps.table.format;
    layout->compressed_metrics = glyphs.metrics.compressed;
    layout->msb_byte_first = (format & PCF_MSB_BYTE_FIRST) != 0;
    layout->msb_bit_first = (format & PCF_MSB_BIT_FIRST) != 0;
    layout->glyph_pad = glyphs.bitmaps.glyph_pad;
    layout->scan_unit = 1u << ((format & PCF_UNIT_BITS) >> 4);
}

} // namespace

bool pcf_read_glyphs(const PcfTables &tables, const ReadContext &context,
                     const PcfReadOptions &options, Font *font, PcfReadResult *result) {
    GlyphTables glyphs;
    if (!read_metrics_table(tables, &glyphs.metrics, &result->stop) ||
        !read_bitmaps_table(tables, glyphs.metrics.count, &glyphs.bitmaps, &result->stop) ||
        !read_encodings_table(tables, font, &glyphs.encodings, &result->stop))
        return false;
    note_layout(glyphs, &result->layout);
    glyphs.allowance = glyph_bitmap_allowance(glyphs.bitmaps.data_size, context.stored_size);
    glyphs.used = 0;
    glyphs.skip_bitmaps = options.skip_bitmaps;

    // Index entries run row by row over the declared range, which glyph_set
    // does not widen: every position already lies inside it.
    PcfTableView *index = &glyphs.encodings.table;
    pcf_table_seek(index, glyphs.encodings.index_at);
    uint64_t entry = 0;
    for (int32_t row = font->first_row; entry < glyphs.encodings.entry_count; ++row) {
        for (int32_t col = font->first_col; col <= font->last_col; ++col, ++entry) {
            uint64_t entry_at = index->at;
            uint32_t glyph = pcf_table_next(index, index_entry_size);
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
