#include <cstring>

#include "binprobe/pcf_byte_order.h"
#include "binprobe/pcf_glyph_tables.h"
#include "binprobe/pcf_readers.h"

namespace {

const uint32_t no_glyph = 0xFFFF;

// Codes may share a glyph, so the bitmaps stored can add up to more than the
// bitmap data; beyond this much the glyphs are skipped, so that a small file
// cannot make every code a copy of one huge bitmap. Each glyph also counts one
// byte per row: a glyph without pixels still has a report line per row, and
// shared by every code it would make a file of kilobytes print gigabytes.
uint64_t bitmap_allowance(const PcfBitmapsTable &bitmaps) {
    return glyph_bitmap_allowance(bitmaps.data_size);
}

struct GlyphTables {
    PcfMetricsTable metrics;
    PcfBitmapsTable bitmaps;
    uint64_t bytes_left; // of the allowance
};

// The glyph's bitmap as the file lays it out: rows of row_bytes bytes, stride
// bytes apart, from offset on in the bitmap data.
struct FileBitmap {
    int32_t height;
    int32_t row_bytes;
    uint64_t stride;
    uint64_t offset;
};

FileBitmap file_bitmap(const GlyphTables &tables, uint32_t glyph, const CharMetrics &m) {
    FileBitmap bitmap;
    bitmap.height = m.ascent + m.descent;
    bitmap.row_bytes = (m.right_bearing - m.left_bearing + 7) / 8;
    uint64_t pad = tables.bitmaps.glyph_pad;
    bitmap.stride = bitmap.row_bytes > 0 ? (uint64_t(bitmap.row_bytes) + pad - 1) / pad * pad : 0;
    bitmap.offset = pcf_host32(tables.bitmaps.offsets + 4 * uint64_t(glyph));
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

// The size of the buffer that glyph_set will allocate for these metrics, and
// one byte for each row.
uint64_t allowance_taken(const CharMetrics &m) {
    int64_t rows = m.ascent + m.descent;
    int64_t size = rows * bitmap_stride(m.left_bearing, m.right_bearing);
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

// Stores one glyph at (row, col). A glyph that does not fit its tables is
// skipped before anything is allocated for it: a glyph number beyond the
// metrics, rows outside the bitmap data, or a bitmap beyond the allowance.
void store_glyph(Font *font, int32_t row, int32_t col, uint32_t glyph, GlyphTables *tables) {
    if (glyph >= tables->metrics.count)
        return;
    CharMetrics m;
    pcf_glyph_metrics(tables->metrics, glyph, &m);
    FileBitmap bitmap = file_bitmap(*tables, glyph, m);
    if (has_pixels(bitmap) && !rows_inside_data(bitmap, tables->bitmaps.data_size))
        return;
    uint64_t taken = allowance_taken(m);
    if (taken > tables->bytes_left)
        return;
    unsigned char *target = glyph_set(font, row, col, m.left_bearing, m.right_bearing, m.ascent,
                                      m.descent, m.width, static_cast<uint16_t>(m.attributes));
    if (target == nullptr)
        return;
    tables->bytes_left -= taken;
    if (has_pixels(bitmap))
        copy_rows(target, bitmap, tables->bitmaps.data);
}

} // namespace

int pcf_read_glyphs(PcfTable *tables, Font *font) {
    GlyphTables glyphs;
    if (!pcf_read_metrics_table(tables, &glyphs.metrics))
        return 0;
    if (!pcf_read_bitmaps_table(tables, glyphs.metrics.count, &glyphs.bitmaps))
        return 0;
    PcfEncodingsTable encodings;
    if (!pcf_read_encodings_table(tables, font, &encodings))
        return 0;
    glyphs.bytes_left = bitmap_allowance(glyphs.bitmaps);

    // Index entries run row by row over the declared range, which glyph_set
    // does not widen: every position already lies inside it.
    uint32_t entry = 0;
    for (int32_t row = font->first_row; entry < encodings.entry_count; ++row) {
        for (int32_t col = font->first_col; col <= font->last_col; ++col, ++entry) {
            uint32_t glyph = pcf_host16(encodings.index + 2 * uint64_t(entry));
            // Positions beyond the table's 256 rows and columns hold no glyph.
            if (glyph == no_glyph || row > 255 || col > 255)
                continue;
            store_glyph(font, row, col, glyph, &glyphs);
        }
    }
    return 1;
}
