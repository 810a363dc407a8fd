// Glyph sections: codes, metrics, bitmaps, attributes, and the properties
// derived from the glyphs once the font is complete.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "bdf_test_support.h"
#include "textprobe/bdf_reader.h"
#include "textprobe/bdf_reader_internal.h"
#include "textprobe/line_reader.h"

namespace {

using Bytes = std::vector<unsigned char>;

const std::string two_properties = "FONT_ASCENT 8\nFONT_DESCENT 2\n";

Font *read_sections(const std::string &sections, int count) {
    return read_bdf_text(font_with(two_properties, 2, sections, count));
}

// n bitmap lines, each the given text.
std::string rows_of(int n, const std::string &text) {
    std::string rows;
    for (int i = 0; i < n; ++i)
        rows += text + "\n";
    return rows;
}

Bytes bitmap_of(const Glyph *glyph) {
    const CharMetrics &m = glyph->metrics;
    size_t size = static_cast<size_t>((m.ascent + m.descent) *
                                      bitmap_stride(m.left_bearing, m.right_bearing));
    return Bytes(glyph->bitmap, glyph->bitmap + size);
}

TEST(BdfGlyphs, CodeGivesRowAndColumn) {
    struct Case {
        const char *encoding;
        int32_t row;
        int32_t col;
    };
    const Case cases[] = {
        {"65", 0, 65},
        {"513", 2, 1},
        {"-1 300", 1, 44},
        {"65 -1", 0, 65},
        {"65 4294967296", 0, 65}, // a second number beyond 32 bits is not read
        {"65535", 255, 255},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.encoding);
        Font *font = read_sections(glyph_section("g", c.encoding, "6 0", "1 1 0 0", "80\n"), 1);
        ASSERT_NE(font, nullptr);
        EXPECT_NE(glyph_get(font, c.row, c.col), nullptr);
        EXPECT_EQ(font->first_row, c.row);
        EXPECT_EQ(font->last_row, c.row);
        EXPECT_EQ(font->first_col, c.col);
        EXPECT_EQ(font->last_col, c.col);
        font_free(font);
    }
}

int glyph_count(Font *font) {
    int count = 0;
    for (int32_t row = 0; row < 256; ++row)
        for (int32_t col = 0; col < 256; ++col)
            count += glyph_get(font, row, col) != nullptr;
    return count;
}

TEST(BdfGlyphs, CodesBeyond16BitsAreReadButNotStored) {
    // The first glyph sits on the cell of the second one's low 16 bits. A second
    // code beyond 16 bits has no cell: it neither replaces the first glyph nor
    // appears anywhere else. Its first bitmap row reads ENDCHAR: the rows are
    // counted by the box height, not searched for the end of the section.
    struct Case {
        const char *encoding;
        int32_t low_code;
        bool stored;
    };
    const Case cases[] = {
        {"65601", 65, false},          // 0x10041
        {"119808", 0xD400, false},     // U+1D400
        {"65536", 0, false},           // the first code beyond the table
        {"2147483647", 0xFFFF, false}, // the largest code read
        {"-1 65601", 65, false},       // the second number as the code
        {"-1 131071", 0xFFFF, false},  // 0x1FFFF
        {"65535", 0xFFFF, true},       // the last code in the table, row ff column ff
        {"-1 65535", 0xFFFF, true},    // the same, as the second number
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.encoding);
        Font *font = read_sections(
            glyph_section("first", std::to_string(c.low_code), "6 0", "5 2 0 0", "F8\n88\n") +
                glyph_section("second", c.encoding, "9 0", "8 2 1 -1", "ENDCHAR\nFF\n"),
            2);
        ASSERT_NE(font, nullptr);
        int32_t row = c.low_code >> 8;
        int32_t col = c.low_code & 0xFF;
        Glyph *glyph = glyph_get(font, row, col);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->metrics.width, c.stored ? 9 : 6);
        EXPECT_EQ(bitmap_of(glyph), c.stored ? (Bytes{0x00, 0xFF}) : (Bytes{0xF8, 0x88}));
        EXPECT_EQ(glyph_count(font), 1);
        EXPECT_EQ(font->first_row, row);
        EXPECT_EQ(font->last_row, row);
        EXPECT_EQ(font->first_col, col);
        EXPECT_EQ(font->last_col, col);
        EXPECT_EQ(font->max_bounds.width, c.stored ? 9 : 6);
        font_free(font);
    }
}

TEST(BdfGlyphs, GlyphsBeyond16BitCodesTakeNoPartInDerivedProperties) {
    // Only A is in the font: X_HEIGHT is its ascent, QUAD_WIDTH its width.
    std::string sections = glyph_section("A", "65", "6 0", "1 1 0 -3", "80\n") +
                           glyph_section("x", "119808", "6 0", "1 7 0 0", rows_of(7, "80")) +
                           glyph_section("5", "65589", "100 0", "0 0 0 0", "") +
                           glyph_section("7", "-1 65591", "100 0", "0 0 0 0", "");
    Font *font = read_sections(sections, 4);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(int_property(font, "X_HEIGHT"), -2);
    EXPECT_EQ(int_property(font, "QUAD_WIDTH"), 6);
    font_free(font);
}

TEST(BdfGlyphs, MetricsFromBoxAndAdvance) {
    Font *font = read_sections(glyph_section("g", "65", "8 0", "6 10 1 -2", rows_of(10, "FC")), 1);
    ASSERT_NE(font, nullptr);
    Glyph *glyph = glyph_get(font, 0, 65);
    ASSERT_NE(glyph, nullptr);
    const CharMetrics &m = glyph->metrics;
    EXPECT_EQ(m.left_bearing, 1);
    EXPECT_EQ(m.right_bearing, 7);
    EXPECT_EQ(m.width, 8);
    EXPECT_EQ(m.ascent, 8);
    EXPECT_EQ(m.descent, 2);
    EXPECT_EQ(m.attributes, 0);
    EXPECT_EQ(bitmap_of(glyph), Bytes(10, 0xFC));
    font_free(font);
}

TEST(BdfGlyphs, EmptyBoxes) {
    // Height 0: no bitmap lines, ENDCHAR follows BITMAP. Width 0: three lines of
    // any content are read as rows and nothing is stored.
    Font *font = read_sections(glyph_section("a", "65", "8 0", "8 0 0 0", "") +
                                   glyph_section("b", "66", "8 0", "0 3 0 0", "FF\n\nSTARTCHAR\n"),
                               2);
    ASSERT_NE(font, nullptr);
    for (int32_t col : {65, 66}) {
        Glyph *glyph = glyph_get(font, 0, col);
        ASSERT_NE(glyph, nullptr) << col;
        EXPECT_EQ(glyph->bitmap, empty_bitmap) << col;
    }
    font_free(font);
}

TEST(BdfGlyphs, BitmapRowFromOneLine) {
    struct Case {
        int32_t box_width;
        const char *text;
        Bytes bytes;
    };
    const Case cases[] = {
        {5, "FF", {0xF8}},
        {8, "F", {0x00}},    // a last odd character is ignored
        {8, "FFFF", {0xFF}}, // pairs beyond the row are ignored
        {8, "zz", {0x00}},
        {12, "FF", {0xFF, 0x00}}, // a short line: the rest stays 0, no
                                  // clearing
        {12, "FFFF", {0xFF, 0xF0}},
        {12, "FFF", {0xFF, 0x00}},
        {11, "ffe1", {0xFF, 0xE0}},
        {16, "a5G0", {0xA5, 0x00}},
        {3, "", {0x00}},
        // The text ends at a carriage return or line feed; what follows is no
        // part of it.
        {16, "FF\r0F", {0xFF, 0x00}},
        {16, "FF\n0F", {0xFF, 0x00}},
        {16, "F\r0F", {0x00, 0x00}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.box_width) + " \"" + c.text + "\"");
        // A buffer of exactly the row's size, so the sanitizer build sees any
        // write beyond it.
        int32_t row_size = (c.box_width + 7) / 8;
        std::unique_ptr<unsigned char[]> row(new unsigned char[row_size]());
        bdf_fill_row(row.get(), row_size, c.box_width, c.text);
        EXPECT_EQ(Bytes(row.get(), row.get() + row_size), c.bytes);
    }
}

TEST(BdfGlyphs, BitmapRowsLandInOrderAndCommentsSupplyNone) {
    Font *font = read_sections(
        glyph_section("g", "65", "13 0", "12 3 0 0", "FFFF\nCOMMENT skipped\n8011\n0\n"), 1);
    ASSERT_NE(font, nullptr);
    Glyph *glyph = glyph_get(font, 0, 65);
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(bitmap_of(glyph), (Bytes{0xFF, 0xF0, 0x80, 0x10, 0x00, 0x00}));
    font_free(font);
}

// Each form a bitmap line may take, the common one (the row's digits and a line
// feed) and every other, as the row of a glyph 12 pixels wide.
TEST(BdfGlyphs, BitmapRowsOfEveryForm) {
    struct Case {
        const char *what;
        std::string lines; // one row, or two for a line that arrives in pieces
        Bytes bytes;
    };
    const Case cases[] = {
        {"the row's digits", "FFFF\n", {0xFF, 0xF0}},
        {"beginning with C", "C0FF\n", {0xC0, 0xF0}},
        {"carriage return and line feed", "ABCD\r\n", {0xAB, 0xC0}},
        {"more digits", "ABCDEF\n", {0xAB, 0xC0}},
        {"fewer digits", "AB\n", {0xAB, 0x00}},
        {"an odd digit", "ABC\n", {0xAB, 0x00}},
        {"a bad pair first", "zzFF\n", {0x00, 0xF0}},
        {"a bad pair last", "FFzz\n", {0xFF, 0x00}},
        {"a NUL inside", std::string("FF\0F\n", 5), {0xFF, 0x00}},
        {"a blank line", "\n", {0x00, 0x00}},
        {"a comment first", "COMMENT FFFF\n1234\n", {0x12, 0x30}},
        {"a line beginning with NUL first", std::string("\0FFFF\n4321\n", 11), {0x43, 0x20}},
        {"a line of 600 digits, in two pieces",
         std::string(600, 'F') + "\n",
         {0xFF, 0xF0, 0xFF, 0xF0}},
        {"510 digits", "12" + std::string(508, '0') + "\n", {0x12, 0x00}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string height = std::to_string(c.bytes.size() / 2);
        Font *font =
            read_sections(glyph_section("r", "65", "13 0", "12 " + height + " 0 0", c.lines), 1);
        ASSERT_NE(font, nullptr);
        Glyph *glyph = glyph_get(font, 0, 65);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(bitmap_of(glyph), c.bytes);
        font_free(font);
    }
}

// Rows of the common form are taken several at a time, and each row size up to
// three bytes has a path of its own: a line of another form between two common
// ones, at every row size, must give what the one-line decoding gives it, and
// the common rows around it theirs.
TEST(BdfGlyphs, BitmapRowsOfEveryFormBetweenCommonRows) {
    const std::string others[] = {
        "",
        "\r",
        "zz",
        "F",
        "0123456789abcdefABCDEF0123456789",
        "FFFF\r",
        "G0",
        " FF",
        std::string("F\0FF", 4),
    };
    for (int32_t width : {1, 8, 9, 16, 17, 24, 25, 40, 64}) {
        int32_t row_size = (width + 7) / 8;
        // The common form: the row's digits, all of them in use.
        std::string common;
        for (int32_t i = 0; i < row_size; ++i)
            common += i % 2 == 0 ? "A5" : "7e";
        for (const std::string &other : others) {
            SCOPED_TRACE(std::to_string(width) + " \"" + other + "\"");
            const std::string lines[] = {common, common, other, common};
            std::string text;
            Bytes expected;
            for (const std::string &line : lines) {
                text += line + "\n";
                // The one-line decoding, which reads up to a NUL.
                std::vector<unsigned char> row(static_cast<size_t>(row_size));
                bdf_fill_row(row.data(), row_size, width, line.c_str());
                expected.insert(expected.end(), row.begin(), row.end());
            }
            Font *font = read_sections(
                glyph_section("r", "65", "13 0", std::to_string(width) + " 4 0 0", text), 1);
            ASSERT_NE(font, nullptr);
            Glyph *glyph = glyph_get(font, 0, 65);
            ASSERT_NE(glyph, nullptr);
            EXPECT_EQ(bitmap_of(glyph), expected);
            font_free(font);
        }
    }
}

TEST(BdfGlyphs, AttributeDigits) {
    struct Case {
        const char *line;
        int32_t value;
    };
    const Case cases[] = {
        {"ATTRIBUTES 0102", 258},
        {"ATTRIBUTES\t8000", 0x8000},
        {"ATTRIBUTES xy12", 18},
        {"ATTRIBUTES ffFF", 0xFFFF},
        {"ATTRIBUTES  \t \t0102", 258},
        {"ATTRIBUTESX0102", 258}, // the character behind the keyword is passed over
        {"ATTRIBUTES 0102junk", 258},
        // Digits the line does not hold count as 0.
        {"ATTRIBUTES", 0},
        {"ATTRIBUTES ", 0},
        {"ATTRIBUTES  \t", 0},
        {"ATTRIBUTES 0", 0},
        {"ATTRIBUTES 01", 256},
        {"ATTRIBUTES 012", 256},
        // The text ends at a carriage return or line feed.
        {"ATTRIBUTES\r0102", 0},
        {"ATTRIBUTES 01\n02", 256},
        {"ATTRIBUTES 0\r12", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // A copy of exactly the line's size, so the sanitizer build sees any read
        // past its terminator.
        size_t size = std::strlen(c.line) + 1;
        std::unique_ptr<char[]> line(new char[size]);
        std::memcpy(line.get(), c.line, size);
        EXPECT_EQ(bdf_attributes(line.get()), c.value);
    }
}

TEST(BdfGlyphs, AttributesLineIsOptionalAndStoredIn16Bits) {
    std::string sections = edited(glyph_section("a", "65", "6 0", "1 1 0 0", "80\n"), "BITMAP",
                                  "ATTRIBUTES 8001\nBITMAP\n") +
                           edited(glyph_section("b", "66", "6 0", "1 1 0 0", "80\n"), "BITMAP",
                                  "ATTRIBUTES 0003\nBITMAP\n") +
                           glyph_section("c", "67", "6 0", "1 1 0 0", "80\n");
    Font *font = read_sections(sections, 3);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(static_cast<uint16_t>(glyph_get(font, 0, 65)->metrics.attributes), 0x8001);
    EXPECT_EQ(glyph_get(font, 0, 66)->metrics.attributes, 3);
    EXPECT_EQ(glyph_get(font, 0, 67)->metrics.attributes, 0);
    EXPECT_EQ(static_cast<uint16_t>(font->max_bounds.attributes), 0x8003);
    EXPECT_EQ(font->min_bounds.attributes, 0);
    font_free(font);
}

TEST(BdfGlyphs, XHeightFromTheGlyphNamedX) {
    struct Case {
        const char *x_box;
        int box_height;
        int32_t x_height;
    };
    const Case cases[] = {
        {"5 7 0 0", 7, 7},
        {"5 7 0 -2", 7, 5},
        {"5 2 0 -3", 2, 2}, // ascent -1: the box height
        {"5 0 0 0", 0, -2}, // x-height 0: min_bounds.ascent, from glyph A
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x_box);
        Font *font = read_sections(
            glyph_section("A", "65", "6 0", "1 1 0 -3", "80\n") +
                glyph_section("x", "120", "6 0", c.x_box, rows_of(c.box_height, "F8")),
            2);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(int_property(font, "X_HEIGHT"), c.x_height);
        font_free(font);
    }
}

TEST(BdfGlyphs, LaterGlyphNamedXWinsAndLongNamesAreNoX) {
    // A name of more than 99 characters is cut, so it never counts as x.
    const std::string long_x = "x" + std::string(300, 'n');
    Font *font = read_sections(glyph_section("x", "120", "6 0", "1 7 0 0", rows_of(7, "80")) +
                                   glyph_section("x", "121", "6 0", "1 3 0 0", rows_of(3, "80")) +
                                   glyph_section(long_x, "122", "6 0", "1 5 0 0", rows_of(5, "80")),
                               3);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(int_property(font, "X_HEIGHT"), 3);
    font_free(font);
}

std::string digit_sections(int first_width, int second_width) {
    std::string sections;
    for (int d = 0; d < 10; ++d) {
        std::string name(1, static_cast<char>('0' + d));
        sections +=
            glyph_section(name, std::to_string(48 + d),
                          std::to_string(d < 5 ? first_width : second_width) + " 0", "0 0 0 0", "");
    }
    return sections;
}

TEST(BdfGlyphs, QuadWidthIsTheMeanDigitWidth) {
    // Neither a glyph named zero, nor an unencoded 7, nor a name that only begins
    // with a digit takes part.
    std::string others = glyph_section("zero", "200", "100 0", "0 0 0 0", "") +
                         "STARTCHAR 7\nENCODING -1\nSWIDTH 0 0\nDWIDTH 100 0\nENDCHAR\n" +
                         glyph_section("77", "201", "100 0", "0 0 0 0", "") +
                         glyph_section("7" + std::string(200, '7'), "202", "100 0", "0 0 0 0", "");
    Font *font = read_sections(digit_sections(5, 6) + others, 14);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(int_property(font, "QUAD_WIDTH"), 5);
    font_free(font);
}

TEST(BdfGlyphs, QuadWidthWithoutDigitsFromTheWidthBounds) {
    struct Case {
        int first;
        int last;
        int32_t quad_width;
    };
    const Case cases[] = {{4, 9, 6}, {-3, 0, -1}};
    for (const Case &c : cases) {
        std::string sections;
        for (int w = c.first; w <= c.last; ++w)
            sections += glyph_section("g", std::to_string(100 + w), std::to_string(w) + " 0",
                                      "0 0 0 0", "");
        Font *font = read_sections(sections, c.last - c.first + 1);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(int_property(font, "QUAD_WIDTH"), c.quad_width) << c.first << ".." << c.last;
        font_free(font);
    }
}

TEST(BdfGlyphs, DigitWidthSumBeyond32BitsKeepsAnExactMean) {
    // 70000 digit glyphs of width 32767 on one code sum to more than 2^31; one
    // more of width 1 makes the mean 32766.53.
    const int count = 70000;
    const std::string nine = glyph_section("9", "57", "32767 0", "0 0 0 0", "");
    std::string sections;
    sections.reserve(nine.size() * count + 100);
    for (int i = 0; i < count; ++i)
        sections += nine;
    sections += glyph_section("9", "57", "1 0", "0 0 0 0", "");
    Font *font = read_sections(sections, count + 1);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(int_property(font, "QUAD_WIDTH"), 32766);
    font_free(font);
}

TEST(BdfGlyphs, OnlyUnencodedSections) {
    // Nothing inside an unencoded section is tested, up to a line beginning
    // with ENDCHAR.
    std::string sections = "STARTCHAR u\nENCODING -1\nnonsense\n\nBBX x\nENDCHARS\n"
                           "STARTCHAR v\nENCODING -1 -1\nENDCHAR\n";
    Font *font = read_sections(sections, 2);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->first_col, 32767);
    EXPECT_EQ(font->last_col, 0);
    EXPECT_EQ(font->rows[0], nullptr);
    EXPECT_EQ(int_property(font, "X_HEIGHT"), 32767);
    EXPECT_EQ(int_property(font, "QUAD_WIDTH"), 0);
    EXPECT_EQ(int_property(font, "WEIGHT"), 0);
    font_free(font);
}

TEST(BdfGlyphs, DerivedPropertiesTheFontHoldsAreKept) {
    std::string properties = two_properties + "X_HEIGHT 11\nQUAD_WIDTH \"wide\"\nWEIGHT -4\n";
    Font *font = read_bdf_text(
        font_with(properties, 5,
                  digit_sections(5, 6) + glyph_section("x", "120", "6 0", "1 1 0 0", "80\n"), 11));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(property_lines(font),
              (std::vector<std::string>{"FONT_ASCENT : 8", "FONT_DESCENT : 2", "X_HEIGHT : 11",
                                        "QUAD_WIDTH :  \"wide\"", "WEIGHT : -4", "FONT : Test",
                                        "POINT_SIZE : 120", "RESOLUTION : 103"}));
    font_free(font);
}

TEST(BdfGlyphs, LaterSectionWithTheSameCodeReplacesTheGlyph) {
    Font *font = read_sections(glyph_section("a", "65", "6 0", "8 1 0 0", "FF\n") +
                                   glyph_section("b", "65", "7 0", "4 2 1 -1", "F0\n90\n"),
                               2);
    ASSERT_NE(font, nullptr);
    Glyph *glyph = glyph_get(font, 0, 65);
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->metrics.width, 7);
    EXPECT_EQ(glyph->metrics.left_bearing, 1);
    EXPECT_EQ(bitmap_of(glyph), (Bytes{0xF0, 0x90}));
    font_free(font);
}

// The font ends right before a page that cannot be read, and the block is
// said to run on into it: reading a byte behind the ENDFONT line would end the
// test.
TEST(BdfGlyphs, NothingBehindEndfontIsRead) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void *pages =
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    unsigned char *guard = static_cast<unsigned char *>(pages) + page;
    ASSERT_EQ(mprotect(guard, page, PROT_NONE), 0);
    const std::string text = minimal_bdf;
    unsigned char *start = guard - text.size();
    std::memcpy(start, text.data(), text.size());
    BdfReadResult result;
    for (BdfReadResult *wanted : {static_cast<BdfReadResult *>(nullptr), &result}) {
        Font *font = bdf_read_font(start, text.size() + page - 1, wanted);
        EXPECT_NE(font, nullptr);
        font_free(font);
    }
    munmap(pages, 2 * page);
}

// A box 65535 pixels wide has rows of 8192 bytes, and a two-digit line fills
// each one. Glyph bitmaps may take 8 MiB beyond twice the input read before
// them; a font that needs more is refused like one without memory.
TEST(BdfGlyphs, BitmapsMayTakeTwiceTheInputReadPlus8MiB) {
    auto wide = [](const std::string &name, int code, int rows) {
        std::string lines;
        for (int i = 0; i < rows; ++i)
            lines += "01\n";
        return glyph_section(name, std::to_string(code), "1 0",
                             "65535 " + std::to_string(rows) + " -32768 0", lines);
    };
    // 1000 rows of 8192 bytes are 8,192,000 bytes, less than 8 MiB.
    const std::string within_slack = wide("a", 97, 1000);
    // 2 MiB more: that takes a megabyte of input before the glyph.
    const std::string two_mib = wide("b", 98, 256);
    std::string filler = "STARTCHAR filler\nENCODING -1\n";
    for (int i = 0; i < 2200; ++i)
        filler += std::string(500, 'F') + "\n";
    filler += "ENDCHAR\n";
    struct BudgetCase {
        const char *what;
        std::string sections;
        int count;
        bool read;
    };
    const BudgetCase cases[] = {
        {"within the slack", within_slack, 1, true},
        {"beyond the slack", within_slack + two_mib, 2, false},
        {"beyond the slack after enough input", within_slack + filler + two_mib, 3, true},
        {"32 MiB from 12 KB", wide("c", 99, 4000), 1, false},
    };
    for (const BudgetCase &c : cases) {
        SCOPED_TRACE(c.what);
        Font *font =
            read_bdf_text(font_with("FONT_ASCENT 1\nFONT_DESCENT 0\n", 2, c.sections, c.count));
        EXPECT_EQ(font != nullptr, c.read);
        if (font == nullptr)
            continue;
        for (int code : {97, 98}) {
            Glyph *glyph = glyph_get(font, 0, code);
            if (glyph == nullptr)
                continue;
            int rows = glyph->metrics.ascent;
            EXPECT_EQ(glyph->bitmap[0], 0x01);
            EXPECT_EQ(glyph->bitmap[8192 * (rows - 1)], 0x01);
            EXPECT_EQ(glyph->bitmap[8192 * rows - 1], 0x00);
        }
        font_free(font);
    }
}

// A glyph that is not stored allocates nothing, so it takes nothing from the
// glyph bitmap allowance of 16 MiB beyond four times the input read.
TEST(BdfGlyphs, GlyphsBeyond16BitCodesTakeNoBitmapAllowance) {
    auto wide = [](const std::string &encoding, int rows) {
        std::string lines;
        for (int i = 0; i < rows; ++i)
            lines += "01\n";
        return glyph_section("w", encoding, "1 0", "65535 " + std::to_string(rows) + " -32768 0",
                             lines);
    };
    // 1100 rows of 8192 bytes are 9,011,200 bytes, beyond the allowance at any
    // point of this 7 KB file; the 1000 rows after them (8,192,000 bytes) fit
    // only when the first glyph took nothing.
    Font *font = read_bdf_text(
        font_with("FONT_ASCENT 1\nFONT_DESCENT 0\n", 2, wide("65601", 1100) + wide("97", 1000), 2));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(glyph_count(font), 1);
    Glyph *glyph = glyph_get(font, 0, 97);
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->bitmap[0], 0x01);
    EXPECT_EQ(glyph->bitmap[8192 * 999], 0x01);
    font_free(font);
}

} // namespace
