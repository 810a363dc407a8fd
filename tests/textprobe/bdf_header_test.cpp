// The head of a font: its name, the property section and the properties the
// header supplies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bdf_test_support.h"

namespace {

using Lines = std::vector<std::string>;

// The expected list is complete and in order, so an extra, missing or moved property fails the
// test. The section itself holds the first two entries, and the reader appends the other six.
// POINT_SIZE is ten times the 12 of the SIZE line.
TEST(BdfHeader, MinimalFontGetsNameAndEverySuppliedPropertyInOrder) {
    Font *font = read_bdf_text(minimal_bdf);
    // ASSERT_NE leaves the test at once on a null font, so the lines below may dereference it.
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->name, "Minimal");
    // The glyph A has ascent 2 and width 6, so X_HEIGHT (from min_bounds.ascent)
    // is 2 and QUAD_WIDTH (the mean of min and max width) 6.
    EXPECT_EQ(property_lines(font),
              (Lines{"FONT_ASCENT : 2", "FONT_DESCENT : 0", "FONT : Minimal", "POINT_SIZE : 120",
                     "RESOLUTION : 103", "X_HEIGHT : 2", "QUAD_WIDTH : 6", "WEIGHT : 0"}));
    // The caller owns the font it gets from the reader and has to free it.
    font_free(font);
}

TEST(BdfHeader, TolerantForms) {
    struct Case {
        const char *what;
        std::string text;
        const char *name;
    };
    // The second line begins with a longer word, COMMENTS, and has to be skipped like a plain
    // COMMENT.
    const std::string comments = "COMMENT one\nCOMMENTS two\n";
    // Each text is the minimal font with one or more lines swapped, and the replacement brings its
    // own newline. Keywords match as prefixes, so FONTX yields the name X. Blanks between keyword
    // and name are dropped, while those inside and after the name stay. Where a blank line is put
    // into the section, the declared count rises from 2 to 3, so that the blank line and both
    // properties fit within it.
    const Case cases[] = {
        {"version followed by further words",
         edited(minimal_bdf, "STARTFONT 2.1", "STARTFONT 2.1 more words\n"), "Minimal"},
        {"keyword glued to the version", edited(minimal_bdf, "STARTFONT 2.1", "STARTFONT2.1\n"),
         "Minimal"},
        {"keyword glued to the name", edited(minimal_bdf, "FONT Minimal", "FONTX\n"), "X"},
        {"name with inner and trailing blanks",
         edited(minimal_bdf, "FONT Minimal", "FONT \t -A-B  C  \n"), "-A-B  C  "},
        {"comments before and between header lines",
         edited(
             edited(edited(minimal_bdf, "STARTFONT 2.1", comments + "STARTFONT 2.1\n" + comments),
                    "SIZE 12 75 75", comments + "SIZE 12 75 75\n" + comments),
             "ENDPROPERTIES", "COMMENT\nENDPROPERTIES\n"),
         "Minimal"},
        {"fewer properties than declared",
         edited(minimal_bdf, "STARTPROPERTIES 2", "STARTPROPERTIES 3\n"), "Minimal"},
        {"longer word beginning with ENDPROPERTIES ends the section",
         edited(minimal_bdf, "ENDPROPERTIES", "ENDPROPERTIESX\n"), "Minimal"},
        {"blank line opening the section",
         edited(minimal_bdf, "STARTPROPERTIES 2", "STARTPROPERTIES 3\n\n"), "Minimal"},
        {"blank line inside the section within the count",
         edited(edited(minimal_bdf, "STARTPROPERTIES 2", "STARTPROPERTIES 3\n"), "FONT_ASCENT 2",
                "FONT_ASCENT 2\n \t\n"),
         "Minimal"},
    };
    // The name is checked in two places, the font's own field and the FONT property. The section
    // holds no FONT here, so the reader has to supply that property from the name.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Font *font = read_bdf_text(c.text);
        ASSERT_NE(font, nullptr);
        EXPECT_STREQ(font->name, c.name);
        FontProperty *supplied = props_find(font, "FONT");
        ASSERT_NE(supplied, nullptr);
        EXPECT_STREQ(supplied->string_value, c.name);
        font_free(font);
    }
}

TEST(BdfHeader, PointSizeAndResolutionFromTheSizeLine) {
    struct Case {
        const char *size_line;
        // Ten times the size, with the fraction dropped: 8.25 gives 82.5 and so 82. For 14.7 the
        // product must not be rounded to single precision, which would turn 146.999998 into 147.
        int32_t point_size;
        // The expected values fit a factor of about 1.38 with the fraction dropped: 100 gives 138,
        // 72 gives 99, and 75 gives 103 where rounding would give 104.
        int32_t resolution;
    };
    const Case cases[] = {
        {"SIZE 12 75 75", 120, 103},
        // 14.7 in single precision lies just below 14.7.
        {"SIZE 14.7 75 75", 146, 103},
        {"SIZE 10 100 100", 100, 138},
        {"SIZE 1 1 1", 10, 1},
        {"SIZE\t8.25 72 72", 82, 99},
        // Derived values beyond 32 bits saturate.
        {"SIZE 1e30 75 75", INT32_MAX, 103},
        {"SIZE 1e400 75 75", INT32_MAX, 103}, // too large for a float: infinity
        {"SIZE 214748364.7 75 75", INT32_MAX, 103},
        {"SIZE 12 2147483647 2147483647", 120, INT32_MAX},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size_line);
        // The newline is wrapped in std::string because two C strings cannot be joined with +.
        Font *font =
            read_bdf_text(edited(minimal_bdf, "SIZE 12 75 75", c.size_line + std::string("\n")));
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(int_property(font, "POINT_SIZE"), c.point_size);
        EXPECT_EQ(int_property(font, "RESOLUTION"), c.resolution);
        font_free(font);
    }
}

TEST(BdfHeader, PropertiesTheSectionHoldsAreKept) {
    // These seven lines take the place of FONT_DESCENT and, with FONT_ASCENT, make the declared 8.
    // They include all six names the reader would otherwise supply, with values unlike the derived
    // ones, so an overwritten or repeated property would show.
    const std::string section = "FONT_DESCENT 0\nRESOLUTION 7\nFONT \"Other\"\nPOINT_SIZE 99\n"
                                "X_HEIGHT 11\nQUAD_WIDTH 12\nWEIGHT 13\n";
    Font *font =
        read_bdf_text(edited(edited(minimal_bdf, "STARTPROPERTIES 2", "STARTPROPERTIES 8\n"),
                             "FONT_DESCENT 0", section));
    ASSERT_NE(font, nullptr);
    // A FONT property in the section does not change the font's name, which still comes from the
    // header's FONT line.
    EXPECT_STREQ(font->name, "Minimal");
    EXPECT_EQ(property_lines(font),
              (Lines{"FONT_ASCENT : 2", "FONT_DESCENT : 0", "RESOLUTION : 7", "FONT :  \"Other\"",
                     "POINT_SIZE : 99", "X_HEIGHT : 11", "QUAD_WIDTH : 12", "WEIGHT : 13"}));
    font_free(font);
}

TEST(BdfHeader, DeclaredPropertiesBeyondWhatTheFileHoldsReserveNoMemory) {
    const std::string exact = minimal_bdf;
    // The section still holds two properties; the declared count alone grows.
    const std::string huge = edited(exact, "STARTPROPERTIES 2", "STARTPROPERTIES 44739242\n");
    Font *reference = read_bdf_text(exact);
    Font *font = read_bdf_text(huge);
    ASSERT_NE(reference, nullptr);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(property_lines(font), property_lines(reference));
    // The text's length in bytes bounds the capacity, so a count of 44739242 cannot by itself
    // cause a large allocation.
    EXPECT_LE(font->prop_capacity, static_cast<int32_t>(huge.size()));
    font_free(reference);
    font_free(font);
}

TEST(BdfHeader, PropertyValues) {
    // A value that opens with a quote after its blanks is kept as a string, and the others here
    // are read as integers, where a lone sign counts as 0. The blank line adds no property. The
    // last two lines repeat names, and the second of them turns FONT_ASCENT from an integer into a
    // string.
    const std::string section = "SLANT \"R\"\n"
                                "FAMILY_NAME \"Fixed\"\n"
                                "COPYRIGHT \"Public  domain\" font\n"
                                "NOTICE\t\"say \"\"hi\"\"\"\n"
                                "EMPTY \"\"\n"
                                "SIGN -\n"
                                "PLUS +12\n"
                                "LEADING 007\n"
                                "BIG 99999999999\n"
                                "SMALL -99999999999\n"
                                "\n"
                                "SLANT \"I\"\n"
                                "FONT_ASCENT \"tall\"\n";
    Font *font =
        read_bdf_text(edited(edited(minimal_bdf, "STARTPROPERTIES 2", "STARTPROPERTIES 20\n"),
                             "FONT_DESCENT 0", "FONT_DESCENT 0\n" + section));
    ASSERT_NE(font, nullptr);
    Lines lines = property_lines(font);
    // Twelve is FONT_ASCENT, FONT_DESCENT and the ten new names, as the repeated ones add no
    // entry. If the reader returned fewer, resize would pad with empty strings and the comparison
    // would fail.
    lines.resize(12); // the supplied and derived properties follow
    EXPECT_EQ(lines, (Lines{
                         // A value of either kind is enough for the two required names.
                         "FONT_ASCENT :  \"tall\"",
                         "FONT_DESCENT : 0",
                         // A name given twice keeps its first place and its last value.
                         "SLANT :  \"I\"",
                         // Eight characters: the blank, the quotes and Fixed.
                         "FAMILY_NAME :  \"Fixed\"",
                         // The value is everything behind the name, quotes kept.
                         "COPYRIGHT :  \"Public  domain\" font",
                         "NOTICE : \t\"say \"\"hi\"\"\"",
                         "EMPTY :  \"\"",
                         "SIGN : 0",
                         "PLUS : 12",
                         "LEADING : 7",
                         // Integers beyond 32 bits saturate.
                         "BIG : 2147483647",
                         "SMALL : -2147483648",
                     }));
    font_free(font);
}

} // namespace
