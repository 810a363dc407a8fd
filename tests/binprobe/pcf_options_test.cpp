// The reader with its bitmaps left blank (PcfReadOptions::skip_bitmaps): the
// same stops, warnings, layout, fonts and allocations as without it, only
// every bitmap byte 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "allocation_failures.h"
#include "blank_bitmaps.h"
#include "fontmodel/memory_testing.h"
#include "pcf_test_support.h"

namespace {

ReadOutcome read_blank(const Bytes &bytes) {
    PcfReadOptions options{};
    options.skip_bitmaps = true;
    return read_pcf(bytes, ReadContext{}, options);
}

// All that a read tells besides the Font, as text.
std::string described(const ReadOutcome &read) {
    const PcfReadResult &r = read.result;
    std::string text = read.messages + "stop " + std::to_string(r.stop.status) + " " +
                       std::to_string(r.stop.table_type) + " " +
                       std::to_string(r.stop.offset_in_table) + " " + r.stop.detail + "\n";
    for (const PcfSkippedGlyphs &s : r.warnings.skipped)
        text += "skipped " + std::to_string(s.count) + " " + std::to_string(s.first_row) + " " +
                std::to_string(s.first_col) + " " + std::to_string(s.first_glyph) + "\n";
    const PcfCutTable &cut = r.warnings.cut_short;
    text += "cut " + std::to_string(cut.count) + " " + std::to_string(cut.first_type) + " " +
            std::to_string(cut.first_present) + "\n";
    const PcfFileLayout &l = r.layout;
    text += "layout " + std::to_string(l.msb_byte_first) + std::to_string(l.msb_bit_first) + " " +
            std::to_string(l.glyph_pad) + " " + std::to_string(l.scan_unit) + " " +
            std::to_string(l.compressed_metrics) + " " + std::to_string(l.glyph_count) + "\n";
    return text;
}

// The sample font in every layout whose bitmaps need converting (bits
// reversed, scan units swapped, rows padded), with a glyph whose rows lie
// outside the data, past the bitmap allowance, and cut off by the end of the
// file.
std::vector<std::pair<std::string, Bytes>> files() {
    std::vector<std::pair<std::string, Bytes>> all;
    for (bool msb_bytes : {true, false})
        for (bool msb_bits : {true, false})
            for (int unit : {1, 2, 4})
                all.emplace_back(
                    "layout " + std::to_string(msb_bytes) + std::to_string(msb_bits) + " unit " +
                        std::to_string(unit),
                    pcf_font_file(sample_font(), {msb_bytes, msb_bits, 4, unit, true}));
    PcfBreaks outside;
    outside.glyph_offsets[3] = 0xFFFFFFF0u;
    all.emplace_back("rows outside the data", pcf_font_file(sample_font(), {}, outside));
    TestFont big;
    big.glyphs = {make_glyph(0, 0, 2000, 2000, 2000, 0,
                             std::vector<std::string>(2000, std::string(2000, '#')))};
    big.last_col = 255;
    PcfBreaks everywhere;
    for (size_t i = 1; i < 256; ++i)
        everywhere.index_entries[i] = 0;
    all.emplace_back("past the allowance", pcf_font_file(big, PcfLayout{}, everywhere));
    Bytes cut = pcf_font_file(sample_font());
    cut.resize(cut.size() - 3);
    all.emplace_back("cut short", cut);
    return all;
}

TEST(PcfOptions, BlankBitmapsChangeNothingButThePixels) {
    for (const auto &named : files()) {
        SCOPED_TRACE(named.first);
        ReadOutcome blank = read_blank(named.second), full = read_pcf(named.second);
        EXPECT_EQ(described(blank), described(full));
        ASSERT_EQ(blank.font != nullptr, full.font != nullptr);
        if (full.font != nullptr) {
            EXPECT_FALSE(blank_bitmaps(blank.font));
            EXPECT_TRUE(blank_bitmaps(full.font));
            EXPECT_EQ(report_text(blank.font), report_text(full.font));
        }
        font_free(blank.font);
        font_free(full.font);
        // The bitmaps' blocks are taken all the same.
        EXPECT_EQ(allocations_of([&] { font_free(read_blank(named.second).font); }),
                  allocations_of([&] { font_free(read_pcf(named.second).font); }));
    }
}

// Where memory runs out, the reader stops as without the option.
TEST(PcfOptions, AFailedAllocationStopsWhereItStopsWithBitmaps) {
    const Bytes file = pcf_font_file(sample_font());
    long allocations = allocations_of([&] { font_free(read_pcf(file).font); });
    ASSERT_GT(allocations, 3);
    std::vector<std::string> outcomes[2];
    for (int blank = 0; blank < 2; ++blank) {
        ReadOutcome read{};
        fail_each_allocation(
            allocations, [&] { read = blank != 0 ? read_blank(file) : read_pcf(file); },
            [&](long) {
                outcomes[blank].push_back(std::to_string(read.font != nullptr) + " " +
                                          described(read));
                font_free(read.font);
            });
    }
    EXPECT_EQ(outcomes[1], outcomes[0]);
}

} // namespace
