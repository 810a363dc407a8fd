// The reader with its bitmaps left blank (BdfReadOptions::skip_bitmaps): the
// same stops, warnings, fonts and allocations as without it, only every
// bitmap byte 0; and with its glyphs left out (leave_out_glyphs): the same
// stops, warnings, properties and allocations, and the codes of the glyphs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "allocation_failures.h"
#include "bdf_fault_cases.h"
#include "bdf_test_support.h"
#include "blank_bitmaps.h"
#include "captured_output.h"
#include "fontmodel/memory.h"
#include "fontmodel/memory_testing.h"

namespace {

Font *read_blank(const std::string &text, BdfReadResult *result) {
    std::vector<unsigned char> block = block_of(text);
    BdfReadOptions options{};
    options.skip_bitmaps = true;
    return bdf_read_font(block.data(), text.size(), ReadContext{}, result, options);
}

Font *read_without_glyphs(const std::string &text, BdfReadResult *result) {
    std::vector<unsigned char> block = block_of(text);
    BdfReadOptions options{};
    options.leave_out_glyphs = true;
    return bdf_read_font(block.data(), text.size(), ReadContext{}, result, options);
}

// The codes of the glyphs a font holds, as the result tells them.
std::string codes_of(Font *font) {
    int32_t count = 0, first = 0, last = 0;
    for (int32_t code = 0; code <= 0xFFFF; ++code) {
        if (glyph_get(font, code >> 8, code & 0xFF) == nullptr)
            continue;
        if (count++ == 0)
            first = code;
        last = code;
    }
    return std::to_string(count) + " " + std::to_string(first) + "-" + std::to_string(last);
}

std::string codes_of(const BdfReadResult &result) {
    return std::to_string(result.codes.count) + " " + std::to_string(result.codes.first) + "-" +
           std::to_string(result.codes.last);
}

// The memory that the font read from text holds.
uint64_t live_bytes_of(Font *(*read)(const std::string &, BdfReadResult *),
                       const std::string &text) {
    BdfReadResult result;
    uint64_t before = mem_live_bytes();
    Font *font = read(text, &result);
    uint64_t held = mem_live_bytes() - before;
    font_free(font);
    return held;
}

// A font without glyphs: every cell of its table empty.
bool holds_no_glyph(Font *font) {
    return codes_of(font) == "0 0-0";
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
    // Two bitmaps of 20 kB in two rows of the table: the second takes a
    // block of the glyph table that the rows alone would not need.
    std::string wide_rows;
    for (int i = 0; i < 160; ++i)
        wide_rows += std::string(256, "0F"[i % 2]) + "\n";
    all.emplace_back("bitmaps that fill blocks",
                     font_with("FONT_ASCENT 160\nFONT_DESCENT 0\n", 2,
                               glyph_section("w", "135", "1024 0", "1024 160 0 0", wide_rows) +
                                   glyph_section("x", "391", "1024 0", "1024 160 0 0", wide_rows),
                               2));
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
        // Without glyphs: the same results, the properties, and the codes the
        // glyphs would have.
        BdfReadResult left_out_result;
        Font *left_out = read_without_glyphs(text, &left_out_result);
        expect_same_result(left_out_result, full_result);
        EXPECT_EQ(codes_of(left_out_result), codes_of(full_result));
        ASSERT_EQ(left_out != nullptr, full != nullptr);
        if (full != nullptr) {
            EXPECT_EQ(codes_of(left_out_result), codes_of(full));
            EXPECT_TRUE(holds_no_glyph(left_out));
            ASSERT_EQ(left_out->prop_count, full->prop_count);
            for (int32_t i = 0; i < full->prop_count; ++i)
                EXPECT_STREQ(left_out->props[i].name, full->props[i].name);
        }
        font_free(left_out);
        font_free(full);
        // The bitmaps' blocks are taken all the same, and so are the glyphs'.
        BdfReadResult result;
        long allocations = allocations_of([&] { font_free(read_bdf_text(text, &result)); });
        EXPECT_EQ(allocations_of([&] { font_free(read_blank(text, &result)); }), allocations);
        EXPECT_EQ(allocations_of([&] { font_free(read_without_glyphs(text, &result)); }),
                  allocations);
        EXPECT_EQ(live_bytes_of(read_without_glyphs, text), live_bytes_of(read_bdf_text, text));
        EXPECT_EQ(live_bytes_of(read_blank, text), live_bytes_of(read_bdf_text, text));
    }
}

// Where memory runs out, the reader stops as without the option.
TEST(BdfOptions, AFailedAllocationStopsWhereItStopsWithBitmaps) {
    const std::string text = wide_glyph_font();
    BdfReadResult result;
    long allocations = allocations_of([&] { font_free(read_bdf_text(text, &result)); });
    ASSERT_GT(allocations, 3);
    Font *(*const readers[])(const std::string &, BdfReadResult *) = {read_bdf_text, read_blank,
                                                                      read_without_glyphs};
    std::vector<std::string> outcomes[3];
    for (int reader = 0; reader < 3; ++reader) {
        Font *font = nullptr;
        fail_each_allocation(
            allocations, [&] { font = readers[reader](text, &result); },
            [&](long) {
                outcomes[reader].push_back(
                    std::to_string(font != nullptr) + " " + std::to_string(result.stop.status) +
                    " " + std::to_string(result.stop.line) + " " + codes_of(result));
                font_free(font);
            });
    }
    EXPECT_EQ(outcomes[1], outcomes[0]);
    EXPECT_EQ(outcomes[2], outcomes[0]);
}

} // namespace
