// The same glyphs stored in every layout a writer can choose give the same Font.
#include <gtest/gtest.h>

#include <cstring>

#include "pcf_test_support.h"

namespace {

std::string describe(const PcfLayout &l) {
    return std::string(l.msb_byte_first ? "MSB" : "LSB") + " bytes, " +
           (l.msb_bit_first ? "MSB" : "LSB") + " bits, pad " + std::to_string(l.glyph_pad) +
           ", unit " + std::to_string(l.scan_unit) + (l.compressed_metrics ? ", compressed" : "");
}

// Gives 80 layouts: two byte orders, two bit orders and ten pairs of pad and unit, each pair with
// and without compressed metrics.
std::vector<PcfLayout> every_layout() {
    std::vector<PcfLayout> layouts;
    for (bool msb_bytes : {true, false})
        for (bool msb_bits : {true, false})
            for (int pad : {1, 2, 4, 8})
                for (int unit : {1, 2, 4, 8})
                    for (bool compressed : {false, true}) {
                        // A padded row holds a whole number of scan units, so a unit wider than
                        // the padding cannot fit. Pad 4 keeps units 1, 2 and 4 and drops 8.
                        if (unit > pad)
                            continue;
                        layouts.push_back({msb_bytes, msb_bits, pad, unit, compressed});
                    }
    return layouts;
}

TEST(Layouts, EveryLayoutGivesTheSameReport) {
    const std::string reference = probe(pcf_font_file(sample_font()));
    // Without this anchor the loop below would also pass if every read failed with the same text.
    // The glyph is code 0x141, printed as row 01, column 41. Its rows of 19 bits take 3 bytes at
    // pad 1, 4 at pads 2 and 4, and 8 at pad 8.
    ASSERT_NE(reference.find("\nCHAR 01 41\nleft 0, right 19, ascent 3, descent 0, width 20\n"
                             "###################\n#-#-#-#-#-#-#-#-#-#\n-#################-\n"),
              std::string::npos)
        << reference;
    for (const PcfLayout &layout : every_layout())
        EXPECT_EQ(probe(pcf_font_file(sample_font(), layout)), reference) << describe(layout);
}

// What the reader tells of the layout is what the writer chose, and the
// glyphs it stored.
TEST(Layouts, TheResultTellsTheLayoutRead) {
    for (const PcfLayout &layout : every_layout()) {
        ReadOutcome read = read_pcf(pcf_font_file(sample_font(), layout));
        ASSERT_NE(read.font, nullptr) << describe(layout);
        // The checks below read only the result, so the font can be freed before them.
        font_free(read.font);
        const PcfFileLayout &got = read.result.layout;
        EXPECT_EQ(got.msb_byte_first, layout.msb_byte_first) << describe(layout);
        EXPECT_EQ(got.msb_bit_first, layout.msb_bit_first) << describe(layout);
        EXPECT_EQ(got.glyph_pad, uint32_t(layout.glyph_pad)) << describe(layout);
        EXPECT_EQ(got.scan_unit, uint32_t(layout.scan_unit)) << describe(layout);
        EXPECT_EQ(got.compressed_metrics, layout.compressed_metrics) << describe(layout);
        EXPECT_EQ(got.glyph_count, sample_font().glyphs.size()) << describe(layout);
        EXPECT_EQ(got.table_count, 4u);
    }
    // Glyphs skipped are not counted.
    TestFont font = sample_font();
    // Code 0x10041 is row 0x100, column 0x41. The reader skips it for its position, which leaves
    // six of the seven sample glyphs.
    font.glyphs[1].code = 0x10041; // row 256
    font.last_row = 256;
    ReadOutcome read = read_pcf(pcf_font_file(font));
    ASSERT_NE(read.font, nullptr);
    font_free(read.font);
    EXPECT_EQ(read.result.warnings.skipped[PCF_SKIP_POSITION].count, 1u);
    EXPECT_EQ(read.result.layout.glyph_count, font.glyphs.size() - 1);
}

TEST(Layouts, CompressedMetricsDropOnlyTheAttributes) {
    PcfLayout compressed;
    compressed.compressed_metrics = true;
    ReadOutcome full = read_pcf(pcf_font_file(sample_font()));
    ReadOutcome packed = read_pcf(pcf_font_file(sample_font(), compressed));
    ASSERT_NE(full.font, nullptr);
    ASSERT_NE(packed.font, nullptr);
    EXPECT_EQ(glyph_get(full.font, 0, 0x41)->metrics.attributes, 0x0001);
    // The cast keeps the comparison positive: 0x8000 held in a signed 16-bit field would compare
    // as -32768.
    EXPECT_EQ(static_cast<uint16_t>(glyph_get(full.font, 1, 0x41)->metrics.attributes), 0x8000);
    // Rows 0 and 1 cover the sample's codes, which run from 0x20 to 0x142.
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 256; ++col) {
            Glyph *a = glyph_get(full.font, row, col);
            Glyph *b = glyph_get(packed.font, row, col);
            // Both fonts must have a glyph in the same cells. Stopping here on a mismatch also
            // keeps the lines below from using a null b.
            ASSERT_EQ(a == nullptr, b == nullptr);
            if (a == nullptr)
                continue;
            EXPECT_EQ(b->metrics.attributes, 0);
            // Clearing the attributes in a copy lets one byte comparison cover all the other
            // metrics, including any field added later.
            CharMetrics without = a->metrics;
            without.attributes = 0;
            EXPECT_EQ(0, std::memcmp(&without, &b->metrics, sizeof without));
        }
    }
    font_free(full.font);
    font_free(packed.font);
}

} // namespace
