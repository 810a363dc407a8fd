// fontcheck on text fonts: the line each fault of a BDF file gets, each
// warning, the summary of an accepted font, and the options and exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "gzip_fixture.h"
#include "program_run.h"

namespace {

// A small font; the cases below change its lines by number (1 is the first).
const std::vector<std::string> base_lines = {
    "STARTFONT 2.1", // 1
    "FONT -x-",      // 2
    "SIZE 8 75 75",  // 3
    "FONTBOUNDINGBOX 4 4 0 -1",
    "STARTPROPERTIES 2", // 5
    "FONT_ASCENT 3",
    "FONT_DESCENT 1", // 7
    "ENDPROPERTIES",
    "CHARS 2", // 9
    "STARTCHAR A",
    "ENCODING 65", // 11
    "SWIDTH 500 0",
    "DWIDTH 4 0", // 13
    "BBX 4 4 0 -1",
    "BITMAP", // 15
    "F0",
    "90", // 17
    "90",
    "F0", // 19
    "ENDCHAR",
    "STARTCHAR B", // 21
    "ENCODING 66",
    "SWIDTH 500 0", // 23
    "DWIDTH 4 0",
    "BBX 4 4 0 -1", // 25
    "ATTRIBUTES 0001",
    "BITMAP", // 27
    "F0",
    "F0", // 29
    "F0",
    "F0", // 31
    "ENDCHAR",
    "ENDFONT", // 33
};

enum EditKind { REPLACE, INSERT, DELETE };

struct Edit {
    size_t line; // the line replaced or deleted, or before which text is inserted
    std::string text;
    EditKind kind;
};

std::string font_text(const std::vector<Edit> &edits, size_t cut_after = 0) {
    std::vector<std::string> lines = base_lines;
    // Later lines first, so that the numbers of the earlier ones stay.
    for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
        size_t at = edit->line - 1;
        if (edit->kind == INSERT)
            lines.insert(lines.begin() + static_cast<long>(at), edit->text);
        else if (edit->kind == DELETE)
            lines.erase(lines.begin() + static_cast<long>(at));
        else
            lines[at] = edit->text;
    }
    if (cut_after != 0)
        lines.resize(cut_after);
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

ProgramRun check(const std::string &text, const std::vector<std::string> &options = {}) {
    std::string dir = scratch_dir("fontcheck");
    write_file(dir + "/font.bdf", text);
    std::vector<std::string> args = options;
    args.push_back("font.bdf");
    return run_program(FONTCHECK_PATH, dir, args);
}

struct Refusal {
    std::vector<Edit> edits;
    size_t cut_after;
    const char *line; // the reader's stop, behind "font.bdf:"
    // What follows it: each further fault, behind "font.bdf".
    std::vector<std::string> more = {};
};

TEST(FontcheckText, EachFaultIsNamedAtItsLine) {
    const Refusal cases[] = {
        {{{1, "STARTFONT 2.2", REPLACE}},
         0,
         "1: error: expected a STARTFONT 2.1 line, found \"STARTFONT 2.2\""},
        {{{2, "FONT", REPLACE}}, 0, "2: error: expected a FONT line, found \"FONT\""},
        {{{3, "SIZ 8 75 75", REPLACE}},
         0,
         "3: error: expected a SIZE line with a point size of at least 1 and two equal "
         "resolutions, found \"SIZ 8 75 75\""},
        {{{3, "SIZE 8 75 100", REPLACE}},
         0,
         "3: error: expected a SIZE line with a point size of at least 1 and two equal "
         "resolutions, found \"SIZE 8 75 100\""},
        {{{4, "", REPLACE}},
         0,
         "4: error: expected a FONTBOUNDINGBOX line, found an empty line (a blank line counts "
         "as a line here)"},
        {{{5, "STARTPROPERTIES x", REPLACE}},
         0,
         "5: error: expected a STARTPROPERTIES line, found \"STARTPROPERTIES x\""},
        {{{6, "FONT_ASCENT", REPLACE}},
         0,
         "6: error: expected a property line (a name and an integer or quoted value) or "
         "ENDPROPERTIES, found \"FONT_ASCENT\""},
        {{{8, "", DELETE}},
         0,
         "8: error: expected an ENDPROPERTIES line, the declared properties being given, found "
         "\"CHARS 2\""},
        {{{7, "FOUNDRY 1", REPLACE}},
         0,
         "8: error: FONT_ASCENT and FONT_DESCENT are required properties"},
        {{{9, "CHARS 0", REPLACE}},
         0,
         "9: error: expected a CHARS line with a count of at least 1, found \"CHARS 0\"",
         {":9: error: CHARS says 0, the file has 2 glyph sections [chars-count]",
          ":9: note: change line 9 to CHARS 2"}},
        {{{10, "STARTCHR A", REPLACE}},
         0,
         "10: error: expected a STARTCHAR line, found \"STARTCHR A\""},
        {{{11, "ENCODING", REPLACE}},
         0,
         "11: error: expected an ENCODING line, found \"ENCODING\""},
        {{{11, "ENCODING -5", REPLACE}},
         0,
         "11: error: expected an ENCODING line with codes of -1 or more, found \"ENCODING -5\""},
        {{{12, "SWIDTH 500 1", REPLACE}},
         0,
         "12: error: expected an SWIDTH line of two numbers, the second 0, found \"SWIDTH 500 "
         "1\""},
        {{{13, "DWIDTH 4", REPLACE}},
         0,
         "13: error: expected a DWIDTH line of two numbers, the second 0, found \"DWIDTH 4\""},
        {{{14, "BBX 4 4 0", REPLACE}},
         0,
         "14: error: expected a BBX line of four numbers, width and height not negative, found "
         "\"BBX 4 4 0\""},
        {{{14, "BBX 4 4 40000 -1", REPLACE}},
         0,
         "14: error: glyph metrics out of range: each must fit 16 bits"},
        {{{15, "BITMAQ", REPLACE}},
         0,
         "15: error: expected an ATTRIBUTES or BITMAP line, found \"BITMAQ\""},
        {{{27, "BITMAQ", REPLACE}}, 0, "27: error: expected a BITMAP line, found \"BITMAQ\""},
        {{{20, "F0", REPLACE}},
         0,
         "20: error: expected an ENDCHAR line, found \"F0\"",
         {":21: error: glyph A (line 10): 5 rows, BBX says 4 [bitmap-rows]"}},
        {{}, 17, "17: error: expected a bitmap row, found the end of the file"},
        {{{9, "CHARS 1", REPLACE}},
         0,
         "21: error: expected an ENDFONT line, after as many glyphs as CHARS declares, found "
         "\"STARTCHAR B\"",
         {":9: error: CHARS says 1, the file has 2 glyph sections [chars-count]",
          ":9: note: change line 9 to CHARS 2"}},
        {{{9, "CHARS 3", REPLACE}},
         0,
         "33: error: expected a STARTCHAR line, found \"ENDFONT\"",
         {":9: error: CHARS says 3, the file has 2 glyph sections [chars-count]",
          ":9: note: change line 9 to CHARS 2"}},
        {{{33, "END", REPLACE}},
         0,
         "33: error: expected an ENDFONT line, after as many glyphs as CHARS declares, found "
         "\"END\""},
        // Comment lines count as lines; control characters are shown escaped,
        // and a long line is cut.
        {{{1, "COMMENT made by hand", INSERT}, {1, "COMMENT", INSERT}, {3, "SIZE\t8 75", REPLACE}},
         0,
         "5: error: expected a SIZE line with a point size of at least 1 and two equal "
         "resolutions, found \"SIZE\\x098 75\""},
        // A line longer than 511 characters arrives in pieces, each read as a
        // line; the line end of one of exactly 511 comes as an empty piece.
        {{{3, "COMMENT" + std::string(504, 'x'), INSERT}},
         0,
         "3: error: expected a SIZE line with a point size of at least 1 and two equal "
         "resolutions, found the line end of a line of 511 characters or more (longer lines are "
         "read in pieces of 511 characters, each as a line)"},
        {{{3, "COMMENT" + std::string(504, 'x') + "junk", INSERT}},
         0,
         "3: error: expected a SIZE line with a point size of at least 1 and two equal "
         "resolutions, found \"junk\", the rest of a line of more than 511 characters (longer "
         "lines are read in pieces of 511 characters, each as a line)"},
        {{{2, ("FONT " + std::string(70, 'x') + " \"quoted\""), REPLACE},
          {3, ("SIZE 0 " + std::string(100, '7')), REPLACE}},
         0,
         "3: error: expected a SIZE line with a point size of at least 1 and two equal "
         "resolutions, found \"SIZE 0 77777777777777777777777777777777777777777777777777777...\""},
    };
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.line);
        ProgramRun run = check(font_text(c.edits, c.cut_after));
        std::string out = std::string("font.bdf:") + c.line + "\n";
        for (const std::string &more : c.more)
            out += "font.bdf" + more + "\n";
        EXPECT_EQ(run.out, out);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "");
    }
}

TEST(FontcheckText, ConverterOutputWithBlankLinesIsRefusedAtItsFirstBlankLine) {
    // What pcf2bdf writes for an installed font: its first blank line is line 5.
    std::string converted =
        file_text(std::string(SOURCE_DIR) + "/tests/textprobe/fixtures/micro-pcf2bdf.bdf");
    ProgramRun run = check(converted);
    // Then every further blank line, counted in one finding.
    EXPECT_EQ(run.out, "font.bdf:5: error: expected a STARTPROPERTIES line, found an empty line "
                       "(a blank line counts as a line here)\n"
                       "font.bdf:18: error: 130 blank lines, where the format has none: lines 18, "
                       "20, 33, 46, 59, ... [blank-line]\n"
                       "font.bdf:18: note: delete every blank line outside the property section, "
                       "from line 18 on\n");
    EXPECT_EQ(run.status, 1);
}

// Refusals that are not a line of the wrong kind: a glyph whose bitmap the
// file cannot justify, and compressed data that is damaged or expands too far.
TEST(FontcheckText, RefusalsOfTheWholeFileSayWhy) {
    std::string wide =
        file_text(std::string(SOURCE_DIR) + "/tests/fixtures/regression/wide-rows.bdf");
    ProgramRun allowance = check(wide);
    EXPECT_EQ(allowance.out.substr(0, allowance.out.find('\n') + 1),
              "font.bdf:15: error: glyph bitmaps need more memory than the file "
              "justifies: twice the bytes read so far plus 8 MiB\n");
    EXPECT_EQ(allowance.status, 1);

    std::string packed = gzip_member(font_text({}));
    packed[packed.size() - 6] ^= 0x55; // the checksum
    ProgramRun damaged = check(packed);
    EXPECT_EQ(damaged.out, "font.bdf: error: bad compressed data: the data is damaged or cut "
                           "short, a checksum or length is wrong, or something other than a gzip "
                           "member or zero bytes follows it\n");
    EXPECT_EQ(damaged.status, 1);

    std::string zeros = gzip_member(std::string(20 << 20, '\0'));
    ProgramRun large = check(zeros);
    EXPECT_EQ(large.out, "font.bdf: error: compressed data too large: it expands beyond " +
                             std::to_string((8 << 20) + 8 * zeros.size()) + " bytes, 8 times its " +
                             std::to_string(zeros.size()) + " bytes plus 8 MiB\n");
    EXPECT_EQ(large.status, 1);
}

struct Warned {
    std::vector<Edit> edits;
    const char *line; // the warning, behind "font.bdf:"
};

TEST(FontcheckText, EachWarningNamesItsLine) {
    const std::string long_name = "STARTCHAR " + std::string(120, 'n');
    const Warned cases[] = {
        {{{22, "ENCODING 65", REPLACE}},
         "21: warning: code 0x0041 given twice: this glyph replaces the one at line 10"},
        {{{22, "ENCODING 65601", REPLACE}},
         "21: warning: code 0x10041 is above 65535 and not shown"},
        {{{5, "STARTPROPERTIES 3", REPLACE}},
         "5: warning: STARTPROPERTIES declares 3 properties, the section gives 2"},
        {{{5, "STARTPROPERTIES 3", REPLACE}, {8, "FONT_ASCENT 4", INSERT}},
         "8: warning: property \"FONT_ASCENT\" given twice: the later value is kept"},
        {{{10, long_name, REPLACE}}, "10: warning: glyph name cut to 99 characters"},
    };
    for (const Warned &c : cases) {
        SCOPED_TRACE(c.line);
        std::string text = font_text(c.edits);
        ProgramRun run = check(text);
        EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1),
                  std::string("font.bdf:") + c.line + "\n");
        EXPECT_NE(run.out.find("font.bdf: ok: BDF 2.1"), std::string::npos) << run.out;
        EXPECT_EQ(run.status, 0);
        // Warnings count as refusals only when asked.
        EXPECT_EQ(check(text, {"--strict"}).status, 1);
        ProgramRun quiet = check(text, {"-q"});
        EXPECT_EQ(quiet.out, std::string("font.bdf:") + c.line + "\n");
    }
}

TEST(FontcheckText, AnAcceptedFontGetsOneSummaryLine) {
    ProgramRun run =
        check(font_text({{21, "STARTCHAR none", REPLACE}, {22, "ENCODING -1", REPLACE}}));
    // Two sections, one of them without a code; six supplied properties.
    EXPECT_EQ(run.out,
              "font.bdf: ok: BDF 2.1, 2 glyphs (1 unencoded), codes 0x0041-0x0041, 8 properties\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(check(font_text({}), {"-q"}).out, "");
    EXPECT_EQ(check(font_text({}), {"--strict"}).status, 0);
}

TEST(FontcheckText, EveryFileIsCheckedAndTheHighestStatusWins) {
    std::string dir = scratch_dir("fontcheck");
    write_file(dir + "/good.bdf", font_text({}));
    write_file(dir + "/bad.bdf", font_text({{3, "SIZE 8", REPLACE}}));
    write_file(dir + "/good.bdf.gz", gzip_member(font_text({})));
    write_file(dir + "/-q", font_text({}));
    struct Run {
        std::vector<std::string> args;
        int status;
        const char *out;
    };
    const std::string good = "good.bdf: ok: BDF 2.1, 2 glyphs (0 unencoded), codes 0x0041-0x0042, "
                             "8 properties\n";
    const std::string bad_line = "bad.bdf:3: error: expected a SIZE line with a point size of at "
                                 "least 1 and two equal resolutions, found \"SIZE 8\"\n";
    const Run runs[] = {
        {{"good.bdf"}, 0, ""},
        {{"bad.bdf", "good.bdf"}, 1, ""},
        {{"missing.bdf", "bad.bdf", "good.bdf"}, 2, ""},
        {{"-q", "good.bdf.gz", "bad.bdf"}, 1, ""},
        {{"--", "-q"}, 0, ""},
    };
    ProgramRun both = run_program(FONTCHECK_PATH, dir, {"bad.bdf", "good.bdf"});
    EXPECT_EQ(both.out, bad_line + good);
    ProgramRun missing = run_program(FONTCHECK_PATH, dir, {"missing.bdf", "good.bdf"});
    EXPECT_EQ(missing.out, "missing.bdf: error: cannot open: No such file or directory\n" + good);
    ProgramRun folder = run_program(FONTCHECK_PATH, dir, {".", "good.bdf"});
    EXPECT_EQ(folder.out, ".: error: cannot read: Is a directory\n" + good);
    EXPECT_EQ(folder.status, 2);
    EXPECT_EQ(run_program(FONTCHECK_PATH, dir, {"-q", "good.bdf.gz", "bad.bdf"}).out, bad_line);
    EXPECT_EQ(run_program(FONTCHECK_PATH, dir, {"--", "-q"}).out,
              "-q: ok: BDF 2.1, 2 glyphs (0 unencoded), codes 0x0041-0x0042, 8 properties\n");
    for (const Run &r : runs) {
        SCOPED_TRACE(r.args[0]);
        EXPECT_EQ(run_program(FONTCHECK_PATH, dir, r.args).status, r.status);
    }
    ProgramRun piped = run_shell(dir, shell_quoted(FONTCHECK_PATH) + " - < good.bdf.gz");
    EXPECT_EQ(piped.out, "-" + good.substr(good.find(':')));
    EXPECT_EQ(piped.status, 0);
}

TEST(FontcheckText, BadOptionsAndNoFilesAreUsageErrors) {
    std::string dir = scratch_dir("fontcheck");
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"-x", "font.bdf"}, std::vector<std::string>{"--strictly"},
          std::vector<std::string>{}}) {
        ProgramRun run = run_program(FONTCHECK_PATH, dir, args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("usage: fontcheck [-q] [--strict] [--] FILE..."), std::string::npos);
    }
    ProgramRun help = run_program(FONTCHECK_PATH, dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: fontcheck", 0), 0u);
    ProgramRun full = run_shell(dir, shell_quoted(FONTCHECK_PATH) + " --help > /dev/full");
    EXPECT_EQ(full.status, 2);
    EXPECT_EQ(full.err, "fontcheck: write error: No space left on device\n");
    ProgramRun version = run_program(FONTCHECK_PATH, dir, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("fontcheck ") + FONTPROBES_VERSION + "\n");
}

} // namespace
