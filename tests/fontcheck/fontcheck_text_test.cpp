// fontcheck on text fonts: the line each fault of a BDF file gets, each
// warning, the summary of an accepted font, and the options and exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "bdf_fault_cases.h"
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

// What an Edit does at its line. INSERT and DELETE shift the lines behind them; REPLACE leaves the
// numbers as they are.
enum EditKind { REPLACE, INSERT, DELETE };

// Line numbers count from 1, like those beside base_lines and those in fontcheck's messages, so
// the number in a case can be compared with the expected output. An inserted line takes the number
// given and pushes the old line down.
struct Edit {
    size_t line; // the line replaced or deleted, or before which text is inserted
    std::string text;
    EditKind kind;
};

// Gives the base font with the edits made. List them by rising line number when one of them
// inserts or deletes, because they are applied from the last to the first; replacements alone may
// come in either order. With no edits the result is a font that fontcheck accepts without a
// warning.
std::string font_text(const std::vector<Edit> &edits, size_t cut_after = 0) {
    std::vector<std::string> lines = base_lines;
    // Later lines first, so that the numbers of the earlier ones stay.
    for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
        // Turns the line number into an index. It must be at least 1, as 0 would wrap around.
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

// The file is named font.bdf whatever it holds; some tests pass gzip data through here, which
// shows that fontcheck goes by the content and not by the ending of the name.
ProgramRun check(const std::string &text, const std::vector<std::string> &options = {}) {
    std::string dir = scratch_dir("fontcheck");
    write_file(dir + "/font.bdf", text);
    std::vector<std::string> args = options;
    args.push_back("font.bdf");
    return run_program(FONTCHECK_PATH, dir, args);
}

// fontcheck's lines for a case of the table, each behind the file name.
std::string expected_lines(const BdfFaultCase &c) {
    // Here the lines are separated by line feeds and the last one has none, so the loop runs to
    // the end of the text and adds the final line feed itself. A text that ended in one would give
    // an extra line with the bare file name. The name goes directly in front, so the text of a
    // case must bring its own colon.
    std::string out;
    std::string lines = c.fontcheck;
    for (size_t at = 0; at <= lines.size();) {
        size_t end = lines.find('\n', at);
        if (end == std::string::npos)
            end = lines.size();
        out += std::string(c.name) + lines.substr(at, end - at) + "\n";
        at = end + 1;
    }
    return out;
}

// The cases come from a table kept in bdf_fault_cases.h. One without a fontcheck text must be
// accepted, and under -q that means no output at all and status 0. One with a text must be refused
// with status 1, so a case that merely warns does not fit this table.
TEST(FontcheckText, EachFaultIsNamedAtItsLine) {
    std::string dir = scratch_dir("fontcheck");
    for (const BdfFaultCase &c : bdf_fault_cases()) {
        SCOPED_TRACE(c.name);
        write_file(dir + "/" + c.name, c.text);
        ProgramRun run = run_program(FONTCHECK_PATH, dir, {"-q", c.name});
        EXPECT_EQ(run.out, c.fontcheck != nullptr ? expected_lines(c) : "");
        EXPECT_EQ(run.status, c.fontcheck != nullptr ? 1 : 0);
        EXPECT_EQ(run.err, "");
    }
}

// Refusals that are not a line of the wrong kind: a glyph whose bitmap the
// file cannot justify, and compressed data that is damaged or expands too far.
TEST(FontcheckText, RefusalsOfTheWholeFileSayWhy) {
    // This font is refused while a glyph is being read, so the message has a line number, unlike
    // the two for compressed data below. Only the first line of the output is compared.
    std::string wide =
        file_text(std::string(SOURCE_DIR) + "/tests/fixtures/regression/wide-rows.bdf");
    ProgramRun allowance = check(wide);
    EXPECT_EQ(allowance.out.substr(0, allowance.out.find('\n') + 1),
              "font.bdf:15: error: glyph bitmaps need more memory than the file "
              "justifies: twice the bytes read so far plus 8 MiB, or 64 times the file's size "
              "as stored plus 16 MiB if that is less [bitmap-allowance]\n");
    EXPECT_EQ(allowance.status, 1);

    // A gzip member ends in a 4-byte checksum and a 4-byte length. The sixth byte from the end
    // thus lies in the checksum, and flipping bits with a nonzero mask is sure to change it. The
    // data still unpacks to a good font, so the refusal comes from the checksum alone.
    std::string packed = gzip_member(font_text({}));
    packed[packed.size() - 6] ^= 0x55; // the checksum
    ProgramRun damaged = check(packed);
    EXPECT_EQ(damaged.out, "font.bdf: error: bad compressed data: the data is damaged or cut "
                           "short, a checksum or length is wrong, or something other than a gzip "
                           "member or zero bytes follows it [bad-compressed-data]\n");
    EXPECT_EQ(damaged.status, 1);

    // Zeros pack to a tiny fraction of their size, so the budget, which grows with the packed
    // size, stays close to its fixed 48 MiB while the data grows to 20 MiB.
    std::string zeros = gzip_member(std::string(20 << 20, '\0'));
    ProgramRun large = check(zeros);
    // The packed size depends on the compressor, so the expected numbers are worked out from it.
    // For a member of 21000 bytes the budget is 50331648 + 336000 = 50667648; less 8388608 and
    // divided by 3, with the rest dropped, that leaves 14093013 bytes, below the 20971520 the
    // zeros expand to.
    const uint64_t budget = (48 << 20) + 16 * zeros.size();
    EXPECT_EQ(large.out, "font.bdf: error: compressed data too large: it expands beyond " +
                             std::to_string((budget - (8 << 20)) / 3) +
                             " bytes, 1/3 of what its memory budget of " + std::to_string(budget) +
                             " bytes (16 times its " + std::to_string(zeros.size()) +
                             " bytes plus 48 MiB) leaves after 8 MiB [compressed-too-large]\n");
    EXPECT_EQ(large.status, 1);
}

// The text leaves out the first "font.bdf:" and the last line feed, which the test adds. A note on
// a second line has to carry its own file name.
struct Warned {
    std::vector<Edit> edits;
    const char *line; // the warning, behind "font.bdf:"
};

TEST(FontcheckText, EachWarningNamesItsLine) {
    const std::string long_name = "STARTCHAR " + std::string(120, 'n');
    const Warned cases[] = {
        {{{22, "ENCODING 65", REPLACE}},
         "21: warning: code 0x0041 given twice: this glyph replaces the one at line 10 "
         "[code-twice]"},
        {{{5, "STARTPROPERTIES 3", REPLACE}},
         "5: warning: STARTPROPERTIES declares 3 properties, the section gives 2: bdftopcf refuses "
         "the file [property-count]\n"
         "font.bdf:5: note: change line 5 to STARTPROPERTIES 2"},
        {{{5, "STARTPROPERTIES 3", REPLACE}, {8, "FONT_ASCENT 4", INSERT}},
         "8: warning: property \"FONT_ASCENT\" given twice: the later value is kept "
         "[property-twice]"},
        {{{10, long_name, REPLACE}},
         "10: warning: glyph name cut to 99 characters [glyph-name-cut]"},
    };
    for (const Warned &c : cases) {
        SCOPED_TRACE(c.line);
        std::string text = font_text(c.edits);
        ProgramRun run = check(text);
        // Cuts the text at its first line feed, or takes all of it when there is none, because the
        // first check looks at the warning without its note.
        std::string first(c.line, std::strcspn(c.line, "\n"));
        EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), "font.bdf:" + first + "\n");
        EXPECT_NE(run.out.find("font.bdf: ok: BDF 2.1"), std::string::npos) << run.out;
        EXPECT_EQ(run.status, 0);
        ProgramRun quiet = check(text, {"-q"});
        EXPECT_EQ(quiet.out, std::string("font.bdf:") + c.line + "\n");
        // Warnings count as refusals only when asked, and the file is then
        // said to be refused.
        ProgramRun strict = check(text, {"--strict"});
        // --strict prints the same findings and then the refusal in place of the summary. The
        // property count case prints a note too, and the total still says 1 warning, so notes are
        // not counted.
        EXPECT_EQ(strict.out,
                  quiet.out + "font.bdf: error: refused by --strict: 1 warning [strict]\n");
        EXPECT_EQ(strict.status, 1);
    }
}

// A code the report cannot show is a limit of the report, not a fault of the
// font: a note, which neither warns nor refuses under --strict.
TEST(FontcheckText, ACodeAboveTheReportIsANoteThatNeverRefuses) {
    // 65601 is 65536 + 65, or 0x10041. Cut to 16 bits it would become 0x0041, the code of the
    // first glyph, and bring a code-twice warning; the exact output shows that this does not
    // happen. The summary still counts both glyphs, but its range of codes ends at 0x0041.
    std::string text = font_text({{22, "ENCODING 65601", REPLACE}});
    const std::string note =
        "font.bdf:21: note: code 0x10041 is above 65535 and not shown [code-not-shown]\n";
    // The first option stands for a plain run and the second for a strict one. Both must print the
    // same and return 0.
    for (const char *option : {"--color=never", "--strict"}) {
        SCOPED_TRACE(option);
        ProgramRun run = check(text, {option});
        EXPECT_EQ(run.out, note + "font.bdf: ok: BDF 2.1, 2 glyphs, codes 0x0041-0x0041, 8 "
                                  "properties\n");
        EXPECT_EQ(run.status, 0);
    }
    // Even with -q the note is printed, so it is treated as a finding and not as part of the
    // summary.
    ProgramRun json = check(text, {"-q", "--format=json"});
    EXPECT_NE(json.out.find("\"severity\":\"note\",\"rule\":\"code-not-shown\""), std::string::npos)
        << json.out;
    // With a warning beside it, --strict counts the warning alone.
    ProgramRun both =
        check(font_text({{22, "ENCODING 65601", REPLACE}, {5, "STARTPROPERTIES 3", REPLACE}}),
              {"-q", "--strict"});
    EXPECT_NE(both.out.find("refused by --strict: 1 warning [strict]"), std::string::npos)
        << both.out;
    EXPECT_EQ(both.status, 1);
}

TEST(FontcheckText, RulesAreIgnoredByName) {
    std::string text = font_text({{5, "STARTPROPERTIES 3", REPLACE}, {22, "ENCODING 65", REPLACE}});
    const std::string count_line =
        "font.bdf:5: warning: STARTPROPERTIES declares 3 properties, the "
        "section gives 2: bdftopcf refuses the file [property-count]\n"
        "font.bdf:5: note: change line 5 to STARTPROPERTIES 2\n";
    const std::string summary = "font.bdf: ok: BDF 2.1, 2 glyphs, codes "
                                "0x0041-0x0041, 8 properties\n";
    ProgramRun one = check(text, {"--ignore=code-twice"});
    EXPECT_EQ(one.out, count_line + summary);
    EXPECT_EQ(one.status, 0);
    // With both rules ignored, --strict has nothing left to count and accepts the font. The run
    // after it ignores one of the two, and the warning that remains is enough for status 1.
    ProgramRun both = check(text, {"--strict", "--ignore=code-twice,property-count"});
    EXPECT_EQ(both.out, summary);
    EXPECT_EQ(both.status, 0);
    ProgramRun strict = check(text, {"--strict", "--ignore=code-twice"});
    EXPECT_EQ(strict.status, 1);
    // The line that refuses the file stays, whatever is ignored.
    ProgramRun refused = check(font_text({{3, "SIZE 8", REPLACE}}), {"--ignore=expected-size"});
    EXPECT_EQ(refused.out,
              "font.bdf:3: error: expected a SIZE line with a point size of at least 1 "
              "and two equal resolutions, found \"SIZE 8\" [expected-size]\n");
    EXPECT_EQ(refused.status, 1);
}

TEST(FontcheckText, JsonGivesOneObjectALine) {
    ProgramRun run =
        check(font_text({{22, "ENCODING 65", REPLACE}, {33, "END", REPLACE}}), {"--format=json"});
    EXPECT_EQ(run.out,
              "{\"file\":\"font.bdf\",\"line\":21,\"severity\":\"warning\",\"rule\":"
              "\"code-twice\",\"message\":\"code 0x0041 given twice: this glyph replaces the "
              "one at line 10\",\"notes\":[]}\n"
              "{\"file\":\"font.bdf\",\"line\":33,\"severity\":\"error\",\"rule\":"
              "\"expected-endfont\",\"message\":\"expected an ENDFONT line, after as many glyphs "
              "as CHARS declares, found \\\"END\\\"\",\"notes\":[{\"line\":33,\"message\":"
              "\"add ENDFONT after line 33\"}],\"fix\":[{\"edit\":\"insert\",\"line\":34,"
              "\"text\":\"ENDFONT\"}]}\n");
    EXPECT_EQ(run.status, 1);
}

TEST(FontcheckText, AnAcceptedFontGetsOneSummaryLine) {
    // A glyph with ENCODING -1 counts among the 2 glyphs but has no code, so the range of codes
    // shrinks to that of the first glyph.
    ProgramRun run =
        check(font_text({{21, "STARTCHAR none", REPLACE}, {22, "ENCODING -1", REPLACE}}));
    // Two sections, one of them without a code; six supplied properties.
    EXPECT_EQ(run.out,
              "font.bdf: ok: BDF 2.1, 2 glyphs (1 unencoded), codes 0x0041-0x0041, 8 properties\n");
    EXPECT_EQ(run.status, 0);
    // No count of sections without a code where there is none.
    EXPECT_EQ(check(font_text({})).out,
              "font.bdf: ok: BDF 2.1, 2 glyphs, codes 0x0041-0x0042, 8 properties\n");
    EXPECT_EQ(check(font_text({}), {"-q"}).out, "");
    EXPECT_EQ(check(font_text({}), {"--strict"}).status, 0);
}

TEST(FontcheckText, EveryFileIsCheckedAndTheHighestStatusWins) {
    // The files share one folder, so that several can be named in one run. The one called -q is
    // there to show that after "--" a name beginning with a dash is taken as a file and not as an
    // option.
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
    const std::string good = "good.bdf: ok: BDF 2.1, 2 glyphs, codes 0x0041-0x0042, "
                             "8 properties\n";
    const std::string bad_line =
        "bad.bdf:3: error: expected a SIZE line with a point size of at "
        "least 1 and two equal resolutions, found \"SIZE 8\" [expected-size]\n";
    // Status 0 means accepted, 1 refused and 2 unreadable. The worst file comes first in two of
    // the runs, so a program that returned the status of the last file would fail them.
    const Run runs[] = {
        {{"good.bdf"}, 0, ""},
        {{"bad.bdf", "good.bdf"}, 1, ""},
        {{"missing.bdf", "bad.bdf", "good.bdf"}, 2, ""},
        {{"-q", "good.bdf.gz", "bad.bdf"}, 1, ""},
        {{"--", "-q"}, 0, ""},
    };
    // With more than one file a totals line ends the output. The count of unreadable files appears
    // in it only when there are some, as the next two runs show.
    ProgramRun both = run_program(FONTCHECK_PATH, dir, {"bad.bdf", "good.bdf"});
    EXPECT_EQ(both.out, bad_line + good + "2 files: 1 ok, 0 with warnings, 1 refused\n");
    ProgramRun missing = run_program(FONTCHECK_PATH, dir, {"missing.bdf", "good.bdf"});
    EXPECT_EQ(missing.out,
              "missing.bdf: error: cannot open: No such file or directory [cannot-open]\n" + good +
                  "2 files: 1 ok, 0 with warnings, 0 refused, 1 unreadable\n");
    // Without -r a folder is not walked but counts as a file that cannot be read, and the files
    // after it are still checked.
    ProgramRun folder = run_program(FONTCHECK_PATH, dir, {".", "good.bdf"});
    EXPECT_EQ(folder.out, ".: error: cannot read: Is a directory [cannot-read]\n" + good +
                              "2 files: 1 ok, 0 with warnings, 0 refused, 1 unreadable\n");
    EXPECT_EQ(folder.status, 2);
    EXPECT_EQ(run_program(FONTCHECK_PATH, dir, {"-q", "good.bdf.gz", "bad.bdf"}).out, bad_line);
    EXPECT_EQ(run_program(FONTCHECK_PATH, dir, {"--", "-q"}).out,
              "-q: ok: BDF 2.1, 2 glyphs, codes 0x0041-0x0042, 8 properties\n");
    for (const Run &r : runs) {
        SCOPED_TRACE(r.args[0]);
        EXPECT_EQ(run_program(FONTCHECK_PATH, dir, r.args).status, r.status);
    }
    // Standard input is shown as "-", and packed data is recognised there too. Cutting the known
    // summary at its first colon swaps the file name for the dash.
    ProgramRun piped = run_shell(dir, shell_quoted(FONTCHECK_PATH) + " - < good.bdf.gz");
    EXPECT_EQ(piped.out, "-" + good.substr(good.find(':')));
    EXPECT_EQ(piped.status, 0);
}

// Standard input is the file it holds from where it stands: read from its
// offset, whatever the format, and a closed one is a file that cannot be read.
TEST(FontcheckText, StandardInputIsReadAsItStands) {
    std::string dir = scratch_dir("fontcheck");
    // "<&-" starts the program with standard input closed. That has to give a finding and status
    // 2, like a file that cannot be read, and not pass as an empty font.
    ProgramRun closed = run_shell(dir, shell_quoted(FONTCHECK_PATH) + " - <&-");
    EXPECT_EQ(closed.out, "-: error: cannot read: Bad file descriptor [cannot-read]\n");
    EXPECT_EQ(closed.status, 2);

    // Ten bytes of junk, exactly what "head -c 10" takes below. Read from the start of the file,
    // none of the three would be recognised as its format, so the summaries appear only if reading
    // begins at the current offset.
    const std::string junk = "0123456789";
    std::string pcf = file_text(std::string(SOURCE_DIR) + "/samples/probe6x9.pcf");
    write_file(dir + "/font.bdf", junk + font_text({}));
    write_file(dir + "/font.pcf", junk + pcf);
    write_file(dir + "/font.bdf.gz", junk + gzip_member(font_text({})));
    const std::string bdf_summary = "-: ok: BDF 2.1, 2 glyphs, codes 0x0041-0x0042, 8 properties\n";
    const std::string pcf_summary = "-: ok: PCF, MSB byte first, MSB bit first, glyph pad 4, scan "
                                    "unit 1, compressed metrics, 75 glyphs, 8 tables\n";
    for (const auto &file :
         {std::make_pair("font.bdf", bdf_summary), std::make_pair("font.pcf", pcf_summary),
          std::make_pair("font.bdf.gz", bdf_summary)}) {
        SCOPED_TRACE(file.first);
        // head reads a file exactly as far as it is asked to.
        ProgramRun run = run_shell(dir, "(head -c 10 > /dev/null; " + shell_quoted(FONTCHECK_PATH) +
                                            " -) < " + file.first);
        EXPECT_EQ(run.out, file.second);
        EXPECT_EQ(run.status, 0);
    }
}

// A font with more properties than its reader may store is refused as out of
// memory, as a glyph that cannot be stored refuses it: at the same line for
// the file, a pipe and its gzip form, however small the gzip form is, never
// read with properties left out.
TEST(FontcheckText, PropertiesBeyondWhatCanBeStoredRefuseTheFontInEveryForm) {
    std::string properties;
    const int count = 300000;
    // The names P0, P1 and so on differ, so no property replaces an earlier one and the number to
    // be stored really grows to 300000.
    for (int i = 0; i < count; ++i)
        properties += "P" + std::to_string(i) + " 1\n";
    std::string font = "STARTFONT 2.1\nFONT p\nSIZE 10 75 75\nFONTBOUNDINGBOX 1 1 0 0\n"
                       "STARTPROPERTIES " +
                       std::to_string(count + 2) + "\nFONT_ASCENT 1\nFONT_DESCENT 0\n" +
                       properties +
                       "ENDPROPERTIES\nCHARS 1\nSTARTCHAR a\nENCODING 65\nSWIDTH 1 0\n"
                       "DWIDTH 1 0\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\nENDFONT\n";
    std::string dir = scratch_dir("fontcheck");
    write_file(dir + "/font.bdf", font);
    write_file(dir + "/font.bdf.gz", gzip_member(font));
    std::string program = shell_quoted(FONTCHECK_PATH);
    ProgramRun file = run_shell(dir, program + " font.bdf");
    const std::string refusal = ": error: memory ran out [out-of-memory]\n";
    ASSERT_EQ(file.out.substr(0, 9), "font.bdf:");
    // The line at which memory runs out depends on how much is allowed, so the test does not fix
    // it. It cuts the number out of the first run, between the 9 characters of "font.bdf:" and the
    // refusal, and holds the other forms to the same number.
    std::string line = file.out.substr(9, file.out.size() - 9 - refusal.size());
    EXPECT_EQ(file.out, "font.bdf:" + line + refusal);
    // Past the header and the two required properties, before the end of the section.
    EXPECT_GT(std::stol(line), 7);
    EXPECT_LT(std::stol(line), count + 8);
    EXPECT_EQ(file.status, 1);
    for (const std::string &form : {program + " font.bdf.gz", "cat font.bdf | " + program + " -",
                                    "cat font.bdf.gz | " + program + " -"}) {
        SCOPED_TRACE(form);
        ProgramRun run = run_shell(dir, form);
        // The piped forms end in " -" and are named "-" in the output. For the remaining one the
        // name is what follows the last space.
        std::string name =
            form.find(" -") != std::string::npos ? "-" : form.substr(form.rfind(' ') + 1);
        EXPECT_EQ(run.out, name + ":" + line + refusal);
        EXPECT_EQ(run.status, 1);
    }
    // textprobe must refuse the font too, with nothing on standard output, so that no part of a
    // font with properties missing is shown.
    ProgramRun probe = run_shell(dir, shell_quoted(TEXTPROBE_PATH) + " font.bdf.gz");
    EXPECT_EQ(probe.out, "");
    EXPECT_EQ(probe.err, "failed to get BDF font in font.bdf.gz\n");
}

// A file name is shown with its control bytes and the bytes above ASCII
// escaped: a line feed in it cannot forge a line of its own, nor an escape
// sequence reach the terminal.
TEST(FontcheckText, FileNamesCannotForgeLines) {
    std::string dir = scratch_dir("fontcheck");
    const std::string name = "x\nfake.bdf:1: error: forged\x1b[31m\xc3\xa9.bdf";
    write_file(dir + "/" + name, font_text({{3, "SIZE 8", REPLACE}}));
    ProgramRun run = run_program(FONTCHECK_PATH, dir, {name});
    EXPECT_EQ(run.out, "x\\x0afake.bdf:1: error: forged\\x1b[31m\\xc3\\xa9.bdf:3: error: "
                       "expected a SIZE line with a point size of at least 1 and two equal "
                       "resolutions, found \"SIZE 8\" [expected-size]\n");
    ProgramRun json = run_program(FONTCHECK_PATH, dir, {"--format=json", name});
    EXPECT_EQ(json.out.substr(0, json.out.find(",\"line\"")),
              "{\"file\":\"x\\u000afake.bdf:1: error: forged\\u001b[31m\\u00c3\\u00a9.bdf\"");
}

// -r walks a folder in name order, its subfolders too, for the files named as
// fonts are, and passes over symbolic links; a totals line ends the run.
TEST(FontcheckText, FoldersAreWalkedForFontFiles) {
    std::string dir = scratch_dir("fontcheck");
    std::string good = font_text({});
    // -p makes the parent folders as well. The empty folder is there to show that it adds neither
    // a line nor a file to the totals.
    ASSERT_EQ(
        std::system(("mkdir -p '" + dir + "/fonts/sub/deeper' '" + dir + "/fonts/empty'").c_str()),
        0);
    write_file(dir + "/fonts/b.bdf", good);
    write_file(dir + "/fonts/B.bdf", font_text({{22, "ENCODING 65", REPLACE}}));
    write_file(dir + "/fonts/a.bdf.gz", gzip_member(good));
    write_file(dir + "/fonts/notes.txt", "not a font\n");
    write_file(dir + "/fonts/sub/deeper/c.pcf", "not a PCF font\n");
    write_file(dir + "/fonts/sub/d.pcf.gz", gzip_member(good));
    // One link to a file and one to a folder. If either were followed, fonts would appear twice
    // and the total of 5 files would be wrong.
    ASSERT_EQ(symlink("b.bdf", (dir + "/fonts/link.bdf").c_str()), 0);
    ASSERT_EQ(symlink("sub", (dir + "/fonts/linked").c_str()), 0);
    const std::string summary = ": ok: BDF 2.1, 2 glyphs, codes 0x0041-0x0042, 8 "
                                "properties\n";
    const std::string refused = "fonts/sub/deeper/c.pcf:1: error: expected a STARTFONT 2.1 line, "
                                "found \"not a PCF font\" [expected-startfont]\n";
    ProgramRun run = run_program(FONTCHECK_PATH, dir, {"-r", "fonts"});
    // Names are ordered by their bytes, so capital B comes before small a. The five files are
    // a.bdf.gz, b.bdf and d.pcf.gz without a warning, B.bdf with one, and c.pcf refused.
    EXPECT_EQ(run.out,
              "fonts/B.bdf:21: warning: code 0x0041 given twice: this glyph replaces the one at "
              "line 10 [code-twice]\n"
              "fonts/B.bdf: ok: BDF 2.1, 2 glyphs, codes 0x0041-0x0041, 8 "
              "properties\n"
              "fonts/a.bdf.gz" +
                  summary + "fonts/b.bdf" + summary +
                  // "d.pcf.gz" comes before "deeper": '.' before 'e'.
                  "fonts/sub/d.pcf.gz" + summary + refused +
                  "5 files: 3 ok, 1 with warnings, 1 refused\n");
    EXPECT_EQ(run.status, 1);
    // A folder named through a link is walked, and -q drops the totals.
    ProgramRun quiet = run_program(FONTCHECK_PATH, dir, {"-q", "-r", "fonts/linked/", "missing"});
    // Builds the expected line from the one above: the first 6 characters are "fonts/", and from
    // the tenth on it goes on with "deeper/", so "sub/" becomes "linked/". The path is shown as it
    // was given, not as the link resolves.
    EXPECT_EQ(quiet.out, refused.substr(0, 6) + "linked/" + refused.substr(10) +
                             "missing: error: cannot open: No such file or directory "
                             "[cannot-open]\n");
    EXPECT_EQ(quiet.status, 2);
    // One file found: no totals.
    EXPECT_EQ(run_program(FONTCHECK_PATH, dir, {"-r", "fonts/sub/deeper"}).out,
              "fonts/sub/deeper/c.pcf" + refused.substr(refused.find(':')));
    // Root may read a folder whatever its mode, so the denial cannot be tested then. The mode is
    // set back afterwards so that the folder can be read and removed again.
    if (geteuid() != 0) {
        ASSERT_EQ(chmod((dir + "/fonts/sub").c_str(), 0), 0);
        ProgramRun closed = run_program(FONTCHECK_PATH, dir, {"-q", "-r", "fonts"});
        EXPECT_NE(closed.out.find("fonts/sub: error: cannot read: Permission denied "
                                  "[cannot-read]\n"),
                  std::string::npos)
            << closed.out;
        EXPECT_EQ(closed.status, 2);
        chmod((dir + "/fonts/sub").c_str(), 0755);
    }
}

TEST(FontcheckText, BadOptionsAndNoFilesAreUsageErrors) {
    std::string dir = scratch_dir("fontcheck");
    // The list covers an unknown option, one that merely begins like a known one, no arguments, an
    // unknown format, and rule lists that are empty, have an empty name or name an unknown rule.
    // The folder holds no font.bdf, and no complaint about that appears on standard output, so the
    // arguments are judged before a file is opened.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"-x", "font.bdf"}, std::vector<std::string>{"--strictly"},
          std::vector<std::string>{}, std::vector<std::string>{"--format=xml", "font.bdf"},
          std::vector<std::string>{"--ignore=", "font.bdf"},
          std::vector<std::string>{"--ignore=code-twice,,strict", "font.bdf"},
          std::vector<std::string>{"--ignore=code-twice,no-such-rule", "font.bdf"}}) {
        ProgramRun run = run_program(FONTCHECK_PATH, dir, args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("usage: fontcheck [-q] [-r] [--strict] [--ignore=RULE,...] "
                               "[--max-shown=N | --all]\n"),
                  std::string::npos);
    }
    ProgramRun help = run_program(FONTCHECK_PATH, dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match at the start alone, so this asks whether the text begins
    // with the usage line. Help that was asked for goes to standard output with status 0, unlike
    // the usage shown after a wrong option.
    EXPECT_EQ(help.out.rfind("usage: fontcheck", 0), 0u);
    // Writes to /dev/full fail with "no space left". The program has to notice this even for its
    // help text, which may sit in a buffer until the end, and report it with status 2.
    ProgramRun full = run_shell(dir, shell_quoted(FONTCHECK_PATH) + " --help > /dev/full");
    EXPECT_EQ(full.status, 2);
    EXPECT_EQ(full.err, "fontcheck: write error: No space left on device\n");
    ProgramRun version = run_program(FONTCHECK_PATH, dir, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("fontcheck ") + FONTPROBES_VERSION + "\n");
}

} // namespace
