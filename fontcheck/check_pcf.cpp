// The verdict on a binary font: the reader's stop as "FILE: error: MESSAGE:
// DETAIL (TABLE at offset ...)", its warnings, or the summary of an accepted
// font.
#include "adapter/block_readers.h" // ADAPTER: removed when the branches meet
#include "binprobe/pcf_font.h"
#include "binprobe/pcf_tables.h"
#include "fontcheck/check_file.h"
#include "fontcheck/check_output.h"
#include "fontmodel/font.h"

namespace {

// Compares the whole value, so a type other than these four is told as "other" and still gets a
// line.
const char *table_name(uint32_t type) {
    switch (type) {
    case PCF_TYPE_PROPERTIES:
        return "properties";
    case PCF_TYPE_METRICS:
        return "metrics";
    case PCF_TYPE_BITMAPS:
        return "bitmaps";
    case PCF_TYPE_ENCODINGS:
        return "encodings";
    default:
        return "other";
    }
}

// Where a stop happened, for the end of its line: the table and the offset
// inside it, or the offset in the file for the header and the directory.
void describe_place(const PcfStop &stop, char *out, size_t size) {
    // For these statuses the table is not there, so there is no offset worth telling and the place
    // is the table's name alone.
    bool missing = stop.status == PCF_NO_PROPERTIES || stop.status == PCF_NO_METRICS ||
                   stop.status == PCF_NO_BITMAPS || stop.status == PCF_NO_ENCODINGS;
    // Type 0 stands for no table: table_offset then counts from the start of the file. This is
    // tested first, since the other two forms both name a table.
    if (stop.table_type == 0)
        std::snprintf(out, size, "at file offset 0x%llx",
                      static_cast<unsigned long long>(stop.table_offset));
    else if (missing)
        std::snprintf(out, size, "%s table", table_name(stop.table_type));
    else
        std::snprintf(out, size, "%s table at offset 0x%llx, at 0x%llx inside it",
                      table_name(stop.table_type),
                      static_cast<unsigned long long>(stop.table_offset),
                      static_cast<unsigned long long>(stop.offset_in_table));
}

// Serves both the stop that ended the reading (is_error) and the note about a directory that ended
// early, which is only a warning because reading went on after it.
void print_stop(const char *path, const PcfStop &stop, bool is_error) {
    // Told without place or detail, and as an error whatever is_error says.
    if (stop.status == PCF_NO_MEMORY) {
        print_error(path, 0, "memory ran out, or the file needs more memory than its size allows");
        return;
    }
    // The longest form, "properties table" with two offsets of 16 hex digits, takes 78 characters
    // and fits.
    char place[128];
    describe_place(stop, place, sizeof place);
    const char *message = pcf_status_message(stop.status);
    if (is_error) {
        if (stop.detail[0] != '\0')
            print_error(path, 0, "%s: %s (%s)", message, stop.detail, place);
        else
            print_error(path, 0, "%s (%s)", message, place);
    } else {
        // With an empty detail both the colon and the detail print as nothing, leaving one format
        // for the two cases.
        print_warning(path, 0, "%s: the table directory ends early%s%s (%s)", message,
                      stop.detail[0] != '\0' ? ": " : "", stop.detail, place);
    }
}

// The default takes the reason left over by the three named ones; a reason added to the
// enumeration would get its text too until it has a case here.
const char *skip_reason(int reason) {
    switch (reason) {
    case PCF_SKIP_POSITION:
        return "position above row or column 255";
    case PCF_SKIP_GLYPH_NUMBER:
        return "glyph number at or above the metrics count";
    case PCF_SKIP_ROWS_OUTSIDE:
        return "rows outside the bitmap data";
    default:
        return "metrics give a negative bitmap size";
    }
}

// Returns how many kinds of warning were met, not how many lines or tables: three tables cut short
// print two lines, the first table and "2 more tables cut short", but add 1. It is called for
// refused fonts as well as accepted ones.
unsigned print_warnings(const char *path, const PcfReadResult &result) {
    unsigned kinds = 0;
    if (result.directory_note.status != PCF_OK) {
        print_stop(path, result.directory_note, false);
        ++kinds;
    }
    const PcfWarnings &w = result.warnings;
    // The first_ fields describe just the first table met, and are printed only when the count
    // shows there was one.
    if (w.cut_short.count != 0) {
        print_warning(path, 0,
                      "%s table at offset 0x%x is cut short by the end of the file: %u of %u "
                      "bytes; the rest reads as zero",
                      table_name(w.cut_short.first_type), w.cut_short.first_offset,
                      w.cut_short.first_present, w.cut_short.first_size);
        print_more(path, w.cut_short.count, "tables cut short", "table cut short");
        ++kinds;
    }
    if (w.second_tables.count != 0) {
        print_warning(path, 0, "second %s table at offset 0x%x is ignored",
                      table_name(w.second_tables.first_type), w.second_tables.first_offset);
        print_more(path, w.second_tables.count, "tables ignored", "table ignored");
        ++kinds;
    }
    // Each reason with skipped glyphs is a kind of its own, so this loop can add up to
    // PCF_SKIP_REASONS to the result. The reason is both the index into skipped and the key to its
    // text.
    for (int reason = 0; reason < PCF_SKIP_REASONS; ++reason) {
        const PcfSkippedGlyphs &skipped = w.skipped[reason];
        if (skipped.count == 0)
            continue;
        const char *glyphs = skipped.count == 1 ? "glyph" : "glyphs";
        if (reason == PCF_SKIP_POSITION)
            // Such a position has no 16-bit code: name its row and column.
            print_warning(path, 0, "%u %s skipped: %s (first: row %d, column %d, glyph %u)",
                          skipped.count, glyphs, skip_reason(reason), skipped.first_row,
                          skipped.first_col, skipped.first_glyph);
        else
            print_warning(path, 0, "%u %s skipped: %s (first: code 0x%04x, glyph %u)",
                          skipped.count, glyphs, skip_reason(reason),
                          static_cast<unsigned>(skipped.first_row * 256 + skipped.first_col),
                          skipped.first_glyph);
        ++kinds;
    }
    return kinds;
}

// The pad and the unit are stored as powers of two: pad bits of 2 print as glyph pad 4, and unit
// bits of 0x10, shifted down by 4 to 1, print as scan unit 2. Byte order, bit order, pad and unit
// come from the bitmaps table's format, while the kind of metrics comes from the metrics table's
// own.
void print_summary(const char *path, Font *font, const PcfReadResult &result) {
    uint32_t format = result.bitmaps_format;
    print_ok(path,
             "PCF, %s byte first, %s bit first, glyph pad %u, scan unit %u, %s metrics, %d "
             "glyphs, %u tables",
             (format & PCF_MSB_BYTE_FIRST) != 0 ? "MSB" : "LSB",
             (format & PCF_MSB_BIT_FIRST) != 0 ? "MSB" : "LSB", 1u << (format & PCF_PAD_BITS),
             1u << ((format & PCF_UNIT_BITS) >> 4),
             (result.metrics_format & PCF_KIND_BITS) == PCF_KIND_COMPRESSED ? "compressed" : "full",
             glyph_span(font).count, result.table_count);
}

} // namespace

// The result is filled whether or not a font comes back, so warnings are printed first and the
// stop, if there is one, ends the output. quiet holds back only the summary; warnings and the
// error line are printed regardless.
Verdict check_pcf(const unsigned char *data, size_t size, const char *path, bool quiet) {
    PcfReadResult result;
    Font *font = pcf_read_font(data, size, &result);
    Verdict verdict = {font == nullptr, 0};
    verdict.warnings = print_warnings(path, result);
    if (font == nullptr) {
        print_stop(path, result.stop, true);
        return verdict;
    }
    if (!quiet)
        print_summary(path, font, result);
    // The font belongs to this function and is needed only for the summary's glyph count, so it is
    // freed here, after the last use.
    font_free(font);
    return verdict;
}
