// The reader with its bitmaps left blank (BdfReadOptions::skip_bitmaps): the
// same stops, warnings, fonts and allocations as without it, only every
// bitmap byte 0.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "allocation_failures.h"
#include "bdf_fault_cases.h"
#include "bdf_test_support.h"
#include "blank_bitmaps.h"
#include "captured_output.h"
#include "fontmodel/memory_testing.h"

namespace {

Font *read_blank(const std::string &text, BdfReadResult *result) {
    std::vector<unsigned char> block = block_of(text);
    BdfReadOptions options{};
    options.skip_bitmaps = true;
    return bdf_read_font(block.data(), text.size(), ReadContext{}, result, options);
}

void expect_same_result(const BdfReadResult &blank, const BdfReadResult &full) {
    const BdfStop &b = blank.stop, &f = full.stop;
    EXPECT_EQ(b.status, f.status);
    if (f.status == BDF_REFUSED) {
        EXPECT_EQ(b.expected, f.expected);
    }
    EXPECT_EQ(b.line, f.line);
    EXPECT_EQ(b.at_end, f.at_end);
    EXPECT_EQ(std::string(b.found, b.found_length), std::string(f.found, f.found_length));
    EXPECT_EQ(b.found_cut, f.found_cut);
    EXPECT_EQ(b.found_continues, f.found_continues);
    const BdfWarnings &bw = blank.warnings, &fw = full.warnings;
    EXPECT_EQ(bw.code_twice.count, fw.code_twice.count);
    EXPECT_EQ(bw.code_twice.code, fw.code_twice.code);
    EXPECT_EQ(bw.code_twice.earlier_line, fw.code_twice.earlier_line);
    EXPECT_EQ(bw.code_twice.later_line, fw.code_twice.later_line);
    EXPECT_EQ(bw.code_not_shown.count, fw.code_not_shown.count);
    EXPECT_EQ(bw.code_not_shown.code, fw.code_not_shown.code);
    EXPECT_EQ(bw.code_not_shown.line, fw.code_not_shown.line);
    EXPECT_EQ(bw.property_count.differs, fw.property_count.differs);
    EXPECT_EQ(bw.property_count.declared, fw.property_count.declared);
    EXPECT_EQ(bw.property_count.given, fw.property_count.given);
    EXPECT_EQ(bw.property_count.line, fw.property_count.line);
    EXPECT_EQ(bw.property_twice.count, fw.property_twice.count);
    EXPECT_EQ(bw.property_twice.line, fw.property_twice.line);
    EXPECT_STREQ(bw.property_twice.name, fw.property_twice.name);
    EXPECT_EQ(bw.property_twice.name_cut, fw.property_twice.name_cut);
    EXPECT_EQ(bw.name_cut.count, fw.name_cut.count);
    EXPECT_EQ(bw.name_cut.line, fw.name_cut.line);
    EXPECT_EQ(blank.glyph_sections, full.glyph_sections);
    EXPECT_EQ(blank.unencoded, full.unencoded);
}

// A glyph whose bitmap takes a block of the glyph table of its own, and a
// small one in the block after it.
std::string wide_glyph_font() {
    std::string rows;
    for (int i = 0; i < 100; ++i)
        rows += std::string(i % 2 == 0 ? 256 : 250, "0F"[i % 3 == 0]) + "\n";
    return font_with("FONT_ASCENT 100\nFONT_DESCENT 0\n", 2,
                     glyph_section("w", "87", "1024 0", "1024 100 0 0", rows) +
                         glyph_section("v", "86", "8 0", "8 2 0 0", "ff\n81\n"),
                     2);
}

// The texts of the fault table, and fonts whose bitmaps take blocks of their
// own, pass the bitmap allowance, or have rows in other forms than the digits
// a row needs.
std::vector<std::pair<std::string, std::string>> texts() {
    std::vector<std::pair<std::string, std::string>> all;
    for (const BdfFaultCase &c : bdf_fault_cases())
        all.emplace_back(c.name, c.text);
    all.emplace_back("a glyph that takes a block of its own", wide_glyph_font());
    std::string tall_rows;
    for (int i = 0; i < 4000; ++i)
        tall_rows += "01\n";
    all.emplace_back("bitmaps past the allowance",
                     font_with("FONT_ASCENT 1\nFONT_DESCENT 0\n", 2,
                               glyph_section("c", "99", "1 0", "65535 4000 -32768 0", tall_rows),
                               1));
    // Lines of as many bytes as the digits of a row that are no rows: one
    // that begins with NUL, and a comment line.
    all.emplace_back("rows of other forms",
                     font_with("FONT_ASCENT 4\nFONT_DESCENT 0\n", 2,
                               glyph_section("r", "82", "8 0", "8 6 0 0",
                                             "ff\nf\nfff\n\nCOMMENT between rows\n" +
                                                 std::string("\0f\n", 3) + "zz\n7e\r\n") +
                                   glyph_section("s", "83", "32 0", "32 2 0 0",
                                                 "COMMENTS\nffffffff\n00000000\n") +
                                   glyph_section("u", "70000", "8 0", "8 2 0 0", "ff\n81\n"),
                               3));
    return all;
}

TEST(BdfOptions, BlankBitmapsChangeNothingButThePixels) {
    for (const auto &named : texts()) {
        SCOPED_TRACE(named.first);
        const std::string &text = named.second;
        BdfReadResult blank_result, full_result;
        Font *blank = read_blank(text, &blank_result);
        Font *full = read_bdf_text(text, &full_result);
        expect_same_result(blank_result, full_result);
        ASSERT_EQ(blank != nullptr, full != nullptr);
        if (full != nullptr) {
            EXPECT_FALSE(blank_bitmaps(blank));
            blank_bitmaps(full);
            EXPECT_EQ(report_text(blank), report_text(full));
        }
        font_free(blank);
        font_free(full);
        // The bitmaps' blocks are taken all the same.
        BdfReadResult result;
        EXPECT_EQ(allocations_of([&] { font_free(read_blank(text, &result)); }),
                  allocations_of([&] { font_free(read_bdf_text(text, &result)); }));
    }
}

// Where memory runs out, the reader stops as without the option.
TEST(BdfOptions, AFailedAllocationStopsWhereItStopsWithBitmaps) {
    const std::string text = wide_glyph_font();
    BdfReadResult result;
    long allocations = allocations_of([&] { font_free(read_bdf_text(text, &result)); });
    ASSERT_GT(allocations, 3);
    std::vector<std::string> outcomes[2];
    for (int blank = 0; blank < 2; ++blank) {
        Font *font = nullptr;
        fail_each_allocation(
            allocations,
            [&] { font = blank != 0 ? read_blank(text, &result) : read_bdf_text(text, &result); },
            [&](long) {
                outcomes[blank].push_back(std::to_string(font != nullptr) + " " +
                                          std::to_string(result.stop.status) + " " +
                                          std::to_string(result.stop.line));
                font_free(font);
            });
    }
    EXPECT_EQ(outcomes[1], outcomes[0]);
}

} // namespace
