// Every way a file fails to be a font: the reader returns null, and the program
// names the file on standard error and prints nothing on standard output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "bdf_fault_cases.h"
#include "bdf_test_support.h"

namespace {

std::string with(const std::string &line, const std::string &replacement) {
    return minimal_bdf_with(line, replacement);
}

std::vector<BdfFaultCase> failure_cases() {
    std::vector<BdfFaultCase> failures;
    for (BdfFaultCase &c : bdf_fault_cases()) {
        if (c.expected != read_to_the_end)
            failures.push_back(std::move(c));
    }
    return failures;
}

TEST(BdfFailures, ReaderReturnsNull) {
    for (const BdfFaultCase &c : failure_cases()) {
        SCOPED_TRACE(c.name);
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
    for (const BdfFaultCase &c : failure_cases()) {
        write_file(dir + "/" + c.name, c.text);
        files.push_back(c.name);
        expected_err += std::string("failed to get BDF font in ") + c.name + "\n";
    }
    ProgramRun run = run_textprobe(dir, files);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, expected_err);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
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
