// The glyphs of a PCF font: the metrics table gives each glyph's metrics, the
// bitmaps table its bitmap, and the encodings table maps codes, as row and
// column, to glyph numbers. A glyph number is a position in the metrics table
// and in the bitmaps table's offsets alike.
#include <algorithm>
#include <cinttypes>
#include <cstring>

#include "binprobe/pcf_bitmaps.h"
#include "binprobe/pcf_metrics.h"
#include "binprobe/pcf_tables.h"
#include "fontmodel/resource_limits.h"

namespace {

const uint32_t no_glyph = 0xFFFF;

const PcfTableRules encodings_rules = {PCF_TYPE_ENCODINGS, PCF_NO_ENCODINGS,
                                       PCF_BAD_ENCODINGS_FORMAT, PCF_BAD_ENCODINGS_SIZE, false};

const uint64_t encodings_header_size = 10; // the code range and the default character
const unsigned index_entry_size = 2;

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
    PcfBitmapsTable bitmaps;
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
    PcfBitmapsTable *bitmaps = &tables->bitmaps;
    FileBitmap bitmap;
    bitmap.height = m.ascent + m.descent;
    bitmap.stride = bitmap_stride(m.left_bearing, m.right_bearing);
    bitmap.padded_row_bytes = pcf_padded_row_bytes(bitmap.stride, bitmaps->glyph_pad);
    bitmap.offset = pcf_glyph_offset(bitmaps, glyph);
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
void copy_swapped(const PcfBitmapsTable &bitmaps, uint64_t position, uint64_t length,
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
void copy_converted_rows(const PcfBitmapsTable &bitmaps, const FileBitmap &bitmap,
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
void copy_rows(const PcfBitmapsTable &bitmaps, const FileBitmap &bitmap, unsigned char *target) {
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
        !pcf_locate_bitmaps(tables, glyphs.metrics.count, &glyphs.bitmaps, &result->stop) ||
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
