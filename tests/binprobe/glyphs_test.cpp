// The metrics, bitmaps and encodings tables: their checks and the glyphs and
// range they give the Font.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "allocation_failures.h"
#include "binprobe/pcf_tables.h"
#include "fontmodel/memory.h"
#include "fontmodel/memory_testing.h"
#include "param_names.h"
#include "pcf_test_support.h"

namespace {

// Both arguments only alter the file built from the sample font, so two reports from this helper
// differ only by what the breaks or the layout changed.
std::string probe_with(const PcfBreaks &breaks, const PcfLayout &layout = {}) {
    return probe(pcf_font_file(sample_font(), layout, breaks));
}

// Drops the first table of each given type before pcf_file() lays the file out, so the directory
// has no entry for it either. A type the sample lacks would be passed over silently.
std::string probe_without(std::initializer_list<uint32_t> types) {
    std::vector<PcfTableBlob> blobs = pcf_tables(sample_font(), PcfLayout{});
    for (uint32_t type : types) {
        for (auto it = blobs.begin(); it != blobs.end(); ++it) {
            if (it->type == type) {
                blobs.erase(it);
                break;
            }
        }
    }
    return probe(pcf_file(blobs));
}

// The newlines on both sides make the heading match a whole line, so "00 20" cannot be found
// inside a longer line. The report's first line could never match, but that one names the font.
bool has_glyph(const std::string &report, const char *heading) {
    return report.find(std::string("\nCHAR ") + heading + "\n") != std::string::npos;
}

// The reader stops at the first table it misses, so each report has a single line even with two
// tables gone. The pairs pin the order: properties come before metrics, and metrics before
// encodings.
TEST(GlyphTables, MissingTablesAreReportedInReadingOrder) {
    EXPECT_EQ(probe_without({PCF_TYPE_METRICS}), "no Metrics Block\n");
    EXPECT_EQ(probe_without({PCF_TYPE_BITMAPS}), "no Bitmap Block\n");
    EXPECT_EQ(probe_without({PCF_TYPE_ENCODINGS}), "no Encoding Block\n");
    EXPECT_EQ(probe_without({PCF_TYPE_METRICS, PCF_TYPE_ENCODINGS}), "no Metrics Block\n");
    EXPECT_EQ(probe_without({PCF_TYPE_PROPERTIES, PCF_TYPE_METRICS}), "no Property Block\n");

    std::vector<PcfTableBlob> blobs = pcf_tables(sample_font(), PcfLayout{});
    // pcf_tables() gives properties, metrics, bitmaps and encodings at positions 0 to 3. Erasing
    // position 2 removes the bitmaps and leaves the 3 directory entries that the detail text
    // counts.
    blobs.erase(blobs.begin() + 2);
    ReadOutcome read = read_pcf(pcf_file(blobs));
    EXPECT_EQ(read.result.stop.status, PCF_NO_BITMAPS);
    EXPECT_EQ(read.result.stop.table_type, PCF_TYPE_BITMAPS);
    // With no table found there is no place in the file to point at, so the offset stays 0 while
    // the type still tells which table was wanted.
    EXPECT_EQ(read.result.stop.table_offset, 0u);
    EXPECT_STREQ(read.result.stop.detail, "the 3 directory entries read hold no table of type 8");
}

// One way to damage the sample font and the exact stop it must lead to. The table position serves
// twice, giving both the expected type and the expected file offset, so it must follow the order
// of pcf_tables().
struct BreakCase {
    const char *what;
    PcfBreaks breaks;
    // Compressed metrics have a 2-byte count and 5-byte entries in place of a 4-byte count and
    // 12-byte entries, so the 7 glyphs take 6 + 7 * 5 = 41 bytes instead of 8 + 7 * 12 = 92.
    bool compressed;
    PcfStatus status;
    size_t table; // position in pcf_tables()
    // Where the part that failed begins, not where the data ran out: 0 for the format word, 4 for
    // the count, 8 or 6 for the metrics entries.
    uint64_t offset_in_table;
    const char *detail;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BreakCase &c, std::ostream *os) {
    *os << c.what;
}

// Holds no state; it exists so that the cases below can be passed in as parameters.
class BrokenGlyphTable : public testing::TestWithParam<BreakCase> {};

// The blobs are kept beside the file made from them, because the expected table type and file
// offset are worked out from the same vector. A failed read gives no Font, so there is nothing to
// free here.
TEST_P(BrokenGlyphTable, FailsTheFontAndSaysWhere) {
    const BreakCase &c = GetParam();
    PcfLayout layout;
    layout.compressed_metrics = c.compressed;
    std::vector<PcfTableBlob> blobs = pcf_tables(sample_font(), layout, c.breaks);
    ReadOutcome read = read_pcf(pcf_file(blobs));
    EXPECT_EQ(read.font, nullptr);
    EXPECT_EQ(read.messages, std::string(pcf_status_message(c.status)) + "\n");
    const PcfStop &stop = read.result.stop;
    EXPECT_EQ(stop.status, c.status);
    EXPECT_EQ(stop.table_type, blobs[c.table].type);
    EXPECT_EQ(stop.table_offset, pcf_file_offset(blobs, c.table));
    EXPECT_EQ(stop.offset_in_table, c.offset_in_table);
    EXPECT_STREQ(stop.detail, c.detail);
}

// Lets a case state its damage inline, starting from a PcfBreaks that breaks nothing. The
// parameter is a plain function pointer, so the lambdas passed in cannot capture anything.
PcfBreaks with(void (*change)(PcfBreaks &)) {
    PcfBreaks breaks;
    change(breaks);
    return breaks;
}

// The sample font has 7 glyphs. Its format words are 0x0000000e (most
// significant byte and bit first, rows padded to 4 bytes) plus the layout
// kind; its metrics table holds 92 bytes (41 compressed), its bitmaps table
// 172, of which 120 are bitmap data from offset 52.
INSTANTIATE_TEST_SUITE_P(
    Tables, BrokenGlyphTable,
    testing::Values(
        BreakCase{"metrics kind", with([](PcfBreaks &b) { b.metrics_kind = 0x200; }), false,
                  PCF_BAD_METRICS_FORMAT, 1, 0,
                  "the format word 0x0000020e gives layout kind 0x200; the table has kind 0 or "
                  "0x100"},
        BreakCase{"bitmaps kind compressed", with([](PcfBreaks &b) { b.bitmaps_kind = 0x100; }),
                  false, PCF_BAD_BITMAPS_FORMAT, 2, 0,
                  "the format word 0x0000010e gives layout kind 0x100; the table has only kind 0"},
        BreakCase{"encodings kind", with([](PcfBreaks &b) { b.encodings_kind = 0x100; }), false,
                  PCF_BAD_ENCODINGS_FORMAT, 3, 0,
                  "the format word 0x0000010e gives layout kind 0x100; the table has only kind 0"},
        BreakCase{"more bitmaps than metrics", with([](PcfBreaks &b) { b.bitmaps_count = 8; }),
                  false, PCF_GLYPH_COUNT_MISMATCH, 2, 4,
                  "the table has 8 glyphs, the metrics table 7"},
        BreakCase{"metrics entries past the end", with([](PcfBreaks &b) {
                      // Both counts go up together so that the two tables still agree and only the
                      // size is wrong: 8 + 8 * 12 = 104 bytes needed, 92 present. Raising one
                      // alone would make it a count mismatch.
                      b.metrics_count = 8;
                      b.bitmaps_count = 8;
                  }),
                  false, PCF_BAD_METRICS_SIZE, 1, 8,
                  "the table holds 92 bytes, 8 entries of 12 bytes need 104"},
        BreakCase{"compressed entries past the end", with([](PcfBreaks &b) {
                      // The same damage with the smaller header and entries: 4 bytes of format, 2
                      // of count and 8 * 5 of entries make 46, against 41 present.
                      b.metrics_count = 8;
                      b.bitmaps_count = 8;
                  }),
                  true, PCF_BAD_METRICS_SIZE, 1, 6,
                  "the table holds 41 bytes, 8 entries of 5 bytes need 46"},
        BreakCase{"huge metrics count", with([](PcfBreaks &b) {
                      // 4294967295 * 12 + 8 = 51539607548 does not fit in 32 bits, so the detail
                      // text also shows that the size was summed in a wider type.
                      b.metrics_count = 0xFFFFFFFFu;
                      b.bitmaps_count = 0xFFFFFFFFu;
                  }),
                  false, PCF_BAD_METRICS_SIZE, 1, 8,
                  "the table holds 92 bytes, 4294967295 entries of 12 bytes need 51539607548"},
        BreakCase{"bitmap size past the end", with([](PcfBreaks &b) {
                      // The sum 52 + 4294967280 is 4294967332. Cut to 32 bits it would be 36, less
                      // than the table's 172 bytes, and the check would pass, so this case needs
                      // 64-bit arithmetic in the reader.
                      b.bitmap_sizes = {{64, 64, 0xFFFFFFF0u, 64}};
                  }),
                  false, PCF_BAD_BITMAPS_SIZE, 2, 52,
                  "the table holds 172 bytes, 4294967280 bytes of bitmap data need 4294967332"},
        BreakCase{"bitmap data one byte past the end", with([](PcfBreaks &b) {
                      // The bitmap data starts at 8 + 4 * 7 + 16 = 52, so 121 bytes end at 173,
                      // one more than the table holds. This is the smallest size that must be
                      // refused.
                      b.bitmap_sizes = {{64, 64, 121, 64}};
                  }),
                  false, PCF_BAD_BITMAPS_SIZE, 2, 52,
                  "the table holds 172 bytes, 121 bytes of bitmap data need 173"}),
    names_from(&BreakCase::what));

TEST(GlyphTables, TheBitmapSizeOfTheFilesOwnPadIsTheOneUsed) {
    // Glyph pad 4 uses the third size, 120 bytes here; the others may hold
    // anything.
    const std::string intact = probe(pcf_font_file(sample_font()));
    PcfBreaks others_broken;
    // 0xFFFFFFFF in the unused places would fail the size check if the reader looked at them, and
    // 7 would be too small for the glyphs. An unchanged report shows that neither is consulted.
    others_broken.bitmap_sizes = {{0xFFFFFFFFu, 7, 120, 0xFFFFFFFFu}};
    EXPECT_EQ(probe_with(others_broken), intact);

    // With no bitmap data, only glyphs without pixels are kept.
    PcfBreaks no_data;
    // A size of 0 is accepted, although the bytes are still in the table: what counts is the
    // declared size. Glyphs with rows then fall outside the data and are dropped one by one,
    // without failing the font.
    no_data.bitmap_sizes = {{120, 120, 0, 120}};
    std::string report = probe_with(no_data);
    EXPECT_TRUE(has_glyph(report, "00 20"));
    EXPECT_FALSE(has_glyph(report, "00 41"));
    EXPECT_FALSE(has_glyph(report, "01 42"));
}

// Most cuts are one byte short of a boundary, so that each fixed part is the first that does not
// fit. The reported offset is the start of that part, and the number in the text is the size the
// table would need up to its end.
TEST(GlyphTables, TablesTooShortForTheirFixedFieldsAreRefused) {
    struct Cut {
        size_t table; // position in pcf_tables()
        size_t size;
        PcfStatus status;
        uint64_t offset_in_table;
        const char *part; // what does not fit
    };
    // The sample font's range is columns 32 to 126 of rows 0 and 1.
    const Cut cuts[] = {
        {1, 3, PCF_BAD_METRICS_SIZE, 0, "the format word needs 4"},
        {1, 7, PCF_BAD_METRICS_SIZE, 4, "the glyph count needs 8"},
        {2, 3, PCF_BAD_BITMAPS_SIZE, 0, "the format word needs 4"},
        {2, 7, PCF_BAD_BITMAPS_SIZE, 4, "the glyph count needs 8"},
        {2, 8 + 4 * 7 - 1, PCF_BAD_BITMAPS_SIZE, 8, "7 glyph offsets of 4 bytes need 36"},
        {2, 8 + 4 * 7 + 15, PCF_BAD_BITMAPS_SIZE, 36, "the four bitmap sizes need 52"},
        {3, 3, PCF_BAD_ENCODINGS_SIZE, 0, "the format word needs 4"},
        {3, 13, PCF_BAD_ENCODINGS_SIZE, 4, "the code range and default character need 14"},
        {3, 14, PCF_BAD_ENCODINGS_SIZE, 14, "190 index entries of 2 bytes need 394"},
    };
    for (const Cut &cut : cuts) {
        // The tables are built anew for each cut because the resize below destroys the end of one
        // of them.
        std::vector<PcfTableBlob> blobs = pcf_tables(sample_font(), PcfLayout{});
        // The cut is made before the file is put together, so the reader meets a table that is
        // itself too small, not a file that ends early. For the index, 95 columns by 2 rows need
        // 14 + 190 * 2 = 394 bytes.
        blobs[cut.table].bytes.resize(cut.size);
        ReadOutcome read = read_pcf(pcf_file(blobs));
        EXPECT_EQ(read.font, nullptr);
        EXPECT_EQ(read.result.stop.status, cut.status) << cut.table << " cut to " << cut.size;
        EXPECT_EQ(read.result.stop.table_type, blobs[cut.table].type);
        EXPECT_EQ(read.result.stop.offset_in_table, cut.offset_in_table)
            << cut.table << " cut to " << cut.size;
        EXPECT_EQ(std::string(read.result.stop.detail),
                  "the table holds " + std::to_string(cut.size) + " bytes, " + cut.part);
    }
}

TEST(GlyphTables, AnIndexLargerThanItsTableIsRefused) {
    // The range widened to 65536 x 65536 codes; the index stays as it is.
    std::vector<PcfTableBlob> blobs = pcf_tables(sample_font(), PcfLayout{});
    // The four 16-bit fields after the format word are first column, last column, first row and
    // last row, at offsets 4, 6, 8 and 10. The full range has 65536 * 65536 = 4294967296 entries,
    // a product that would wrap to 0 in 32 bits and seem to need no index at all.
    pcf_patch16(blobs[3], 4, 0);
    pcf_patch16(blobs[3], 6, 0xFFFF);
    pcf_patch16(blobs[3], 8, 0);
    pcf_patch16(blobs[3], 10, 0xFFFF);
    ReadOutcome read = read_pcf(pcf_file(blobs));
    EXPECT_EQ(read.messages, "bad size in Encodings\n");
    EXPECT_STREQ(read.result.stop.detail,
                 "the table holds 394 bytes, 4294967296 index entries of 2 bytes need 8589934606");
    // One column more than the index holds.
    blobs = pcf_tables(sample_font(), PcfLayout{});
    // Last column 127 makes 96 columns by 2 rows, 192 entries, which need 14 + 384 = 398 bytes
    // where the table has 394.
    pcf_patch16(blobs[3], 6, 127);
    EXPECT_EQ(probe(pcf_file(blobs)), "bad size in Encodings\n");
}

// True only if no skip reason, no cut table and no second table was counted. A caller that expects
// one warning has to clear it first.
bool no_warnings(const PcfWarnings &w) {
    for (const PcfSkippedGlyphs &skipped : w.skipped) {
        if (skipped.count != 0)
            return false;
    }
    return w.cut_short.count == 0 && w.second_tables.count == 0;
}

// Glyph 3 is 'g' at code 0x67; its index entry is entry 0x67 - 0x20.
TEST(GlyphTables, GlyphsThatDoNotFitTheirTablesAreSkippedWithoutAllocating) {
    // Checks first that the undamaged font has the glyph and gives no warning; otherwise its
    // absence in the cases below would prove nothing.
    ReadOutcome intact = read_pcf(pcf_font_file(sample_font()));
    ASSERT_NE(intact.font, nullptr);
    EXPECT_NE(glyph_get(intact.font, 0, 0x67), nullptr);
    EXPECT_TRUE(no_warnings(intact.result.warnings));
    font_free(intact.font);
    PcfBreaks unmapped;
    // An index entry of 0xFFFF means that the code has no glyph. This font is the yardstick: a
    // skipped glyph must leave the same report and the same number of allocations as one that was
    // never mapped.
    unmapped.index_entries[0x67 - 0x20] = 0xFFFF;
    // Makes no allocation fail and starts the count afresh, so that mem_allocations() covers just
    // the probe that follows.
    mem_fail_at(0);
    std::string without_g = probe(pcf_font_file(sample_font(), {}, unmapped));
    long allocations_without_g = mem_allocations();
    ASSERT_FALSE(has_glyph(without_g, "00 67"));

    struct SkipCase {
        const char *what;
        PcfBreaks breaks;
        size_t metrics_patch_at; // 0, or where a 16-bit metrics value becomes 0xFFFC
        PcfSkipReason reason;
        // The glyph number as the index entry gives it, which may lie beyond the glyphs the font
        // has, as 7 and 0xFFFE do.
        uint32_t glyph;
    };
    const SkipCase cases[] = {
        {"rows past the data", with([](PcfBreaks &b) { b.glyph_offsets[3] = 0xFFFFFFF0u; }), 0,
         PCF_SKIP_ROWS_OUTSIDE, 3},
        // Its five rows lie 4 bytes apart; the last would end 1 byte past the
        // 120 bytes of bitmap data.
        {"last row outside", with([](PcfBreaks &b) { b.glyph_offsets[3] = 120 - 4 * 4; }), 0,
         PCF_SKIP_ROWS_OUTSIDE, 3},
        {"beyond the metrics", with([](PcfBreaks &b) { b.index_entries[0x67 - 0x20] = 7; }), 0,
         PCF_SKIP_GLYPH_NUMBER, 7},
        {"far beyond the metrics",
         with([](PcfBreaks &b) { b.index_entries[0x67 - 0x20] = 0xFFFE; }), 0,
         PCF_SKIP_GLYPH_NUMBER, 0xFFFE},
        // Ascent 3 and descent -4: a row count of -1.
        {"negative height", PcfBreaks{}, 8 + 12 * 3 + 8, PCF_SKIP_NEGATIVE_SIZE, 3},
    };
    for (const SkipCase &c : cases) {
        std::vector<PcfTableBlob> blobs = pcf_tables(sample_font(), PcfLayout{}, c.breaks);
        // Offset 0 can stand for no patch because the format word lies there, never a metrics
        // value. The one patch used, at 8 + 12 * 3 + 8 = 52, hits the descent of glyph 3, and
        // 0xFFFC is -4 as a signed 16-bit value.
        if (c.metrics_patch_at != 0)
            pcf_patch16(blobs[1], c.metrics_patch_at, 0xFFFC);
        mem_fail_at(0);
        ReadOutcome read = read_pcf(pcf_file(blobs));
        // The yardstick was counted over a whole probe and this is a read alone, so the comparison
        // relies on printing a report taking nothing from the counted allocator.
        EXPECT_EQ(mem_allocations(), allocations_without_g) << c.what;
        ASSERT_NE(read.font, nullptr) << c.what;
        // The messages are part of the comparison: a skipped glyph adds no line to the output and
        // shows only in the warnings.
        EXPECT_EQ(read.messages + report_text(read.font), without_g) << c.what;
        font_free(read.font);
        PcfWarnings &warnings = read.result.warnings;
        const PcfSkippedGlyphs &skipped = warnings.skipped[c.reason];
        EXPECT_EQ(skipped.count, 1u) << c.what;
        EXPECT_EQ(skipped.first_row, 0) << c.what;
        EXPECT_EQ(skipped.first_col, 0x67) << c.what;
        EXPECT_EQ(skipped.first_glyph, c.glyph) << c.what;
        // Clearing the expected warning lets no_warnings() check that the glyph was not counted
        // under a second reason as well.
        warnings.skipped[c.reason] = PcfSkippedGlyphs{};
        EXPECT_TRUE(no_warnings(warnings)) << c.what;
    }
}

TEST(GlyphTables, SkippedGlyphsAreCountedWithTheFirstOfThem) {
    // Codes 0x41, 0x57 and 0x141 all name glyph 9, beyond the 7 glyphs.
    PcfBreaks breaks;
    // A row has 95 columns, so code 0x141, row 1 column 0x41, is entry 95 + 33 = 128. The others
    // are entries 33 and 55 of row 0, which makes 0x41 the first one met.
    for (size_t entry : {size_t(0x41 - 0x20), size_t(0x57 - 0x20), size_t(95 + 0x41 - 0x20)})
        breaks.index_entries[entry] = 9;
    ReadOutcome read = read_pcf(pcf_font_file(sample_font(), {}, breaks));
    ASSERT_NE(read.font, nullptr);
    // The warnings are held in the read result and not in the Font, so they can still be looked at
    // after it is freed.
    font_free(read.font);
    const PcfSkippedGlyphs &skipped = read.result.warnings.skipped[PCF_SKIP_GLYPH_NUMBER];
    EXPECT_EQ(skipped.count, 3u);
    EXPECT_EQ(skipped.first_row, 0);
    EXPECT_EQ(skipped.first_col, 0x41);
    EXPECT_EQ(skipped.first_glyph, 9u);
}

TEST(GlyphTables, AGlyphEndingExactlyAtTheDataEndIsKept) {
    // The last glyph (9 rows, 4 bytes apart, 1 byte each) moved so that its last
    // row ends on the last byte of the 120 bytes of data, then one byte further.
    PcfBreaks breaks;
    // The offset is 120 - 33 = 87, so the ninth row starts at 87 + 32 = 119, the last byte of
    // data. Only the one byte used of that row has to fit, not its padding.
    breaks.glyph_offsets[6] = 120 - (8 * 4 + 1);
    EXPECT_TRUE(has_glyph(probe_with(breaks), "01 42"));
    breaks.glyph_offsets[6] += 1;
    EXPECT_FALSE(has_glyph(probe_with(breaks), "01 42"));
}

TEST(GlyphTables, HugeMetricsCostNoAllocationWithoutBitmapData) {
    // Glyph 3 claims 65534 rows of 8192 bytes, which its 20 bytes of data lack.
    std::vector<PcfTableBlob> blobs = pcf_tables(sample_font(), PcfLayout{});
    // Entry 3 starts at 8 + 36 = 44. Its fields are 2 bytes each: left bearing, right bearing,
    // width, ascent, descent and attributes. The width at +4 is left alone, since the bitmap's
    // size comes from the bearings: 32767 + 32768 = 65535 pixels make 8192 bytes a row.
    size_t entry = 8 + 12 * 3;
    pcf_patch16(blobs[1], entry, 0x8000);     // left bearing -32768
    pcf_patch16(blobs[1], entry + 2, 0x7FFF); // right bearing 32767
    pcf_patch16(blobs[1], entry + 6, 0x7FFF); // ascent
    pcf_patch16(blobs[1], entry + 8, 0x7FFF); // descent
    mem_fail_at(0);
    std::string report = probe(pcf_file(blobs));
    // Must be read before the next mem_fail_at(0) starts a new count.
    long allocations = mem_allocations();
    EXPECT_FALSE(has_glyph(report, "00 67"));
    PcfBreaks unmapped;
    unmapped.index_entries[0x67 - 0x20] = 0xFFFF;
    mem_fail_at(0);
    EXPECT_EQ(report, probe(pcf_font_file(sample_font(), {}, unmapped)));
    // Equal counts show that the rows are checked against the data before memory for them is asked
    // for; the other order would request over 500 MB.
    EXPECT_EQ(mem_allocations(), allocations);
}

// A font of codes 0 to last_col of row 0, all mapped to its one glyph.
Bytes one_glyph_everywhere(const TestGlyph &glyph, uint16_t last_col, uint16_t last_row = 0) {
    TestFont font;
    font.glyphs = {glyph};
    font.last_col = last_col;
    font.last_row = last_row;
    PcfBreaks breaks;
    // Starts at 1 because entry 0 is already mapped by the glyph itself, which callers give code
    // 0.
    for (size_t i = 1; i < size_t(last_col + 1) * (last_row + 1); ++i)
        breaks.index_entries[i] = 0;
    return pcf_font_file(font, PcfLayout{}, breaks);
}

TEST(GlyphTables, CodesSharingAGlyphFailTheFontPastTheBitmapAllowance) {
    // A 2000 x 2000 glyph of 500 kB and 2000 rows, from 504 kB of bitmap data
    // (rows padded to 252 bytes), mapped from many codes: as many copies as the
    // allowance holds are read, one more fails the font.
    TestGlyph glyph = make_glyph(0, 0, 2000, 2000, 2000, 0,
                                 std::vector<std::string>(2000, std::string(2000, '#')));
    // In the file a row takes 252 bytes, in memory 250. Each copy is charged 2000 * 250 bytes of
    // bitmap plus one for each of its 2000 rows, 502000 in all.
    const uint64_t data_size = 2000 * 252, taken = 500000 + 2000;
    const uint64_t allowance = glyph_bitmap_allowance(data_size, stored_size_unknown);
    // The division rounds down, so this is the largest number of copies that stays within the
    // allowance.
    const uint16_t fits = static_cast<uint16_t>(allowance / taken);
    // More than one copy must fit for the glyph to be shared at all, and the failing column must
    // stay below 256, since a code beyond that stores no glyph and would take nothing.
    ASSERT_GT(fits, 1);
    ASSERT_LT(fits, 256);

    // The argument is the last column, counted from 0, so fits - 1 gives exactly as many codes as
    // copies fit. The glyph at that last code shows that the final copy was made.
    ReadOutcome read = read_pcf(one_glyph_everywhere(glyph, fits - 1));
    ASSERT_NE(read.font, nullptr);
    EXPECT_NE(glyph_get(read.font, 0, fits - 1), nullptr);
    font_free(read.font);

    // One code more: column number fits is copy fits + 1, the first to go past the allowance, and
    // the detail gives the total including that copy.
    read = read_pcf(one_glyph_everywhere(glyph, fits));
    EXPECT_EQ(read.font, nullptr);
    EXPECT_EQ(read.messages, "bad size in Bitmaps\n");
    const PcfStop &stop = read.result.stop;
    EXPECT_EQ(stop.table_type, PCF_TYPE_BITMAPS);
    EXPECT_EQ(stop.offset_in_table, 8 + 4 + 16u); // the glyph's bitmap
    EXPECT_EQ(std::string(stop.detail),
              "glyph 0 at row 0 column " + std::to_string(fits) + " takes the bitmaps to " +
                  std::to_string((fits + 1) * taken) + " bytes, past the allowance of " +
                  std::to_string(allowance) + " for " + std::to_string(data_size) +
                  " bytes of data");
}

TEST(GlyphTables, CodesSharingAGlyphStopSoonerWhenTheFileAsStoredIsSmall) {
    // The glyph of the test above shared by codes, and a glyph no code maps to
    // that takes the bitmap data to 5.5 MB: twice that plus 8 MiB holds more
    // copies than 16 MiB plus 64 times the 1000 bytes of a small compressed
    // file, which bounds what the copies may print.
    TestGlyph glyph = make_glyph(0, 0, 2000, 2000, 2000, 0,
                                 std::vector<std::string>(2000, std::string(2000, '#')));
    // Code -1 keeps the glyph out of the index. Its 8000 pixels by 5000 rows add 5000000 bytes to
    // the bitmap data, which raises the bound that depends on the data without using any of it.
    TestGlyph unused{-1, 0, 8000, 8000, 5000, 0, 0, Bytes(1000 * 5000, 0)};
    const uint64_t data_size = 2000 * 252 + 1000 * 5000, taken = 500000 + 2000, stored = 1000;
    const uint64_t by_memory = glyph_bitmap_allowance(data_size, stored_size_unknown) / taken;
    const uint64_t by_output = glyph_bitmap_allowance(data_size, stored) / taken;
    // The stored size must give the tighter bound, or the second read would succeed as the first
    // does and the test would show nothing.
    ASSERT_LT(by_output, by_memory);
    ASSERT_LT(by_memory, 256u);
    TestFont font;
    font.glyphs = {glyph, unused};
    // As many codes as the bound by data alone admits, so the first read just succeeds and only
    // the stored size can make the second one fail.
    font.last_col = static_cast<uint16_t>(by_memory - 1);
    PcfBreaks breaks;
    for (size_t i = 1; i < by_memory; ++i)
        breaks.index_entries[i] = 0;
    Bytes file = pcf_font_file(font, PcfLayout{}, breaks);

    ReadOutcome read = read_pcf(file); // no file's bounds in force
    ASSERT_NE(read.font, nullptr);
    font_free(read.font);
    ReadContext context;
    // Only the stated size changes; both reads get the same bytes, as they would after unpacking a
    // compressed file of 1000 bytes.
    context.stored_size = stored;
    read = read_pcf(file, context);
    EXPECT_EQ(read.font, nullptr);
    EXPECT_EQ(read.messages, "bad size in Bitmaps\n");
    std::string detail = read.result.stop.detail;
    std::string at = "glyph 0 at row 0 column " + std::to_string(by_output) + " takes";
    // Finding the text at position 0 tests how the detail begins. The rest, with its totals, is
    // left out of the check.
    EXPECT_EQ(detail.rfind(at, 0), 0u) << detail;
}

TEST(GlyphTables, RowsWithoutPixelsCountTowardsTheAllowanceToo) {
    // 65534 rows without pixels need no bitmap data but print a line each;
    // mapped from every code, one 12-byte entry would print 4 billion lines.
    TestGlyph glyph = make_glyph(0, 0, 0, 1, 32767, 32767, std::vector<std::string>(65534, ""));
    // A glyph without pixels is charged for its rows alone, 32767 + 32767 = 65534 a copy. There is
    // no bitmap data, so only the fixed part of the allowance is left to use up.
    const uint64_t fits = glyph_bitmap_allowance(0, stored_size_unknown) / 65534;
    ASSERT_LT(fits, 65536u);
    ReadOutcome read = read_pcf(one_glyph_everywhere(glyph, 255, 255));
    EXPECT_EQ(read.font, nullptr);
    EXPECT_EQ(read.messages, "bad size in Bitmaps\n");
    std::string detail = read.result.stop.detail;
    // The range has 256 columns a row, so the code that fails, number fits counted from 0, lies at
    // row fits / 256 and column fits % 256.
    std::string at = "glyph 0 at row " + std::to_string(fits / 256) + " column " +
                     std::to_string(fits % 256) + " takes";
    EXPECT_EQ(detail.rfind(at, 0), 0u) << detail;
}

// Memory that runs out for a glyph fails the font, with no line of the
// reader's own; the driver's failure line says the rest.
TEST(GlyphTables, AGlyphThatCannotBeStoredFailsTheFont) {
    Bytes file = pcf_font_file(sample_font());
    ReadOutcome read{};
    // A clean read first tells how many allocations there are; the loop below then repeats the
    // read once for each of them, with that one failing.
    long needed = allocations_of([&] { read = read_pcf(file); });
    font_free(read.font);
    int glyph_failures = 0;
    fail_each_allocation(
        needed, [&] { read = read_pcf(file); },
        [&](long) {
            font_free(read.font);
            // Glyphs are stored while the index is walked, so running out of memory for one is
            // reported against the encodings table. Failures at other stages are passed over here.
            if (read.result.stop.status != PCF_NO_MEMORY ||
                read.result.stop.table_type != PCF_TYPE_ENCODINGS)
                return;
            ++glyph_failures;
            EXPECT_EQ(read.font, nullptr);
            EXPECT_EQ(read.messages, "");
            EXPECT_EQ(std::string(read.result.stop.detail).rfind("no memory to store glyph ", 0),
                      0u)
                << read.result.stop.detail;
        });
    // The glyph rows and bitmaps of the sample take one glyph block.
    EXPECT_EQ(glyph_failures, 1);
}

TEST(GlyphTables, TheRangeIsTheOneTheEncodingsDeclare) {
    PcfBreaks no_space;
    // Entry 0 is column 32 of row 0, the first code of the range. The report still says col 32, so
    // the range is not narrowed to the codes that have glyphs.
    no_space.index_entries[0] = 0xFFFF;
    std::string report = probe_with(no_space);
    EXPECT_EQ(report.rfind("-test-sample-medium-r-normal--9-90-75-75-c-60-iso10646-1 : col 32 - "
                           "126 row 0 - 1\n",
                           0),
              0u)
        << report;
    EXPECT_FALSE(has_glyph(report, "00 20"));
    EXPECT_TRUE(has_glyph(report, "00 41"));
}

TEST(GlyphTables, IndexEntriesRunRowByRow) {
    // Rows 0x20-0x21, columns 0x21-0x7E: entry 94 is row 0x21, column 0x21.
    TestFont font;
    font.glyphs = {make_glyph(-1, 0, 2, 3, 1, 0, {"##"}), make_glyph(-1, 0, 1, 2, 1, 0, {"#"})};
    font.first_row = 0x20;
    font.last_row = 0x21;
    font.first_col = 0x21;
    font.last_col = 0x7E;
    PcfBreaks breaks;
    // Columns 0x21 to 0x7E are 94 a row, so entry 93 is the last of row 0x20 and entry 94 the
    // first of row 0x21. Walking column by column would put both elsewhere.
    breaks.index_entries[94] = 0;
    breaks.index_entries[93] = 1;
    ReadOutcome read = read_pcf(pcf_font_file(font, PcfLayout{}, breaks));
    ASSERT_NE(read.font, nullptr);
    EXPECT_EQ(read.font->first_row, 0x20);
    EXPECT_EQ(read.font->last_col, 0x7E);
    Glyph *at_94 = glyph_get(read.font, 0x21, 0x21);
    Glyph *at_93 = glyph_get(read.font, 0x20, 0x7E);
    ASSERT_NE(at_94, nullptr);
    ASSERT_NE(at_93, nullptr);
    // The right bearings 2 and 1 tell the two glyphs apart, so swapped positions would show.
    EXPECT_EQ(at_94->metrics.right_bearing, 2);
    EXPECT_EQ(at_93->metrics.right_bearing, 1);
    int present = 0;
    // Looks at every position a Font has, so a glyph stored in a wrong place as well as the right
    // one is noticed.
    for (int row = 0; row < 256; ++row)
        for (int col = 0; col < 256; ++col)
            present += glyph_get(read.font, row, col) != nullptr;
    EXPECT_EQ(present, 2);
    font_free(read.font);
}

TEST(GlyphTables, ColumnsAbove255AreWalkedButHoldNoGlyph) {
    TestFont font;
    font.glyphs = {make_glyph(-1, 0, 2, 3, 1, 0, {"##"}), make_glyph(-1, 0, 1, 2, 1, 0, {"#"})};
    font.first_col = 250;
    font.last_col = 300;
    font.first_row = 0;
    font.last_row = 1;
    PcfBreaks breaks;
    // Columns 250 to 300 are 51 a row, so entry 6 is column 256 and row 1 starts at entry 51. The
    // columns past 255 must still be counted in the stride, or the glyph at row 1 column 255 would
    // be looked for in the wrong entry.
    breaks.index_entries[6] = 0;       // row 0, column 256
    breaks.index_entries[51 + 5] = 1;  // row 1, column 255
    breaks.index_entries[51 + 50] = 0; // row 1, column 300
    ReadOutcome read = read_pcf(pcf_font_file(font, PcfLayout{}, breaks));
    ASSERT_NE(read.font, nullptr);
    std::string report = report_text(read.font);
    font_free(read.font);
    EXPECT_EQ(report.rfind("(null) : col 250 - 300 row 0 - 1\n", 0), 0u) << report;
    EXPECT_TRUE(has_glyph(report, "01 ff"));
    // Column 256 cut to 8 bits would be column 0, and the glyph would turn up in row 0.
    EXPECT_EQ(report.find("\nCHAR 00"), std::string::npos);
    const PcfSkippedGlyphs &skipped = read.result.warnings.skipped[PCF_SKIP_POSITION];
    // Columns 256 and 300 are counted, column 255 is not: it is the last that can hold a glyph.
    EXPECT_EQ(skipped.count, 2u);
    EXPECT_EQ(skipped.first_row, 0);
    EXPECT_EQ(skipped.first_col, 256);
    EXPECT_EQ(skipped.first_glyph, 0u);
}

TEST(GlyphTables, AnEmptyOrInvertedRangeStoresNoGlyph) {
    struct Range {
        uint16_t first_col, last_col, first_row, last_row;
        const char *line;
    };
    // The cases invert the columns, then both, then the rows. With both inverted the spans are 5 -
    // 10 + 1 = -4 and 1 - 3 + 1 = -1, whose product is a plausible 4 entries, so each span has to
    // be checked by itself.
    for (const Range &r : {Range{10, 5, 0, 0, "(null) : col 10 - 5 row 0 - 0\n"},
                           Range{10, 5, 3, 1, "(null) : col 10 - 5 row 3 - 1\n"},
                           Range{0, 0, 3, 1, "(null) : col 0 - 0 row 3 - 1\n"}}) {
        TestFont font;
        font.glyphs = {make_glyph(-1, 0, 2, 3, 1, 0, {"##"})};
        font.first_col = r.first_col;
        font.last_col = r.last_col;
        font.first_row = r.first_row;
        font.last_row = r.last_row;
        std::vector<PcfTableBlob> blobs = pcf_tables(font, PcfLayout{});
        // Entries that a product of two negative spans would take for glyphs.
        blobs[3].bytes.insert(blobs[3].bytes.end(), 16, 0);
        ReadOutcome read = read_pcf(pcf_file(blobs));
        ASSERT_NE(read.font, nullptr);
        EXPECT_EQ(read.messages, "");
        // With no glyph to narrow them, the bounds keep their starting values, 32767 for the
        // minimum and -32767 for the maximum, and the range is printed as declared.
        EXPECT_EQ(report_text(read.font), std::string(r.line) +
                                              "minbound\nleft 32767, right 32767, ascent 32767, "
                                              "descent 32767, width 32767\nmaxbound\nleft -32767, "
                                              "right -32767, ascent -32767, descent -32767, width "
                                              "-32767\n");
        font_free(read.font);
    }
}

TEST(GlyphTables, RowPaddingIsNeverCopied) {
    // A 10-pixel glyph has 2-byte rows; in the file they are padded to the
    // glyph pad, and the padding may hold anything.
    TestFont font;
    font.glyphs = {make_glyph(0x41, 0, 10, 11, 3, 0, {"#--------#", "-########-", "##########"})};
    for (int pad : {4, 8}) {
        PcfLayout layout;
        layout.glyph_pad = pad;
        std::vector<PcfTableBlob> blobs = pcf_tables(font, layout);
        Bytes &bitmaps = blobs[2].bytes;
        // The bitmap follows 8 bytes of format and count, one 4-byte glyph offset and the four
        // sizes.
        size_t data_at = 8 + 4 + 16;
        // Overwrites every byte of a row after its first two, up to the pad: bytes 2 and 3 for pad
        // 4, bytes 2 to 7 for pad 8.
        for (size_t row = 0; row < 3; ++row)
            for (size_t x = 2; x < size_t(pad); ++x)
                bitmaps[data_at + row * size_t(pad) + x] = 0xA5;
        ReadOutcome read = read_pcf(pcf_file(blobs));
        ASSERT_NE(read.font, nullptr);
        Glyph *glyph = glyph_get(read.font, 0, 0x41);
        ASSERT_NE(glyph, nullptr);
        // Each row is 10 bits from the most significant down, the last 6 bits being 0:
        // "#--------#" gives 0x80 0x40, "-########-" gives 0x7F 0x80 and ten set pixels 0xFF 0xC0.
        // The rows lie 2 bytes apart in memory whatever the file's pad.
        const unsigned char expected[6] = {0x80, 0x40, 0x7F, 0x80, 0xFF, 0xC0};
        EXPECT_EQ(0, std::memcmp(glyph->bitmap, expected, 6)) << "pad " << pad;
        font_free(read.font);
    }
}

TEST(GlyphTables, GlyphsWithoutPixelsShareTheEmptyBitmap) {
    TestFont font;
    // The two ways to have no pixels: the first glyph has 5 rows of width 0, the second is 4
    // pixels wide with no rows. The first still prints five empty lines.
    font.glyphs = {make_glyph(0x20, 3, 3, 4, 5, 0, {}), make_glyph(0x21, 0, 4, 4, 0, 0, {})};
    ReadOutcome read = read_pcf(pcf_font_file(font));
    ASSERT_NE(read.font, nullptr);
    // Compares addresses, not contents: such glyphs point to the one shared bitmap and have no
    // block of their own.
    EXPECT_EQ(glyph_get(read.font, 0, 0x20)->bitmap, empty_bitmap);
    EXPECT_EQ(glyph_get(read.font, 0, 0x21)->bitmap, empty_bitmap);
    EXPECT_EQ(report_text(read.font).substr(report_text(read.font).find("\nCHAR 00 20")),
              "\nCHAR 00 20\nleft 3, right 3, ascent 5, descent 0, width 4\n\n\n\n\n\n"
              "\nCHAR 00 21\nleft 0, right 4, ascent 0, descent 0, width 4\n");
    font_free(read.font);
}

TEST(Metrics, CompressedBytesAreBiasedBy128) {
    // Glyph 0's five bytes written by hand: left bearing, right bearing, width,
    // ascent, descent, each its value plus 128.
    TestFont font;
    // The attributes 0x1234 have no place in a compressed entry, so they must come back as 0
    // below.
    font.glyphs = {make_glyph(0x41, 0, 1, 1, 1, 0, {"#"}, 0x1234)};
    PcfLayout compressed;
    compressed.compressed_metrics = true;
    std::vector<PcfTableBlob> blobs = pcf_tables(font, compressed);
    const unsigned char entry[5] = {0x00, 0xFF, 0x80, 0x7F, 0x81};
    // Guards the copy that follows: 4 bytes of format, 2 of count and the single 5-byte entry are
    // all there is to overwrite.
    ASSERT_EQ(blobs[1].bytes.size(), 6u + 5u);
    std::copy(entry, entry + 5, blobs[1].bytes.begin() + 6);
    ReadOutcome read = read_pcf(pcf_file(blobs));
    ASSERT_NE(read.font, nullptr);
    const CharMetrics &m = glyph_get(read.font, 0, 0x41)->metrics;
    EXPECT_EQ(m.left_bearing, -128);
    EXPECT_EQ(m.right_bearing, 127);
    EXPECT_EQ(m.width, 0);
    // Ascent -1 and descent 1 add up to 0 rows, so the glyph needs no bitmap data and is kept
    // although its bearings make it 255 pixels wide.
    EXPECT_EQ(m.ascent, -1);
    EXPECT_EQ(m.descent, 1);
    EXPECT_EQ(m.attributes, 0);
    font_free(read.font);
}

TEST(Metrics, DefaultEntriesAreSigned16BitValuesWithRawAttributes) {
    TestFont font;
    // Ascent 1 and descent -1 give 0 rows, which is still a valid glyph; a sum below 0 would have
    // it skipped.
    font.glyphs = {make_glyph(0x41, -1, 1, -1, 1, -1, {}, 0xFFFF),
                   make_glyph(0x42, 0, 1, 2, 1, 0, {"#"}, 0x0100)};
    ReadOutcome read = read_pcf(pcf_font_file(font));
    ASSERT_NE(read.font, nullptr);
    const CharMetrics &m = glyph_get(read.font, 0, 0x41)->metrics;
    EXPECT_EQ(m.left_bearing, -1);
    EXPECT_EQ(m.width, -1);
    EXPECT_EQ(m.descent, -1);
    EXPECT_EQ(static_cast<uint16_t>(m.attributes), 0xFFFF);
    // Taken as a signed number 0xFFFF is -1 and would become the minimum. Expecting 0x0100 here
    // and 0xFFFF as the maximum rules out such a comparison.
    EXPECT_EQ(static_cast<uint16_t>(read.font->min_bounds.attributes), 0x0100);
    EXPECT_EQ(static_cast<uint16_t>(read.font->max_bounds.attributes), 0xFFFF);
    font_free(read.font);
}

} // namespace
