/*
 * Checks the report's text, whole or in part, on data put together by hand. The usual test creates
 * a font, fills it, calls font_compute_bounds after the last glyph and compares report_text with
 * the expected output; the bounds are printed as stored, so the order matters. Others pass a
 * single glyph, property or set of metrics straight to the printing calls and capture standard
 * output. Bitmaps hold the leftmost pixel in the top bit, with rows padded to whole bytes. Several
 * inputs are sized around the report's 64 KiB block, where text has to cross from one block to the
 * next.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "captured_output.h"
#include "fontmodel/fontmodel.h"

namespace {

TEST(Report, WorkedExampleMatchesByteForByte) {
    Font *font = font_new();
    ASSERT_NE(font, nullptr);
    replace_string(&font->name, "Sample");
    props_init(font, 1);
    props_set_int(font, "FONT_ASCENT", 2);
    // The metrics are left, right, width, ascent and descent, then a sixth value that is not
    // printed. Pixel width is right - left = 3 and height is ascent + descent = 2, with one byte
    // per row: 0xA0 starts with bits 101 and prints #-#, 0x40 starts with 010 and prints -#-.
    unsigned char *a = glyph_set(font, 0, 65, {0, 3, 4, 2, 0, 0});
    ASSERT_NE(a, nullptr);
    a[0] = 0xA0;
    a[1] = 0x40;
    // Column 66 stays empty between the two glyphs, so it lies inside the printed range but gets
    // no CHAR heading. Descent 1 gives this glyph its second row.
    unsigned char *c = glyph_set(font, 0, 67, {0, 2, 3, 1, 1, 0});
    ASSERT_NE(c, nullptr);
    c[0] = 0xC0;
    c[1] = 0x40;
    // Bounds are taken member by member, so the minimum line mixes both glyphs: right 2, ascent 1
    // and width 3 come from column 67, descent 0 from column 65.
    font_compute_bounds(font);

    EXPECT_EQ(report_text(font), "Sample : col 65 - 67 row 0 - 0\n"
                                 "minbound\n"
                                 "left 0, right 2, ascent 1, descent 0, width 3\n"
                                 "maxbound\n"
                                 "left 0, right 3, ascent 2, descent 1, width 4\n"
                                 "FONT_ASCENT : 2\n"
                                 "\n"
                                 "CHAR 00 41\n"
                                 "left 0, right 3, ascent 2, descent 0, width 4\n"
                                 "#-#\n"
                                 "-#-\n"
                                 "\n"
                                 "CHAR 00 43\n"
                                 "left 0, right 2, ascent 1, descent 1, width 3\n"
                                 "##\n"
                                 "-#\n");
    font_free(font);
}

TEST(Report, EmptyNamedFontPrintsFiveLines) {
    Font *font = font_new();
    replace_string(&font->name, "Empty");
    // With no glyph to measure, the bounds stay at 32767 for the minima and -32767 for the maxima.
    // Without this call the maximum line would print the zeros of a new font.
    font_compute_bounds(font);
    EXPECT_EQ(report_text(font),
              "Empty : col 32767 - 0 row 32767 - 0\n"
              "minbound\n"
              "left 32767, right 32767, ascent 32767, descent 32767, width 32767\n"
              "maxbound\n"
              "left -32767, right -32767, ascent -32767, descent -32767, "
              "width -32767\n");
    font_free(font);
}

TEST(Report, NullNameAndPropertyKinds) {
    Font *font = font_new();
    props_init(font, 3);
    props_set_int(font, "NEGATIVE", -12);
    props_set_string(font, "EMPTY", "");
    props_set_string(font, "QUOTED", " \"Fixed\"");
    font_compute_bounds(font);
    std::string text = report_text(font);
    EXPECT_EQ(text.substr(0, text.find('\n')), "(null) : col 32767 - 0 row 32767 - 0");
    // An empty value still leaves the space after the colon. The leading blank and the quotes of
    // the last value are printed unchanged, hence the two spaces before "Fixed".
    EXPECT_NE(text.find("\nNEGATIVE : -12\nEMPTY : \nQUOTED :  \"Fixed\"\n"), std::string::npos);
    font_free(font);
}

TEST(Report, HeadingsAreLowerCaseHexAndAbsentCellsPrintNothing) {
    Font *font = font_new();
    replace_string(&font->name, "F");
    // Neither glyph has pixels or rows, so each adds just a heading and a metrics line. Together
    // they span 3 rows by 214 columns, 642 cells.
    glyph_set(font, 1, 0x2A, {0, 0, 1, 0, 0, 0});
    glyph_set(font, 3, 0xFF, {0, 0, 1, 0, 0, 0});
    font_compute_bounds(font);
    std::string text = report_text(font);
    EXPECT_NE(text.find("\nCHAR 01 2a\n"), std::string::npos);
    EXPECT_NE(text.find("\nCHAR 03 ff\n"), std::string::npos);
    // Rows 1 to 3 and columns 0x2a to 0xff are walked; only two cells are present.
    size_t headings = 0;
    // Starting one past the last match makes the loop advance. Neither the font name nor the
    // labels contain CHAR, so each match is a heading.
    for (size_t at = text.find("CHAR"); at != std::string::npos; at = text.find("CHAR", at + 1))
        ++headings;
    EXPECT_EQ(headings, 2u);
    font_free(font);
}

TEST(Report, EmptyBitmapPrintsOneEmptyLinePerRow) {
    Font *font = font_new();
    replace_string(&font->name, "F");
    // Pixel width 0 with 3 rows, and pixel width 5 with no rows.
    ASSERT_EQ(glyph_set(font, 0, 1, {2, 2, 4, 2, 1, 0}), empty_bitmap);
    // Ascent 1 plus descent -1 makes zero rows. Both calls return the one empty_bitmap, so that
    // pointer is no place to write pixels to.
    ASSERT_EQ(glyph_set(font, 0, 2, {0, 5, 4, 1, -1, 0}), empty_bitmap);
    font_compute_bounds(font);
    std::string text = report_text(font);
    // Of the five line ends in a row, one closes the metrics, three are the empty rows and the
    // last is the blank line before the next heading.
    EXPECT_NE(text.find("CHAR 00 01\nleft 2, right 2, ascent 2, descent 1, width 4\n\n\n\n\nCHAR"),
              std::string::npos);
    EXPECT_EQ(text.substr(text.find("CHAR 00 02")),
              "CHAR 00 02\nleft 0, right 5, ascent 1, descent -1, width 4\n");
    font_free(font);
}

TEST(Report, BitsBeyondThePixelWidthAreNeverPrinted) {
    Font *font = font_new();
    replace_string(&font->name, "F");
    unsigned char *bits = glyph_set(font, 0, 0, {0, 10, 10, 1, 0, 0});
    ASSERT_NE(bits, nullptr);
    // Ten pixels take two bytes, so six of the sixteen bits set here lie past the right edge.
    bits[0] = 0xFF;
    bits[1] = 0xFF;
    font_compute_bounds(font);
    std::string text = report_text(font);
    EXPECT_EQ(text.substr(text.size() - 11), "##########\n");
    font_free(font);
}

TEST(Report, WideRowsAreWrittenWhole) {
    Font *font = font_new();
    replace_string(&font->name, "F");
    const int width = 1500; // wider than the report's row buffer
    unsigned char *bits = glyph_set(font, 0, 0, {0, width, width, 1, 0, 0});
    ASSERT_NE(bits, nullptr);
    // 1500 pixels need 188 bytes, the last one half used. 0xAA is 10101010 in binary, so each pair
    // of pixels prints as #-.
    for (int i = 0; i < (width + 7) / 8; ++i)
        bits[i] = 0xAA;
    font_compute_bounds(font);
    std::string text = report_text(font);
    std::string expected;
    for (int i = 0; i < width / 2; ++i)
        expected += "#-";
    // The single row comes last, so the final 1501 characters are its pixels and line end.
    EXPECT_EQ(text.substr(text.size() - width - 1), expected + "\n");
    font_free(font);
}

// Rows and strings longer than the report's block of text, placed behind text
// already gathered, so that they straddle a block boundary.
TEST(Report, RowsAndStringsLongerThanTheReportBlockAreWrittenWhole) {
    Font *font = font_new();
    replace_string(&font->name, "F");
    props_init(font, 1);
    const std::string long_value(100000, 'v');
    props_set_string(font, "LONG", long_value.c_str());
    // The widest row the metrics allow, 65535 pixels, ending mid-byte.
    unsigned char *bits = glyph_set(font, 0, 0, {INT16_MIN, INT16_MAX, 1, 2, 0, 0});
    ASSERT_NE(bits, nullptr);
    // 65535 pixels round up to 8192 bytes a row, with one bit to spare in the last byte.
    const int stride = 8192;
    for (int i = 0; i < stride; ++i) {
        // The first row gets varied bytes: 37 is odd, so i * 37 passes through all 256 byte values
        // before repeating. The second row is solid, so swapped rows would show.
        bits[i] = static_cast<unsigned char>(i * 37);
        bits[stride + i] = 0xFF;
    }
    font_compute_bounds(font);
    std::string text = report_text(font);

    std::string rows;
    for (int y = 0; y < 2; ++y) {
        // x >> 3 picks the byte and 7 - (x & 7) the bit, top bit first: pixel 10 is bit 5 of byte
        // 1.
        for (int x = 0; x < 65535; ++x)
            rows += (bits[y * stride + (x >> 3)] >> (7 - (x & 7))) & 1 ? '#' : '-';
        rows += '\n';
    }
    EXPECT_NE(text.find("\nLONG : " + long_value + "\n\nCHAR 00 00\n"), std::string::npos);
    // Guards the unsigned subtraction below, which would wrap if the report came out short.
    ASSERT_GT(text.size(), rows.size());
    EXPECT_EQ(text.substr(text.size() - rows.size()), rows);
    font_free(font);
}

// Bitmaps larger than the report's block, in rows that fit it or not, against
// the pixels read one by one.
TEST(Report, LargeBitmapsOfEveryShapeMatchTheirPixels) {
    struct Shape {
        int width;
        int height;
    };
    // With line ends the texts are 100100, 126000 and 90006 bytes, each above 65536. The widths
    // also differ in how they use a row's last byte: 1000 fills it, 13 takes five bits and 30001
    // just one.
    for (Shape shape : {Shape{1000, 100}, Shape{13, 9000}, Shape{30001, 3}}) {
        SCOPED_TRACE(std::to_string(shape.width) + " x " + std::to_string(shape.height));
        unsigned char bitmap[1] = {0};
        Glyph glyph{
            {0, static_cast<int16_t>(shape.width), 1, static_cast<int16_t>(shape.height), 0, 0},
            bitmap};
        int stride = (shape.width + 7) / 8;
        std::vector<unsigned char> bits(static_cast<size_t>(stride) * shape.height);
        // i * 131 alone repeats every 256 bytes; the slower i / 7 shifts the pattern, so data read
        // from the wrong place is unlikely to match.
        for (size_t i = 0; i < bits.size(); ++i)
            bits[i] = static_cast<unsigned char>(i * 131 + i / 7);
        // The vector keeps ownership, and it is neither resized nor destroyed before the report
        // has read the pixels.
        glyph.bitmap = bits.data();
        std::string expected;
        for (int y = 0; y < shape.height; ++y) {
            for (int x = 0; x < shape.width; ++x)
                expected += (bits[y * stride + (x >> 3)] >> (7 - (x & 7))) & 1 ? '#' : '-';
            expected += '\n';
        }
        EXPECT_EQ(stdout_of([&] {
                      std::printf("x"); // the block then starts partly filled
                      report_bitmap(&glyph);
                  }),
                  "x" + expected);
    }
}

// Each operation has handed its text to the stream when it returns, so output
// written around it keeps its order.
TEST(Report, OperationsKeepTheirPlaceAmongOtherOutput) {
    // The cast is needed because the name field is a plain char *. The null string_value makes
    // this an integer property.
    FontProperty property{const_cast<char *>("P"), nullptr, -5};
    unsigned char bitmap[1] = {0x80};
    Glyph glyph{{0, 1, 1, 1, 0, 0}, bitmap};
    // Text held back by an operation would come out after the letter printed next, for instance P
    // : -5 below b.
    std::string out = stdout_of([&] {
        std::printf("a\n");
        report_property(&property);
        std::printf("b\n");
        report_metrics("m", glyph.metrics);
        std::printf("c\n");
        report_bitmap(&glyph);
        std::printf("d\n");
    });
    EXPECT_EQ(out, "a\nP : -5\nb\nm\nleft 0, right 1, ascent 1, descent 0, width 1\nc\n#\nd\n");
}

// The widest metrics line (five values of -32768) written when the report's
// block has just too little room for it: it must go into the next block whole.
TEST(Report, WidestMetricsLineAtTheEndOfABlock) {
    // The widest line is 71 bytes with its line end, and the line end after minbound takes one
    // byte of the room first. So 72 is an exact fit, 68 to 71 fall short by four to one bytes, and
    // 73 leaves one free.
    for (size_t room : {68, 69, 70, 71, 72, 73}) {
        SCOPED_TRACE(room);
        Font *font = font_new();
        // font_compute_bounds is not called here, as it would replace the minimum set by hand
        // below. The range 0 to 0 gives the font line a known length, and its one cell is absent
        // and prints nothing.
        font->first_col = font->last_col = font->first_row = font->last_row = 0;
        // Font line " : col 0 - 0 row 0 - 0\n" (23) and the label "minbound" (8)
        // leave room bytes of a 64 KiB block.
        std::string name(64 * 1024 - 23 - 8 - room, 'N');
        replace_string(&font->name, name.c_str());
        const int16_t low = -32768;
        font->min_bounds = CharMetrics{low, low, low, low, low, 0};
        std::string widest = "left -32768, right -32768, ascent -32768, descent -32768, "
                             "width -32768\n";
        EXPECT_EQ(report_text(font),
                  name + " : col 0 - 0 row 0 - 0\nminbound\n" + widest +
                      "maxbound\nleft 0, right 0, ascent 0, descent 0, width 0\n");
        font_free(font);
    }
}

} // namespace
