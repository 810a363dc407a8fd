// Every way a file fails to be a font: the reader returns null, and the program
// names the file on standard error and prints nothing on standard output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "bdf_test_support.h"

namespace {

struct FailureCase {
    const char *file; // also the file name for the program run
    std::string text;
};

std::string with(const std::string &line, const std::string &replacement) {
    return edited(minimal_bdf, line, replacement);
}

// minimal_bdf cut right behind the given line.
std::string cut_after(const std::string &line) {
    std::string text = minimal_bdf;
    return text.substr(0, text.find(line + "\n") + line.size() + 1);
}

std::string unencoded_section(const std::string &closing) {
    return "STARTCHAR u\nENCODING -1\nSWIDTH 500 0\n" + closing;
}

std::vector<FailureCase> failure_cases() {
    const std::string a = glyph_section("A", "65", "6 0", "5 2 0 0", "F8\n88\n");
    return {
        // Header.
        {"empty.bdf", ""},
        {"not-bdf.bdf", "hello\n"},
        {"version-2.2.bdf", with("STARTFONT 2.1", "STARTFONT 2.2\n")},
        {"version-2.10.bdf", with("STARTFONT 2.1", "STARTFONT 2.10\n")},
        {"startfont-alone.bdf", with("STARTFONT 2.1", "STARTFONT\n")},
        {"startfont-indented.bdf", with("STARTFONT 2.1", " STARTFONT 2.1\n")},
        {"font-missing.bdf", with("FONT Minimal", "")},
        {"font-alone.bdf", with("FONT Minimal", "FONT\n")},
        {"font-blanks-only.bdf", with("FONT Minimal", "FONT   \n")},
        {"size-before-font.bdf",
         edited(with("FONT Minimal", ""), "SIZE 12 75 75", "SIZE 12 75 75\nFONT Minimal\n")},
        {"blank-among-header.bdf", with("SIZE 12 75 75", "SIZE 12 75 75\n\n")},
        {"other-keyword-in-header.bdf",
         with("FONTBOUNDINGBOX 5 2 0 0", "FONTBOUNDINGBOX 5 2 0 0\nMETRICSSET 0\n")},
        {"size-missing.bdf", with("SIZE 12 75 75", "")},
        {"size-two-values.bdf", with("SIZE 12 75 75", "SIZE 12 75\n")},
        {"size-below-1.bdf", with("SIZE 12 75 75", "SIZE 0.5 75 75\n")},
        {"size-resolution-0.bdf", with("SIZE 12 75 75", "SIZE 12 0 0\n")},
        {"size-resolution-negative.bdf", with("SIZE 12 75 75", "SIZE 12 -75 -75\n")},
        {"size-vertical-0.bdf", with("SIZE 12 75 75", "SIZE 12 75 0\n")},
        {"size-unequal.bdf", with("SIZE 12 75 75", "SIZE 12 75 100\n")},
        {"size-infinite.bdf", with("SIZE 12 75 75", "SIZE inf 75 75\n")},
        {"size-nan.bdf", with("SIZE 12 75 75", "SIZE nan 75 75\n")},
        {"size-beyond-32-bits.bdf", with("SIZE 12 75 75", "SIZE 12 4294967371 4294967371\n")},
        {"boundingbox-missing.bdf", with("FONTBOUNDINGBOX 5 2 0 0", "")},
        {"startproperties-missing.bdf", with("STARTPROPERTIES 2", "")},
        {"startproperties-no-count.bdf", with("STARTPROPERTIES 2", "STARTPROPERTIES\n")},
        {"startproperties-0.bdf", with("STARTPROPERTIES 2", "STARTPROPERTIES 0\n")},
        {"startproperties-negative.bdf", with("STARTPROPERTIES 2", "STARTPROPERTIES -1\n")},
        {"startproperties-beyond-32-bits.bdf",
         with("STARTPROPERTIES 2", "STARTPROPERTIES 4294967298\n")},
        {"property-without-value.bdf", with("STARTPROPERTIES 2", "STARTPROPERTIES 3\nLONELY\n")},
        {"property-unquoted-word.bdf",
         with("STARTPROPERTIES 2", "STARTPROPERTIES 3\nFAMILY_NAME abc\n")},
        {"property-two-numbers.bdf",
         with("STARTPROPERTIES 2", "STARTPROPERTIES 3\nPIXEL_SIZE 12 13\n")},
        {"property-three-words-unquoted.bdf",
         with("STARTPROPERTIES 2", "STARTPROPERTIES 3\nCOPYRIGHT public domain\n")},
        {"more-properties-than-declared.bdf", with("STARTPROPERTIES 2", "STARTPROPERTIES 1\n")},
        {"blank-uses-up-count.bdf", with("FONT_ASCENT 2", "FONT_ASCENT 2\n\n")},
        {"endproperties-missing.bdf", with("ENDPROPERTIES", "")},
        {"font-ascent-missing.bdf", with("FONT_ASCENT 2", "")},
        {"font-descent-missing.bdf", with("FONT_DESCENT 0", "")},
        {"ends-in-properties.bdf", cut_after("FONT_ASCENT 2")},
        {"ends-after-header.bdf", cut_after("ENDPROPERTIES")},
        // Glyph sections and the end of the font.
        {"chars-missing.bdf", with("CHARS 1", "")},
        {"chars-no-count.bdf", with("CHARS 1", "CHARS\n")},
        {"chars-0.bdf", with("CHARS 1", "CHARS 0\n")},
        {"chars-negative.bdf", with("CHARS 1", "CHARS -1\n")},
        {"chars-beyond-32-bits.bdf", with("CHARS 1", "CHARS 4294967297\n")},
        {"fewer-sections-than-declared.bdf", with("CHARS 1", "CHARS 2\n")},
        {"more-sections-than-declared.bdf", with("ENDFONT", a + a + "ENDFONT\n")},
        {"startchar-missing.bdf", with("STARTCHAR A", "")},
        {"startchar-no-name.bdf", with("STARTCHAR A", "STARTCHAR\n")},
        {"encoding-missing.bdf", with("ENCODING 65", "")},
        {"encoding-no-number.bdf", with("ENCODING 65", "ENCODING\n")},
        {"encoding-below-minus-1.bdf", with("ENCODING 65", "ENCODING -2\n")},
        {"encoding-second-below-minus-1.bdf", with("ENCODING 65", "ENCODING 65 -2\n")},
        {"encoding-unencoded-second-below-minus-1.bdf", with("ENCODING 65", "ENCODING -1 -2\n")},
        {"encoding-beyond-32-bits.bdf", with("ENCODING 65", "ENCODING 4294967361\n")},
        {"unencoded-without-endchar.bdf",
         edited(with("CHARS 1", "CHARS 2\n"), "ENDFONT", unencoded_section("BITMAP\nENDFONT\n"))},
        {"swidth-second-not-0.bdf", with("SWIDTH 500 0", "SWIDTH 500 10\n")},
        {"swidth-one-number.bdf", with("SWIDTH 500 0", "SWIDTH 500\n")},
        {"swidth-missing.bdf", with("SWIDTH 500 0", "")},
        {"dwidth-second-not-0.bdf", with("DWIDTH 6 0", "DWIDTH 6 1\n")},
        {"dwidth-one-number.bdf", with("DWIDTH 6 0", "DWIDTH 6\n")},
        {"dwidth-missing.bdf", with("DWIDTH 6 0", "")},
        {"bbx-three-numbers.bdf", with("BBX 5 2 0 0", "BBX 5 2 0\n")},
        {"bbx-missing.bdf", with("BBX 5 2 0 0", "")},
        {"bbx-negative-height.bdf", with("BBX 5 2 0 0", "BBX 5 -2 0 0\n")},
        {"bbx-negative-width.bdf", with("BBX 5 2 0 0", "BBX -5 2 0 0\n")},
        {"bitmap-missing.bdf", with("BITMAP", "")},
        {"attributes-twice.bdf", with("BITMAP", "ATTRIBUTES 0000\nATTRIBUTES 0000\nBITMAP\n")},
        {"vertical-metrics-line.bdf", with("BITMAP", "VVECTOR 1 2\nBITMAP\n")},
        {"bitmap-line-short.bdf", with("88", "")},
        {"bitmap-line-long.bdf", with("88", "88\n00\n")},
        {"ends-in-bitmap.bdf", cut_after("F8")},
        {"endchar-missing.bdf", with("ENDCHAR", "")},
        {"endfont-missing.bdf", with("ENDFONT", "")},
        {"endfont-other-line.bdf", with("ENDFONT", "END\n")},
        {"blank-before-endfont.bdf", with("ENDFONT", "\nENDFONT\n")},
        // Metrics the glyph table cannot hold.
        {"right-bearing-beyond-16-bits.bdf", with("BBX 5 2 0 0", "BBX 40000 1 0 0\n")},
        {"left-bearing-beyond-16-bits.bdf", with("BBX 5 2 0 0", "BBX 1 2 -40000 0\n")},
        {"ascent-beyond-16-bits.bdf", with("BBX 5 2 0 0", "BBX 5 2 0 40000\n")},
        {"descent-beyond-16-bits.bdf", with("BBX 5 2 0 0", "BBX 5 2 0 -40000\n")},
        {"width-beyond-16-bits.bdf", with("DWIDTH 6 0", "DWIDTH 40000 0\n")},
        {"right-bearing-beyond-32-bits.bdf", with("BBX 5 2 0 0", "BBX 1 2 2147483647 0\n")},
        {"ascent-beyond-32-bits.bdf", with("BBX 5 2 0 0", "BBX 5 2147483647 0 1\n")},
        {"descent-beyond-32-bits.bdf", with("BBX 5 2 0 0", "BBX 5 2 0 -2147483648\n")},
    };
}

TEST(BdfFailures, ReaderReturnsNull) {
    for (const FailureCase &c : failure_cases()) {
        SCOPED_TRACE(c.file);
        Font *font = read_bdf_text(c.text);
        EXPECT_EQ(font, nullptr);
        font_free(font);
    }
}

TEST(BdfFailures, ProgramNamesEachFileOnStandardErrorOnly) {
    std::string dir = testing::TempDir() + "textprobe_failures_" + std::to_string(getpid());
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
    std::vector<std::string> files;
    std::string expected_err;
    for (const FailureCase &c : failure_cases()) {
        write_file(dir + "/" + c.file, c.text);
        files.push_back(c.file);
        expected_err += std::string("failed to get BDF font in ") + c.file + "\n";
    }
    ProgramRun run = run_textprobe(dir, files);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, expected_err);
    EXPECT_EQ(run.status, 0);
    std::system(("rm -rf '" + dir + "'").c_str());
}

// A glyph whose code is beyond 16 bits is not stored, but its section is read
// and checked line by line as any encoded one, so a verdict on a section never
// depends on its code. Code 65, which is stored, is read alike.
TEST(BdfFailures, SectionWithACodeBeyond16BitsIsCheckedLikeAnyOther) {
    struct Edit {
        const char *line;
        const char *replacement;
        bool read;
    };
    const Edit edits[] = {
        {"SWIDTH 500 0", "SWIDTH 500 10\n", false},
        {"SWIDTH 500 0", "", false},
        {"DWIDTH 6 0", "DWIDTH 6 1\n", false},
        {"DWIDTH 6 0", "DWIDTH 6\n", false},
        {"BBX 5 2 0 0", "BBX 5 2 0\n", false},
        {"BBX 5 2 0 0", "BBX 5 -2 0 0\n", false},
        {"BBX 5 2 0 0", "BBX -5 2 0 0\n", false},
        {"BITMAP", "", false},
        {"BITMAP", "VVECTOR 1 2\nBITMAP\n", false},
        {"88", "", false},
        {"88", "88\n00\n", false},
        {"ENDCHAR", "", false},
        // Each of these puts one metric, and only that one, beyond 16 bits.
        {"BBX 5 2 0 0", "BBX 5 2 32763 0\n", false},       // right bearing 32768
        {"BBX 5 2 0 0", "BBX 5 2 -32769 0\n", false},      // left bearing
        {"BBX 5 2 0 0", "BBX 5 2 0 32766\n", false},       // ascent 32768
        {"BBX 5 2 0 0", "BBX 5 2 0 -32769\n", false},      // descent
        {"DWIDTH 6 0", "DWIDTH 32768 0\n", false},         // width
        {"DWIDTH 6 0", "DWIDTH -32769 0\n", false},        // width
        {"BBX 5 2 0 0", "BBX 5 2 2147483647 0\n", false},  // right bearing beyond 32 bits
        {"BBX 5 2 0 0", "BBX 5 2 0 -2147483648\n", false}, // descent beyond 32 bits
        // The limits themselves are held.
        {"BBX 5 2 0 0", "BBX 5 2 32762 -32767\n", true}, // right 32767, descent 32767
        {"BBX 5 2 0 0", "BBX 5 2 -32768 32765\n", true}, // left -32768, ascent 32767
        {"DWIDTH 6 0", "DWIDTH -32768 0\n", true},
    };
    const std::string b = glyph_section("B", "66", "6 0", "1 1 0 0", "80\n");
    for (const char *code : {"65", "65601", "119808", "-1 65601"}) {
        SCOPED_TRACE(code);
        const std::string text = with("ENCODING 65", std::string("ENCODING ") + code + "\n");
        bool stored = std::string(code) == "65";
        Font *font = read_bdf_text(text);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(glyph_get(font, 0, 65) != nullptr, stored);
        font_free(font);
        // The section counts toward CHARS.
        font =
            read_bdf_text(edited(edited(text, "CHARS 1", "CHARS 2\n"), "ENDFONT", b + "ENDFONT\n"));
        ASSERT_NE(font, nullptr);
        EXPECT_NE(glyph_get(font, 0, 66), nullptr);
        EXPECT_EQ(font->first_col, stored ? 65 : 66);
        font_free(font);
        EXPECT_EQ(read_bdf_text(edited(text, "CHARS 1", "CHARS 2\n")), nullptr);
        EXPECT_EQ(read_bdf_text(edited(text, "ENDFONT", b + "ENDFONT\n")), nullptr);
        // The input ends inside the bitmap.
        EXPECT_EQ(read_bdf_text(text.substr(0, text.find("F8\n") + 3)), nullptr);
        for (const Edit &e : edits) {
            SCOPED_TRACE(std::string(e.line) + " -> " + e.replacement);
            font = read_bdf_text(edited(text, e.line, e.replacement));
            EXPECT_EQ(font != nullptr, e.read);
            font_free(font);
        }
    }
}

} // namespace
