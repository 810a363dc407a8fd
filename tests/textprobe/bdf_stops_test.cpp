// Where and why the reader stops: the line of the file, what was due there and
// the text found, for each way a font fails, and the same outcome with or
// without a result record.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bdf_test_support.h"
#include "captured_output.h"
#include "fontmodel/memory_testing.h"

namespace {

struct StopCase {
    const char *what;
    std::string text;
    BdfExpected expected; // when refused
    uint32_t line;
    bool at_end;
    std::string found;
    BdfStatus status = BDF_REFUSED;
};

std::string with(const std::string &line, const std::string &replacement) {
    return edited(minimal_bdf, line, replacement);
}

// minimal_bdf cut right behind the given line.
std::string cut_after(const std::string &line) {
    std::string text = minimal_bdf;
    return text.substr(0, text.find(line + "\n") + line.size() + 1);
}

// text with every line feed preceded by a carriage return.
std::string crlf(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string fixture(const std::string &name) {
    std::ifstream in(std::string(TEXTPROBE_FIXTURES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << "no fixture " << name;
    return text.str();
}

std::string without_blank_lines(const std::string &text) {
    std::string out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty())
            out += line + "\n";
    }
    return out;
}

uint32_t line_count(const std::string &text) {
    uint32_t count = 0;
    for (char c : text)
        count += c == '\n' ? 1 : 0;
    return count;
}

// The lines of minimal_bdf, by number:
//  1 STARTFONT 2.1      6 FONT_ASCENT 2     11 ENCODING 65     16 F8
//  2 FONT Minimal       7 FONT_DESCENT 0    12 SWIDTH 500 0    17 88
//  3 SIZE 12 75 75      8 ENDPROPERTIES     13 DWIDTH 6 0      18 ENDCHAR
//  4 FONTBOUNDINGBOX    9 CHARS 1           14 BBX 5 2 0 0     19 ENDFONT
//  5 STARTPROPERTIES 2 10 STARTCHAR A       15 BITMAP
std::vector<StopCase> stop_cases() {
    const std::string a = glyph_section("A", "65", "6 0", "5 2 0 0", "F8\n88\n");
    const std::string long_row = std::string(1500, 'F') + "\n";
    const std::string micro = fixture("micro-pcf2bdf.bdf");
    const std::string micro_read = without_blank_lines(micro);
    return {
        {"read to the end", minimal_bdf, BDF_STARTFONT, 19, false, "ENDFONT", BDF_COMPLETE},
        {"CRLF file read to the end", crlf(minimal_bdf), BDF_STARTFONT, 19, false, "ENDFONT",
         BDF_COMPLETE},
        {"text behind ENDFONT", std::string(minimal_bdf) + "GARBAGE \x01\x02\nmore", BDF_STARTFONT,
         19, false, "ENDFONT", BDF_COMPLETE},
        {"pcf2bdf output without blank lines", micro_read, BDF_STARTFONT, line_count(micro_read),
         false, "ENDFONT", BDF_COMPLETE},
        // Header.
        {"empty file", "", BDF_STARTFONT, 0, true, ""},
        {"not a font", "hello\n", BDF_STARTFONT, 1, false, "hello"},
        {"version 2.2", with("STARTFONT 2.1", "STARTFONT 2.2\n"), BDF_STARTFONT, 1, false,
         "STARTFONT 2.2"},
        {"FONT without a name", with("FONT Minimal", "FONT\n"), BDF_FONT, 2, false, "FONT"},
        {"FONT missing", with("FONT Minimal", ""), BDF_FONT, 2, false, "SIZE 12 75 75"},
        {"misspelt SIZE", with("SIZE 12 75 75", "SIZ 8 75 75\n"), BDF_SIZE, 3, false,
         "SIZ 8 75 75"},
        {"SIZE with two values", with("SIZE 12 75 75", "SIZE 12 75\n"), BDF_SIZE, 3, false,
         "SIZE 12 75"},
        {"point size below 1", with("SIZE 12 75 75", "SIZE 0.5 75 75\n"), BDF_SIZE, 3, false,
         "SIZE 0.5 75 75"},
        {"unequal resolutions", with("SIZE 12 75 75", "SIZE 12 75 100\n"), BDF_SIZE, 3, false,
         "SIZE 12 75 100"},
        {"blank line among the header", with("SIZE 12 75 75", "SIZE 12 75 75\n\n"),
         BDF_FONTBOUNDINGBOX, 4, false, ""},
        {"FONTBOUNDINGBOX missing", with("FONTBOUNDINGBOX 5 2 0 0", ""), BDF_FONTBOUNDINGBOX, 4,
         false, "STARTPROPERTIES 2"},
        {"STARTPROPERTIES without a count", with("STARTPROPERTIES 2", "STARTPROPERTIES\n"),
         BDF_STARTPROPERTIES, 5, false, "STARTPROPERTIES"},
        {"property without a value", with("STARTPROPERTIES 2", "STARTPROPERTIES 3\nLONELY\n"),
         BDF_PROPERTY, 6, false, "LONELY"},
        {"unquoted word", with("FONT_ASCENT 2", "FAMILY_NAME abc\n"), BDF_PROPERTY, 6, false,
         "FAMILY_NAME abc"},
        {"more properties than declared", with("STARTPROPERTIES 2", "STARTPROPERTIES 1\n"),
         BDF_ENDPROPERTIES, 7, false, "FONT_DESCENT 0"},
        {"no properties declared", with("STARTPROPERTIES 2", "STARTPROPERTIES 0\n"),
         BDF_ENDPROPERTIES, 6, false, "FONT_ASCENT 2"},
        {"blank line uses up the count", with("FONT_ASCENT 2", "FONT_ASCENT 2\n\n"),
         BDF_ENDPROPERTIES, 8, false, "FONT_DESCENT 0"},
        {"FONT_ASCENT missing", with("FONT_ASCENT 2", ""), BDF_ASCENT_AND_DESCENT, 7, false,
         "ENDPROPERTIES"},
        {"FONT_DESCENT missing", with("FONT_DESCENT 0", ""), BDF_ASCENT_AND_DESCENT, 7, false,
         "ENDPROPERTIES"},
        {"ends among the properties", cut_after("FONT_ASCENT 2"), BDF_PROPERTY, 6, true, ""},
        {"ends after the properties", cut_after("ENDPROPERTIES"), BDF_CHARS, 8, true, ""},
        // Glyph sections and the end of the font.
        {"CHARS 0", with("CHARS 1", "CHARS 0\n"), BDF_CHARS, 9, false, "CHARS 0"},
        {"fewer sections than declared", with("CHARS 1", "CHARS 2\n"), BDF_STARTCHAR, 19, false,
         "ENDFONT"},
        {"more sections than declared", with("ENDFONT", a + a + "ENDFONT\n"), BDF_ENDFONT, 19,
         false, "STARTCHAR A"},
        {"STARTCHAR without a name", with("STARTCHAR A", "STARTCHAR\n"), BDF_STARTCHAR, 10, false,
         "STARTCHAR"},
        {"ENCODING missing", with("ENCODING 65", ""), BDF_ENCODING, 11, false, "SWIDTH 500 0"},
        {"code below -1", with("ENCODING 65", "ENCODING -2\n"), BDF_CODE, 11, false, "ENCODING -2"},
        {"second code below -1", with("ENCODING 65", "ENCODING 65 -2\n"), BDF_CODE, 11, false,
         "ENCODING 65 -2"},
        {"unencoded section never closed",
         edited(with("CHARS 1", "CHARS 2\n"), "ENDFONT",
                "STARTCHAR u\nENCODING -1\nSWIDTH 500 0\nBITMAP\nENDFONT\n"),
         BDF_ENDCHAR, 23, true, ""},
        {"SWIDTH second number not 0", with("SWIDTH 500 0", "SWIDTH 500 10\n"), BDF_SWIDTH, 12,
         false, "SWIDTH 500 10"},
        {"SWIDTH missing", with("SWIDTH 500 0", ""), BDF_SWIDTH, 12, false, "DWIDTH 6 0"},
        {"DWIDTH second number not 0", with("DWIDTH 6 0", "DWIDTH 6 1\n"), BDF_DWIDTH, 13, false,
         "DWIDTH 6 1"},
        {"width beyond 16 bits", with("DWIDTH 6 0", "DWIDTH 40000 0\n"), BDF_METRICS, 13, false,
         "DWIDTH 40000 0"},
        {"BBX with three numbers", with("BBX 5 2 0 0", "BBX 5 2 0\n"), BDF_BBX, 14, false,
         "BBX 5 2 0"},
        {"negative box width", with("BBX 5 2 0 0", "BBX -5 2 0 0\n"), BDF_BBX, 14, false,
         "BBX -5 2 0 0"},
        {"right bearing beyond 16 bits", with("BBX 5 2 0 0", "BBX 40000 1 0 0\n"), BDF_METRICS, 14,
         false, "BBX 40000 1 0 0"},
        {"descent beyond 32 bits", with("BBX 5 2 0 0", "BBX 5 2 0 -2147483648\n"), BDF_METRICS, 14,
         false, "BBX 5 2 0 -2147483648"},
        {"BITMAP missing", with("BITMAP", ""), BDF_ATTRIBUTES_OR_BITMAP, 15, false, "F8"},
        {"ATTRIBUTES twice", with("BITMAP", "ATTRIBUTES 0000\nATTRIBUTES 0000\nBITMAP\n"),
         BDF_BITMAP, 16, false, "ATTRIBUTES 0000"},
        {"one bitmap row too few", with("88", ""), BDF_ENDCHAR, 18, false, "ENDFONT"},
        {"one bitmap row too many", with("88", "88\n00\n"), BDF_ENDCHAR, 18, false, "00"},
        {"ends in the bitmap", cut_after("F8"), BDF_BITMAP_ROW, 16, true, ""},
        {"ENDFONT missing", with("ENDFONT", ""), BDF_ENDFONT, 18, true, ""},
        {"another line for ENDFONT", with("ENDFONT", "END\n"), BDF_ENDFONT, 19, false, "END"},
        {"blank line before ENDFONT", with("ENDFONT", "\nENDFONT\n"), BDF_ENDFONT, 19, false, ""},
        // Lines that count though the reader passes over them or gets them in pieces.
        {"comment lines before the fault",
         "COMMENT one\nCOMMENT two\n" + with("SIZE 12 75 75", "COMMENT three\nSIZ 8 75 75\n"),
         BDF_SIZE, 6, false, "SIZ 8 75 75"},
        {"a line starting with NUL before the fault",
         std::string("\0skipped\n", 9) + with("SWIDTH 500 0", "SWIDTH 500 10\n"), BDF_SWIDTH, 13,
         false, "SWIDTH 500 10"},
        {"CRLF line ends", crlf(with("SIZE 12 75 75", "SIZ 8 75 75\n")), BDF_SIZE, 3, false,
         "SIZ 8 75 75"},
        {"a line of 1500 characters before the fault",
         edited(edited(with("SWIDTH 500 0", "SWIDTH 500 10\n"), "CHARS 1", "CHARS 2\n"),
                "STARTCHAR A", "STARTCHAR u\nENCODING -1\n" + long_row + "ENDCHAR\nSTARTCHAR A\n"),
         BDF_SWIDTH, 16, false, "SWIDTH 500 10"},
        {"the second piece of a long FONT line taken for SIZE",
         with("FONT Minimal", "FONT " + std::string(506, 'n') + "xyz\n"), BDF_SIZE, 2, false,
         "xyz"},
        // The output of a converter for an installed font: a blank line stands
        // where STARTPROPERTIES is due.
        {"pcf2bdf output", micro, BDF_STARTPROPERTIES, 5, false, ""},
    };
}

void expect_stop(const BdfStop &stop, const StopCase &c) {
    EXPECT_EQ(stop.status, c.status);
    if (c.status == BDF_REFUSED) {
        EXPECT_EQ(stop.expected, c.expected);
    }
    EXPECT_EQ(stop.line, c.line);
    EXPECT_EQ(stop.at_end, c.at_end);
    EXPECT_EQ(std::string(stop.found, stop.found_length), c.found);
    EXPECT_FALSE(stop.found_cut);
}

TEST(BdfStops, EachFailureTellsItsLineWhatWasDueAndWhatWasFound) {
    for (const StopCase &c : stop_cases()) {
        SCOPED_TRACE(c.what);
        BdfReadResult result;
        std::memset(&result, 0x5A, sizeof result);
        Font *font = read_bdf_text(c.text, &result);
        EXPECT_EQ(font != nullptr, c.status == BDF_COMPLETE);
        expect_stop(result.stop, c);
        font_free(font);
    }
}

// Asking for the stop changes nothing in what is read.
TEST(BdfStops, TheFontIsTheSameWithAndWithoutAResult) {
    for (const StopCase &c : stop_cases()) {
        SCOPED_TRACE(c.what);
        BdfReadResult result;
        Font *with_result = read_bdf_text(c.text, &result);
        Font *without = read_bdf_text(c.text);
        ASSERT_EQ(with_result != nullptr, without != nullptr);
        if (without != nullptr) {
            EXPECT_EQ(report_text(with_result), report_text(without));
        }
        font_free(with_result);
        font_free(without);
    }
}

TEST(BdfStops, TheFoundTextIsCutTo80Bytes) {
    const std::string size_line = "SIZE 12 75 75" + std::string(200, ' ') + "x";
    BdfReadResult result;
    Font *font = read_bdf_text(with("SIZE 12 75 75", "SIZ" + size_line.substr(4) + "\n"), &result);
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(result.stop.expected, BDF_SIZE);
    EXPECT_EQ(std::string(result.stop.found), ("SIZ" + size_line.substr(4)).substr(0, 80));
    EXPECT_TRUE(result.stop.found_cut);

    // Exactly 80 bytes are not cut.
    const std::string eighty = "SIZ" + std::string(77, '9');
    font = read_bdf_text(with("SIZE 12 75 75", eighty + "\n"), &result);
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(std::string(result.stop.found), eighty);
    EXPECT_EQ(result.stop.found_length, 80u);
    EXPECT_FALSE(result.stop.found_cut);
}

// The line found keeps its NUL bytes, up to its first carriage return or line
// feed; the reader took the line's text only up to the first NUL.
TEST(BdfStops, TheFoundTextKeepsNulBytes) {
    struct Case {
        const char *what;
        std::string line;
        std::string found;
        bool cut;
    };
    const Case cases[] = {
        {"NUL inside", std::string("SIZE\0 12 75 75\n", 15), std::string("SIZE\0 12 75 75", 14),
         false},
        {"NUL then a carriage return", std::string("SIZ\0x\ry\n", 9), std::string("SIZ\0x", 5),
         false},
        {"NUL early in a long line", "S" + std::string(1, '\0') + std::string(100, 'z') + "\n",
         ("S" + std::string(1, '\0') + std::string(100, 'z')).substr(0, 80), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BdfReadResult result;
        Font *font = read_bdf_text(with("SIZE 12 75 75", c.line), &result);
        EXPECT_EQ(font, nullptr);
        EXPECT_EQ(result.stop.expected, BDF_SIZE);
        EXPECT_EQ(result.stop.line, 3u);
        EXPECT_EQ(std::string(result.stop.found, result.stop.found_length), c.found);
        EXPECT_EQ(result.stop.found[result.stop.found_length], '\0');
        EXPECT_EQ(result.stop.found_cut, c.cut);
    }
}

// Every allocation that fails the font is told as memory that ran out, at the
// line where it was made; fonts read all the same end at their ENDFONT line.
TEST(BdfStops, AFailedAllocationIsMemoryThatRanOut) {
    const std::string text = with("FONT_DESCENT 0", "FONT_DESCENT 0\nFAMILY_NAME \"M\"\n");
    const std::string font_text = edited(text, "STARTPROPERTIES 2", "STARTPROPERTIES 3\n");
    BdfReadResult result;
    mem_fail_at(0);
    Font *font = read_bdf_text(font_text, &result);
    long allocations = mem_allocations();
    ASSERT_NE(font, nullptr);
    font_free(font);
    int failed = 0;
    for (long n = 1; n <= allocations; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        mem_fail_at(n);
        font = read_bdf_text(font_text, &result);
        mem_fail_at(0);
        if (font == nullptr) {
            ++failed;
            EXPECT_EQ(result.stop.status, BDF_OUT_OF_MEMORY);
            EXPECT_FALSE(result.stop.at_end);
        } else {
            EXPECT_EQ(result.stop.status, BDF_COMPLETE);
            EXPECT_EQ(result.stop.line, 20u);
        }
        font_free(font);
    }
    EXPECT_GT(failed, 0);
    // The first allocation is the font itself: no line has been read yet.
    mem_fail_at(1);
    EXPECT_EQ(read_bdf_text(font_text, &result), nullptr);
    mem_fail_at(0);
    EXPECT_EQ(result.stop.status, BDF_OUT_OF_MEMORY);
    EXPECT_EQ(result.stop.line, 0u);
    EXPECT_STREQ(result.stop.found, "");
}

// A box 65535 pixels wide and 4000 rows high needs 32 MiB for a file of 12 KB.
TEST(BdfStops, TheBitmapAllowanceStopsAtTheBitmapLine) {
    std::string rows;
    for (int i = 0; i < 4000; ++i)
        rows += "01\n";
    BdfReadResult result;
    Font *font =
        read_bdf_text(font_with("FONT_ASCENT 1\nFONT_DESCENT 0\n", 2,
                                glyph_section("c", "99", "1 0", "65535 4000 -32768 0", rows), 1),
                      &result);
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(result.stop.status, BDF_REFUSED);
    EXPECT_EQ(result.stop.expected, BDF_BITMAP_ALLOWANCE);
    EXPECT_EQ(result.stop.line, 15u);
    EXPECT_STREQ(result.stop.found, "BITMAP");
}

} // namespace
