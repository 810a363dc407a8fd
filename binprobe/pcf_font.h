// Reads a whole PCF font from the block of bytes of one file, and says why it
// stopped.
//
// The reader prints nothing: it returns the font, or null, together with a
// record of how the read went. The caller decides what to print.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fontmodel/font.h"
#include "fontmodel/read_context.h"

// Why a read stopped. Each has one message text (pcf_status_message).
enum PcfStatus {
    PCF_OK,
    PCF_NO_MEMORY, // the Font or a glyph that passed every check could not be stored
    // File header and directory.
    PCF_NO_VERSION,
    PCF_NO_TABLE_COUNT,
    PCF_VERSION_MISMATCH,
    PCF_NO_TABLES,
    PCF_DIRECTORY_CUT_SHORT,
    PCF_TABLE_TOO_LARGE, // declares more than the file can account for
    // Properties table.
    PCF_NO_PROPERTIES,
    PCF_BAD_PROPERTIES_FORMAT,
    PCF_BAD_PROPERTIES_SIZE,
    // Metrics, bitmaps and encodings tables.
    PCF_NO_METRICS,
    PCF_BAD_METRICS_FORMAT,
    PCF_BAD_METRICS_SIZE,
    PCF_NO_BITMAPS,
    PCF_BAD_BITMAPS_FORMAT,
    PCF_GLYPH_COUNT_MISMATCH,
    PCF_BAD_BITMAPS_SIZE,
    PCF_NO_ENCODINGS,
    PCF_BAD_ENCODINGS_FORMAT,
    PCF_BAD_ENCODINGS_SIZE,
    PCF_STATUS_COUNT
};

// The one-line message of a status, without its line feed; "" for PCF_OK and
// for PCF_NO_MEMORY, which print no line of their own.
const char *pcf_status_message(PcfStatus status);

// Where a read stopped, and why in words. Inside a table, table_type and
// table_offset name the table (its type and its position in the file) and
// offset_in_table the field. For the file header and the directory,
// table_type is 0 and table_offset is the position of the field or entry; a
// table refused for its size is named by its directory entry. A
// missing table is named by the type sought, at offset 0.
struct PcfStop {
    PcfStatus status;
    uint32_t table_type;
    uint64_t table_offset;
    uint64_t offset_in_table;
    char detail[160]; // e.g. "the table holds 100 bytes, 95 entries of 12 bytes need 1148"
};

// Why a glyph of the encodings was left out.
enum PcfSkipReason {
    PCF_SKIP_POSITION,      // row or column above 255
    PCF_SKIP_GLYPH_NUMBER,  // glyph number at or above the metrics count
    PCF_SKIP_ROWS_OUTSIDE,  // rows reaching outside the bitmap data
    PCF_SKIP_NEGATIVE_SIZE, // metrics whose bitmap size is below zero
    PCF_SKIP_REASONS
};

// How often one kind of thing happened, and where it happened first.
struct PcfSkippedGlyphs {
    uint32_t count;
    int32_t first_row; // the code of the first glyph skipped, as row and column
    int32_t first_col;
    uint32_t first_glyph; // its glyph number
};
struct PcfCutTable {
    uint32_t count; // tables used whose data the end of the file cuts short
    uint32_t first_type;
    uint32_t first_offset;
    uint32_t first_size;    // as the directory declares it
    uint32_t first_present; // bytes the file holds; the rest reads as zero
};
struct PcfIgnoredTable {
    uint32_t count; // second tables of a type the readers use; never read
    uint32_t first_type;
    uint32_t first_offset;
};

// What the read passed over without stopping. Fixed size: counts and the
// first instance of each kind.
struct PcfWarnings {
    PcfSkippedGlyphs skipped[PCF_SKIP_REASONS];
    PcfCutTable cut_short;
    PcfIgnoredTable second_tables;
};

// The file's layout as the reader decoded it, for a caller that describes it.
// Filled as far as the read got; whole when a Font came back.
struct PcfFileLayout {
    uint32_t table_count; // directory entries read
    // The bitmaps table's format: the order of its bytes and of the bits in a
    // byte, the bytes each glyph row is padded to, and the bytes of a scan unit.
    bool msb_byte_first;
    bool msb_bit_first;
    uint32_t glyph_pad;
    uint32_t scan_unit;
    bool compressed_metrics; // five bytes per glyph in the metrics table
    uint32_t glyph_count;    // glyphs stored in the Font
};

struct PcfReadResult {
    // PCF_OK, or PCF_DIRECTORY_CUT_SHORT or PCF_TABLE_TOO_LARGE when the
    // directory ended early but the tables before were read. When no entry at
    // all could be read, that is the stop instead.
    PcfStop directory_note;
    PcfStop stop; // PCF_OK when a Font came back
    PcfWarnings warnings;
    PcfFileLayout layout;
};

// How the reader treats what it reads; the default, all false, reads everything.
struct PcfReadOptions {
    // Every glyph bitmap is left blank (all bits 0): each glyph's rows are
    // checked against the bitmap data as always, but not copied. For a caller
    // that wants the verdict, the warnings, the metrics and the properties,
    // never the pixels. Every stop, every warning and every allocation stays
    // as without it, so that the memory budget ends a file at the same place.
    bool skip_bitmaps;
};

// A new, complete Font, or null, from the size bytes at data: the whole file,
// of which context tells the stored size. Nothing outside them is read.
// result, when not null, tells how the read went.
Font *pcf_read_font(const unsigned char *data, size_t size, const ReadContext &context,
                    PcfReadResult *result, const PcfReadOptions &options);

// pcf_read_font with the default options.
inline Font *pcf_read_font(const unsigned char *data, size_t size, const ReadContext &context,
                           PcfReadResult *result) {
    return pcf_read_font(data, size, context, result, PcfReadOptions{});
}

// Whether the size bytes at data begin with the PCF magic.
bool pcf_has_magic(const unsigned char *data, size_t size);
