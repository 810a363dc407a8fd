// The verdict on a binary font: its warnings, then the reader's stop as
// "FILE: error: MESSAGE: DETAIL (TABLE at offset ...)" or the summary of an
// accepted font.
#include <cstdio>

#include "binprobe/pcf_font.h"
#include "binprobe/pcf_tables.h"
#include "fontcheck/engine/check_output.h"
#include "fontcheck/engine/findings.h"
#include "fontcheck/program/check_file.h"
#include "fontcheck/rules/analysis.h"
#include "fontmodel/font.h"

namespace {

// The rules of the stops from PCF_NO_VERSION on stand in the order of PcfStatus.
static_assert(RULE_BAD_ENCODINGS_SIZE - RULE_NO_VERSION ==
                      PCF_BAD_ENCODINGS_SIZE - PCF_NO_VERSION &&
                  PCF_BAD_ENCODINGS_SIZE + 1 == PCF_STATUS_COUNT,
              "one rule for each status, in the order of PcfStatus");

// A status maps to its rule by distance from PCF_NO_VERSION: the status three places after it
// gives the rule three places after RULE_NO_VERSION. The assertion above compares only the
// distance between the two ends, so it would not notice two entries swapped in one enum; a new
// status and its rule must go in at the same place in both.
Rule stop_rule(PcfStatus status) {
    // A status before PCF_NO_VERSION, or past the last one, has no counterpart in the run of
    // rules, so the subtraction below would name an unrelated rule.
    if (status < PCF_NO_VERSION || status >= PCF_STATUS_COUNT)
        return RULE_OUT_OF_MEMORY;
    return static_cast<Rule>(RULE_NO_VERSION + (status - PCF_NO_VERSION));
}

// Where a stop happened, for the end of its line: the table and the offset
// inside it, or the offset in the file for the header and the directory.
void describe_place(const PcfStop &stop, char *out, size_t size) {
    // For these four statuses the line names only the table, without an offset.
    bool missing = stop.status == PCF_NO_PROPERTIES || stop.status == PCF_NO_METRICS ||
                   stop.status == PCF_NO_BITMAPS || stop.status == PCF_NO_ENCODINGS;
    // Table type 0 is tested first, because there is then no table name to print; this form leaves
    // offset_in_table out.
    if (stop.table_type == 0)
        std::snprintf(out, size, "at file offset 0x%llx",
                      static_cast<unsigned long long>(stop.table_offset));
    else if (missing)
        std::snprintf(out, size, "%s table", pcf_table_name(stop.table_type));
    else
        std::snprintf(out, size, "%s table at offset 0x%llx, at 0x%llx inside it",
                      pcf_table_name(stop.table_type),
                      static_cast<unsigned long long>(stop.table_offset),
                      static_cast<unsigned long long>(stop.offset_in_table));
}

// Turns the reader's stop into the refusal that ends a rejected font's findings. check_pcf calls
// it only when pcf_read_font returned null.
void add_stop(FileFindings *findings, const PcfStop &stop) {
    Rule rule = stop_rule(stop.status);
    // Running out of memory belongs to no place in the file, so this stop gets a fixed text and
    // returns before a place is described.
    if (stop.status == PCF_NO_MEMORY) {
        add_refusal(findings, rule, 0,
                    "memory ran out, or the file needs more memory than its size allows");
        return;
    }
    // The longest form of the place takes 68 characters beside the table name, with both offsets
    // at 16 hex digits. That leaves 59 for the name and one for the final null; snprintf would cut
    // a longer text, not overrun.
    char place[128];
    describe_place(stop, place, sizeof place);
    const char *message = pcf_status_message(stop.status);
    // An empty detail gets its own format, so that the line reads "MESSAGE (PLACE)" without a
    // stray colon.
    if (stop.detail[0] != '\0')
        add_refusal(findings, rule, 0, "%s: %s (%s)", message, stop.detail, place);
    else
        add_refusal(findings, rule, 0, "%s (%s)", message, place);
}

// The directory ended early, after the entries of the tables that were read.
void add_directory_note(FileFindings *findings, const PcfStop &note) {
    char place[128];
    describe_place(note, place, sizeof place);
    // The note shares the PcfStop type with a real stop but goes out through add_finding, since
    // reading went on after it. The ": " is chosen together with the detail, so an empty detail
    // leaves no trace.
    add_finding(findings, RULE_DIRECTORY_ENDS_EARLY, 0,
                "%s: the table directory ends early%s%s (%s)", pcf_status_message(note.status),
                note.detail[0] != '\0' ? ": " : "", note.detail, place);
}

// Words for the reasons that share RULE_GLYPH_SKIPPED. PCF_SKIP_GLYPH_NUMBER would fall into the
// default and get the wrong text, but add_warnings words that reason itself and does not ask here.
const char *skip_reason(int reason) {
    switch (reason) {
    case PCF_SKIP_POSITION:
        return "position above row or column 255";
    case PCF_SKIP_ROWS_OUTSIDE:
        return "rows outside the bitmap data";
    default:
        return "metrics give a negative bitmap size";
    }
}

// Reports what the reader noted on its way, for refused and accepted fonts alike. Each kind of
// warning keeps a count and the details of its first case, so one line stands for the whole kind.
void add_warnings(FileFindings *findings, const PcfReadResult &result) {
    if (result.directory_note.status != PCF_OK)
        add_directory_note(findings, result.directory_note);
    const PcfWarnings &w = result.warnings;
    if (w.cut_short.count != 0) {
        add_finding(findings, RULE_TABLE_CUT_SHORT, 0,
                    "%s table at offset 0x%x is cut short by the end of the file: %u of %u "
                    "bytes; the rest reads as zero",
                    pcf_table_name(w.cut_short.first_type), w.cut_short.first_offset,
                    w.cut_short.first_present, w.cut_short.first_size);
        // The line above shows the first case; the others are only counted. Three tables cut short
        // give one finding and 2 unshown, a single one gives 0.
        add_unshown(findings, RULE_TABLE_CUT_SHORT, w.cut_short.count - 1);
    }
    if (w.second_tables.count != 0) {
        add_finding(findings, RULE_SECOND_TABLE, 0, "second %s table at offset 0x%x is ignored",
                    pcf_table_name(w.second_tables.first_type), w.second_tables.first_offset);
        add_unshown(findings, RULE_SECOND_TABLE, w.second_tables.count - 1);
    }
    // The index is itself the reason code, so the lines come out in the order of the reasons. They
    // need no add_unshown, as each line states its full count.
    for (int reason = 0; reason < PCF_SKIP_REASONS; ++reason) {
        const PcfSkippedGlyphs &skipped = w.skipped[reason];
        if (skipped.count == 0)
            continue;
        const char *glyphs = skipped.count == 1 ? "glyph" : "glyphs";
        // The 16-bit code is the row times 256 plus the column: row 1, column 2 prints as 0x0102.
        // With a row or column above 255 that sum would be ambiguous or too wide, hence the
        // separate form for PCF_SKIP_POSITION.
        if (reason == PCF_SKIP_GLYPH_NUMBER)
            // Left out here, but a reason for other readers to refuse the file.
            add_finding(findings, RULE_ENCODING_PAST_GLYPHS, 0,
                        "encodings table: %u %s past the glyphs of the metrics table (first: code "
                        "0x%04x, glyph %u): binprobe leaves %s out, and converters to BDF such as "
                        "pcf2bdf refuse the whole file",
                        skipped.count,
                        skipped.count == 1 ? "code names a glyph" : "codes name glyphs",
                        static_cast<unsigned>(skipped.first_row * 256 + skipped.first_col),
                        skipped.first_glyph, skipped.count == 1 ? "it" : "them");
        else if (reason == PCF_SKIP_POSITION)
            // Such a position has no 16-bit code: name its row and column.
            add_finding(findings, RULE_GLYPH_SKIPPED, 0,
                        "%u %s skipped: %s (first: row %d, column %d, glyph %u)", skipped.count,
                        glyphs, skip_reason(reason), skipped.first_row, skipped.first_col,
                        skipped.first_glyph);
        else
            add_finding(findings, RULE_GLYPH_SKIPPED, 0,
                        "%u %s skipped: %s (first: code 0x%04x, glyph %u)", skipped.count, glyphs,
                        skip_reason(reason),
                        static_cast<unsigned>(skipped.first_row * 256 + skipped.first_col),
                        skipped.first_glyph);
    }
}

void add_summary(FileFindings *findings, const PcfFileLayout &layout) {
    set_summary(findings,
                "PCF, %s byte first, %s bit first, glyph pad %u, scan unit %u, %s metrics, %u "
                "glyphs, %u tables",
                layout.msb_byte_first ? "MSB" : "LSB", layout.msb_bit_first ? "MSB" : "LSB",
                layout.glyph_pad, layout.scan_unit,
                layout.compressed_metrics ? "compressed" : "full", layout.glyph_count,
                layout.table_count);
}

} // namespace

void check_pcf(const unsigned char *data, size_t size, const ReadContext &context,
               FileFindings *findings) {
    // Nothing here looks at the glyphs' pixels.
    PcfReadResult result;
    PcfReadOptions options{};
    options.skip_bitmaps = true;
    Font *font = pcf_read_font(data, size, context, &result, options);
    // Comes before the null test, so that a refused font shows its warnings too, ahead of the
    // stop.
    add_warnings(findings, result);
    if (font == nullptr) {
        add_stop(findings, result.stop);
        return;
    }
    // The checks beyond the reader get both the raw bytes and the font built from them, so they
    // must run before font_free. A refused font never gets here, having no Font to look at.
    lint_pcf(data, size, font, findings);
    add_summary(findings, result.layout);
    font_free(font);
}
