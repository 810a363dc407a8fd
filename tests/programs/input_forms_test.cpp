// Every way a font reaches the programs gives one result: the file, a pipe,
// standard input redirected from the file, a named pipe and the gzip form of
// each. And output that cannot be written is said, not lost.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "gzip_fixture.h"
#include "param_names.h"
#include "program_run.h"

namespace {

std::string source(const std::string &path) {
    return std::string(SOURCE_DIR) + "/" + path;
}

// The command lines that hand the program the font in font.file (and its gzip
// form in font.gz) other than by name.
const char *const forms[] = {
    "{} font.gz",
    "cat font.file | {} /dev/stdin",
    "{} /dev/stdin < font.file",
    "{} <(cat font.file)",
    "cat font.gz | {} /dev/stdin",
    "{} /dev/stdin < font.gz",
    "rm -f fifo && mkfifo fifo && { cat font.file > fifo & {} fifo; wait; }",
};

std::string with_program(std::string form, const std::string &program) {
    size_t at = form.find("{}");
    form.replace(at, 2, shell_quoted(program));
    return form;
}

// Runs every form against the font and expects the report of the plain file,
// and the same messages with the name the form used.
void expect_one_report(const std::string &program, const std::string &font_bytes) {
    std::string dir = scratch_dir("forms");
    write_file(dir + "/font.file", font_bytes);
    write_file(dir + "/font.gz", gzip_member(font_bytes));
    ProgramRun expected = run_program(program, dir, {"font.file"});
    ASSERT_NE(expected.out, "");
    for (const char *form : forms) {
        SCOPED_TRACE(form);
        ProgramRun run = run_shell(dir, with_program(form, program));
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.out == expected.out)
            << "reports differ, " << run.out.size() << " bytes against " << expected.out.size();
        EXPECT_EQ(run.err == "", expected.err == "") << run.err;
    }
}

struct FontCase {
    const char *program;
    const char *font;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FontCase &c, std::ostream *os) {
    *os << c.font;
}

class EveryForm : public testing::TestWithParam<FontCase> {};

TEST_P(EveryForm, GivesTheReportOfTheFile) {
    expect_one_report(GetParam().program, file_text(source(GetParam().font)));
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, EveryForm,
    testing::Values(FontCase{TEXTPROBE_PATH, "samples/probe6x9.bdf"},
                    FontCase{TEXTPROBE_PATH, "samples/probe-unicode.bdf"},
                    FontCase{BINPROBE_PATH, "samples/probe6x9.pcf"},
                    FontCase{BINPROBE_PATH, "samples/probe-unicode.pcf"},
                    FontCase{BINPROBE_PATH, "tests/fixtures/pcf/probe-p4-u4-Ll.pcf"},
                    FontCase{BINPROBE_PATH, "tests/fixtures/pcf/probe-p2-u2-Ml.pcf"},
                    FontCase{BINPROBE_PATH, "tests/fixtures/pcf/truncated.pcf"}),
    names_from(&FontCase::font));

// The largest installed bitmap font, when Debian's package is there.
TEST(InputForms, GivesTheReportOfUnifont) {
    std::string unifont = "/usr/share/fonts/X11/misc/unifont.pcf.gz";
    struct stat status;
    if (stat(unifont.c_str(), &status) != 0)
        GTEST_SKIP() << "xfonts-unifont is not installed";
    std::string dir = scratch_dir("forms");
    ProgramRun plain = run_shell(dir, "zcat " + unifont + " > plain.pcf");
    ASSERT_EQ(plain.status, 0);
    expect_one_report(BINPROBE_PATH, file_text(dir + "/plain.pcf"));
}

// A text font that declares far more properties than it gives: the slots
// reserved for them are bounded by what the rest of the file can hold, and a
// pipe has to give the same answer as the file.
TEST(InputForms, GivesTheReportOfATextFontDeclaringManyProperties) {
    expect_one_report(TEXTPROBE_PATH, "STARTFONT 2.1\n"
                                      "FONT x\n"
                                      "SIZE 8 75 75\n"
                                      "FONTBOUNDINGBOX 1 1 0 0\n"
                                      "STARTPROPERTIES 100000000\n"
                                      "FONT_ASCENT 1\n"
                                      "FONT_DESCENT 0\n"
                                      "COPYRIGHT \"a b c\"\n"
                                      "ENDPROPERTIES\n"
                                      "CHARS 1\n"
                                      "STARTCHAR A\n"
                                      "ENCODING 65\n"
                                      "SWIDTH 1 0\n"
                                      "DWIDTH 1 0\n"
                                      "BBX 1 1 0 0\n"
                                      "BITMAP\n"
                                      "80\n"
                                      "ENDCHAR\n"
                                      "ENDFONT\n");
}

// Glyph bitmaps beyond the fixed part of their allowance: the allowance grows
// with the input read, through a pipe as from the file.
TEST(InputForms, GivesTheReportOfATextFontWithLargeBitmaps) {
    std::string glyphs;
    const int count = 1100; // 1100 glyphs of 8 KiB: more than 8 MiB of bitmaps
    const char digits[] = "0123456789ABCDEF";
    uint32_t state = 1;
    for (int i = 0; i < count; ++i) {
        glyphs += "STARTCHAR g" + std::to_string(i) + "\nENCODING " + std::to_string(i) +
                  "\nSWIDTH 1 0\nDWIDTH 256 0\nBBX 256 256 0 0\nBITMAP\n";
        // Pixels that do not repeat, so that the gzip form stays large, as the
        // compressed forms of real fonts do.
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 64; ++x) {
                state = state * 1103515245u + 12345u;
                glyphs += digits[state >> 28];
            }
            glyphs += "\n";
        }
        glyphs += "ENDCHAR\n";
    }
    expect_one_report(TEXTPROBE_PATH, "STARTFONT 2.1\nFONT big\nSIZE 8 75 75\n"
                                      "FONTBOUNDINGBOX 256 256 0 0\nSTARTPROPERTIES 2\n"
                                      "FONT_ASCENT 256\nFONT_DESCENT 0\nENDPROPERTIES\n"
                                      "CHARS " +
                                          std::to_string(count) + "\n" + glyphs + "ENDFONT\n");
}

// Output that cannot be written ends the run with a word on standard error and
// a failing exit status; the rest of the report is not attempted.
TEST(WriteErrors, AreSaidOnceAndFailTheRun) {
    struct Case {
        const char *program;
        const char *font;
    };
    const Case cases[] = {
        {TEXTPROBE_PATH, "samples/probe6x9.bdf"},
        {BINPROBE_PATH, "samples/probe6x9.pcf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        std::string program = shell_quoted(c.program);
        std::string font = shell_quoted(source(c.font));
        ProgramRun full = run_shell("/", program + " " + font + " " + font + " > /dev/full");
        EXPECT_EQ(full.status, 1);
        EXPECT_EQ(full.err, "write error: No space left on device\n");

        ProgramRun closed = run_shell("/", program + " " + font + " >&-");
        EXPECT_EQ(closed.status, 1);
        EXPECT_EQ(closed.err, "write error: Bad file descriptor\n");

        // Nothing to write: nothing can fail.
        ProgramRun none = run_shell("/", program + " /nonexistent > /dev/full");
        EXPECT_EQ(none.status, 0);
        EXPECT_EQ(none.err, "cannot open /nonexistent\n");
    }
}

} // namespace
