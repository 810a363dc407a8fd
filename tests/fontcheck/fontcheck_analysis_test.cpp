// fontcheck's checks beyond the readers' verdict: every fault of a refused
// text font after the reader's stop, each at its own line with the fix, and
// the lint of what the readers accept, on small edits of the sample fonts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <sys/resource.h>

#include "captured_output.h"
#include "fontcheck/program/check_file.h"
#include "pcf_writer.h"
#include "program_run.h"
#include "sample_edits.h"

namespace {

// Runs the fontcheck program on damaged copies of the sample fonts and compares its output and
// exit status. For text fonts, edited_sample applies a list of edits to the sample's lines, check
// writes the result to a scratch directory and starts the program on it, and tables of cases pair
// edits with expected lines; for PCF fonts, patched bytes take the place of edits. Status 1 means
// refused and 0 accepted, and lint cases run again with --strict, which turns their warnings into
// a refusal. Expected line numbers count in the edited text, so changing the sample or an edit
// moves them.
std::string source(const std::string &path) {
    return std::string(SOURCE_DIR) + "/" + path;
}

// The program gets the bare name and runs in the scratch directory, so its output begins with
// f.bdf whatever the directory is called.
ProgramRun check(const std::string &bytes, const char *name,
                 const std::vector<std::string> &options = {}) {
    std::string dir = scratch_dir("fontcheck");
    write_file(dir + "/" + name, bytes);
    std::vector<std::string> args = options;
    args.push_back(name);
    return run_program(FONTCHECK_PATH, dir, args);
}

// Each line of expected behind "f.bdf".
std::string lines_of(const std::vector<std::string> &expected) {
    std::string text;
    for (const std::string &line : expected)
        text += "f.bdf" + line + "\n";
    return text;
}

struct FaultCase {
    const char *what;
    std::vector<Edit> edits;
    std::vector<std::string> out; // the whole output, each line behind the file name
};

// One run names every fault: the reader's stop first, as before, then each
// further departure at its own line, the count of glyph sections, and the
// fix where it is plain.
TEST(FontcheckFaults, OneRunNamesEveryFault) {
    const std::string swidth_note = " (from DWIDTH 4 at 8 points, 75 dpi)";
    const FaultCase cases[] = {
        {"CHARS removed",
         {{DELETE, 26, ""}},
         {":26: error: expected a CHARS line with a count of at least 1, found \"STARTCHAR "
          "space\" [expected-chars]",
          ":26: error: no CHARS line; the file has 75 glyph sections [chars-count]",
          ":26: note: add CHARS 75 before line 26"}},
        {"CHARS, every SWIDTH and ENDFONT removed",
         {{DELETE, 26, ""}, {DELETE_EVERY, 0, "SWIDTH"}, {DELETE_EVERY, 0, "ENDFONT"}},
         {":26: error: expected a CHARS line with a count of at least 1, found \"STARTCHAR "
          "space\" [expected-chars]",
          ":28: error: glyph space (line 26) has no SWIDTH line [missing-swidth]",
          ":28: note: add SWIDTH 480 0 before line 28" + swidth_note,
          ": note: every glyph's SWIDTH is its DWIDTH times 72000 / (8 points * 75 dpi), rounded: "
          "give each glyph that lacks one its own",
          ":34: error: glyph exclam (line 32) has no SWIDTH line [missing-swidth]",
          ":34: note: add SWIDTH 480 0 before line 34" + swidth_note,
          ":47: error: glyph parenleft (line 45) has no SWIDTH line [missing-swidth]",
          ":47: note: add SWIDTH 720 0 before line 47 (from DWIDTH 6 at 8 points, 75 dpi)",
          ":943: error: the file ends without its ENDFONT line [missing-line]",
          ":943: note: add ENDFONT after line 943",
          ":26: error: no CHARS line; the file has 75 glyph sections [chars-count]",
          ":26: note: add CHARS 75 before line 26",
          ": error: 72 more glyphs without SWIDTH [missing-swidth]"}},
        {"CHARS 756 over 75 glyphs",
         {{REPLACE, 26, "CHARS 756"}},
         {":1020: error: expected a STARTCHAR line, found \"ENDFONT\" [expected-startchar]",
          ":26: error: CHARS says 756, the file has 75 glyph sections [chars-count]",
          ":26: note: change line 26 to CHARS 75"}},
        {"a bitmap row missing",
         {{DELETE, 40, ""}},
         {":47: error: expected an ENDCHAR line, found \"STARTCHAR parenleft\" "
          "[expected-endchar]",
          ":46: error: glyph exclam (line 34): 6 rows, BBX says 7 [bitmap-rows]"}},
        {"a row too many, DWIDTH and ENDCHAR missing further on",
         {{INSERT, 41, "80"}, {DELETE, 66, ""}, {DELETE, 75, ""}},
         {":47: error: expected an ENDCHAR line, found \"80\" [expected-endchar]",
          ":48: error: glyph exclam (line 34): 8 rows, BBX says 7 [bitmap-rows]",
          ":66: error: glyph parenright (line 63) has no DWIDTH line [missing-dwidth]",
          ":66: note: add DWIDTH 6 0 before line 66 (from SWIDTH 720 at 8 points, 75 dpi)",
          ": note: every glyph's DWIDTH is its SWIDTH times (8 points * 75 dpi) / 72000, rounded: "
          "give each glyph that lacks one its own",
          ":75: error: glyph parenright (line 63) has no ENDCHAR line [missing-endchar]",
          ":75: note: add ENDCHAR before line 75"}},
        {"blank lines between the glyphs",
         {{BLANK_AFTER, 0, "ENDCHAR"}},
         {":34: error: expected a STARTCHAR line, found an empty line (a blank line counts as a "
          "line here) [expected-startchar]",
          ":34: note: delete line 34",
          ":49: error: 74 blank lines, where the format has none: lines 49, 64, 79, 92, 105, "
          "... [blank-line]",
          ":49: note: delete every blank line outside the property section, from line 49 on",
          ": note: bdftopcf and FreeType read a font with blank lines; textprobe refuses it"}},
        {"a string value open over two lines",
         {{REPLACE, 9, "FAMILY_NAME \"Sample"}, {INSERT, 10, "Serif\""}},
         {":10: error: expected a property line (a name and an integer or quoted value) or "
          "ENDPROPERTIES, found \"Serif\\\"\" [expected-property]",
          ":7: error: STARTPROPERTIES says fewer properties than the section's 18 lines "
          "[property-lines]",
          ":7: note: change line 7 to STARTPROPERTIES 18",
          ":9: warning: the string value of FAMILY_NAME has no closing quote: bdftopcf refuses the "
          "file [open-string]",
          ":9: note: join lines 9 and 10: the string goes on there"}},
        {"a line of another version of the format, a glyph line given twice",
         {{DELETE, 29, ""}, {INSERT, 37, "DWIDTH1 4 0"}, {INSERT, 52, "SWIDTH 720 0"}},
         {":29: error: expected an SWIDTH line of two numbers, the second 0, found \"DWIDTH 4 "
          "0\" [expected-swidth]",
          ":29: note: add SWIDTH 480 0 before line 29 (from DWIDTH 4 at 8 points, 75 dpi)",
          ": note: every glyph's SWIDTH is its DWIDTH times 72000 / (8 points * 75 dpi), "
          "rounded: give each glyph that lacks one its own",
          ":37: error: \"DWIDTH1 4 0\" is not a line of a BDF 2.1 font [unexpected-line]",
          ":52: error: SWIDTH line out of place or given twice [unexpected-line]"}},
    };
    for (const FaultCase &c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun run = check(edited_sample(c.edits), "f.bdf");
        EXPECT_EQ(run.out, lines_of(c.out));
        EXPECT_EQ(run.status, 1);
    }
}

// Where the reader stopped it has said what was wrong: nothing at that line
// or before it is told again, and an accepted font has no faults at all.
TEST(FontcheckFaults, TheReadersStopIsNotToldTwice) {
    const std::vector<Edit> cases[] = {
        {{DELETE, 29, ""}},             // the first glyph's SWIDTH
        {{REPLACE, 5, "SIZE 8 75"}},    // a bad SIZE line
        {{DELETE_EVERY, 0, "ENDFONT"}}, // the end of the file
        {{REPLACE, 1, "STARTFONT 2.2"}},
        // A point size at which every width is beyond any number.
        {{REPLACE, 5, "SIZE 0.0000001 75 75"}}, // the first line
    };
    for (const std::vector<Edit> &edits : cases) {
        ProgramRun run = check(edited_sample(edits), "f.bdf");
        SCOPED_TRACE(run.out);
        size_t lines = std::count(run.out.begin(), run.out.end(), '\n');
        size_t notes = 0;
        for (size_t at = run.out.find(": note: "); at != std::string::npos;
             at = run.out.find(": note: ", at + 1))
            ++notes;
        EXPECT_EQ(lines - notes, 1u);
        EXPECT_NE(run.out.find(": error: expected "), std::string::npos);
        EXPECT_EQ(run.status, 1);
    }
    for (const char *sample : {"samples/probe6x9.bdf", "samples/probe-unicode.bdf",
                               "samples/probe6x9.pcf", "samples/probe-unicode.pcf"}) {
        ProgramRun run = run_program(FONTCHECK_PATH, SOURCE_DIR, {"-q", "--strict", sample});
        EXPECT_EQ(run.out, "") << sample;
        EXPECT_EQ(run.status, 0) << sample;
    }
}

struct LintCase {
    const char *what;
    std::vector<Edit> edits;
    std::vector<std::string> out; // the findings, each line behind the file name
};

// What the reader accepts but a font developer must hear: a warning each,
// the font still accepted, and refused only with --strict.
TEST(FontcheckLint, AcceptedDamageIsWarnedAbout) {
    const LintCase cases[] = {
        {"bitmap rows of bad digits",
         {{REPLACE, 41, "zz"}, {REPLACE, 42, "2G"}, {REPLACE, 43, "8 "}},
         {":41: warning: glyph exclam (line 34): bitmap row \"zz\" holds a character that is not "
          "a hexadecimal digit; its pair reads as 00 [bad-hex-digit]",
          ":42: warning: glyph exclam (line 34): bitmap row \"2G\" holds a character that is not "
          "a hexadecimal digit; its pair reads as 00 [bad-hex-digit]",
          ":43: warning: glyph exclam (line 34): bitmap row of 1 digits, BBX width 1 needs 2 "
          "[row-width]"}},
        {"an empty row and one too long",
         {{REPLACE, 41, ""}, {REPLACE, 42, "8000"}},
         {":41: warning: glyph exclam (line 34): bitmap row of 0 digits, BBX width 1 needs 2 "
          "[row-width]",
          ":42: warning: glyph exclam (line 34): bitmap row of 4 digits, BBX width 1 needs 2 "
          "[row-width]"}},
        {"a row missing and ENDCHAR added after it, as the first error suggests: the reader "
         "takes the ENDCHAR line as the last row",
         {{DELETE, 40, ""}, {INSERT, 47, "ENDCHAR"}},
         {":46: warning: glyph exclam (line 34): bitmap row \"ENDCHAR\" holds a character that "
          "is not a hexadecimal digit; its pair reads as 00 [bad-hex-digit]",
          ":46: warning: glyph exclam (line 34): bitmap row of 7 digits, BBX width 1 needs 2 "
          "[row-width]"}},
        {"bad ATTRIBUTES digits",
         {{INSERT, 39, "ATTRIBUTES 00zz"}},
         {":39: warning: glyph exclam (line 34): ATTRIBUTES \"00zz\" is not four hexadecimal "
          "digits [bad-hex-digit]"}},
        {"a string value without its closing quote",
         {{REPLACE, 8, "FOUNDRY \"Probe"}},
         {":8: warning: the string value of FOUNDRY has no closing quote: bdftopcf refuses the "
          "file [open-string]",
          ":8: note: add \" at the end of line 8"}},
        {"DEFAULT_CHAR naming no glyph",
         {{REPLACE, 22, "DEFAULT_CHAR 1"}},
         {":22: warning: DEFAULT_CHAR 1 names no glyph of the font [default-char]"}},
        {"FONT_ASCENT and FONT_DESCENT swapped",
         {{REPLACE, 23, "FONT_ASCENT 2"}, {REPLACE, 24, "FONT_DESCENT 7"}},
         {":23: warning: FONT_ASCENT 2 and FONT_DESCENT 7 stand the other way round from the "
          "glyphs, which reach 7 above the baseline and 2 below [font-extents]",
          ":24: note: FONT_DESCENT is given here"}},
        {"no line height",
         {{REPLACE, 23, "FONT_ASCENT -2"}},
         {":23: warning: FONT_ASCENT -2 and FONT_DESCENT 2 leave no line height "
          "[font-extents]"}},
        {"a glyph outside FONTBOUNDINGBOX",
         {{REPLACE, 6, "FONTBOUNDINGBOX 5 8 0 -2"}},
         {":38: warning: glyph exclam (line 34): BBX 1 7 2 0 reaches outside FONTBOUNDINGBOX 5 8 "
          "0 -2 (line 6) [bounding-box]",
          ":52: warning: glyph parenleft (line 48): BBX 3 7 1 0 reaches outside FONTBOUNDINGBOX "
          "5 8 0 -2 (line 6) [bounding-box]",
          ":66: warning: glyph parenright (line 62): BBX 3 7 1 0 reaches outside "
          "FONTBOUNDINGBOX 5 8 0 -2 (line 6) [bounding-box]",
          ": warning: 46 more glyphs outside the bounding box [bounding-box]"}},
        {"the XLFD name against the properties",
         {{REPLACE, 14, "PIXEL_SIZE 10"}, {REPLACE, 19, "CHARSET_REGISTRY \"ISO10646\""}},
         {":4: warning: the font name gives PIXEL_SIZE 9, the property 10 [xlfd-field]",
          ":14: note: the PIXEL_SIZE property is given here",
          ":4: warning: the font name gives CHARSET_REGISTRY \"ISO8859\", the property "
          "\"ISO10646\" [xlfd-field]",
          ":19: note: the CHARSET_REGISTRY property is given here"}},
        {"SPACING M over glyphs of two widths",
         {{REPLACE, 4, "FONT -Probe-Sample-Medium-R-Normal--9-80-75-75-M-58-ISO8859-1"},
          {REPLACE, 17, "SPACING \"M\""}},
         {":51: warning: SPACING \"M\", but glyph parenleft (line 48) is 6 wide, the glyph at "
          "line 27 4 [spacing-width]"}},
        {"an SWIDTH left behind",
         {{REPLACE, 50, "SWIDTH 480 0"}},
         {":50: warning: glyph parenleft (line 48): SWIDTH 480, while DWIDTH 6 at 8 points and "
          "75 dpi gives 720, as in most glyphs of the font [swidth-dwidth]",
          ":50: note: change line 50 to SWIDTH 720 0"}},
        // Told only once the whole font shows that most glyphs follow their
        // DWIDTH, yet each in its place among the other findings.
        {"SWIDTHs left behind among glyphs outside FONTBOUNDINGBOX",
         {{REPLACE, 6, "FONTBOUNDINGBOX 5 8 0 -2"},
          {REPLACE, 50, "SWIDTH 480 0"},
          {REPLACE, 64, "SWIDTH 500 0"},
          {REPLACE, 78, "SWIDTH 1 0"},
          {REPLACE, 90, "SWIDTH 480 0"}},
         {":38: warning: glyph exclam (line 34): BBX 1 7 2 0 reaches outside FONTBOUNDINGBOX 5 8 "
          "0 -2 (line 6) [bounding-box]",
          ":50: warning: glyph parenleft (line 48): SWIDTH 480, while DWIDTH 6 at 8 points and "
          "75 dpi gives 720, as in most glyphs of the font [swidth-dwidth]",
          ":50: note: change line 50 to SWIDTH 720 0",
          ":52: warning: glyph parenleft (line 48): BBX 3 7 1 0 reaches outside FONTBOUNDINGBOX "
          "5 8 0 -2 (line 6) [bounding-box]",
          ":64: warning: glyph parenright (line 62): SWIDTH 500, while DWIDTH 6 at 8 points and "
          "75 dpi gives 720, as in most glyphs of the font [swidth-dwidth]",
          ":64: note: change line 64 to SWIDTH 720 0",
          ":66: warning: glyph parenright (line 62): BBX 3 7 1 0 reaches outside "
          "FONTBOUNDINGBOX 5 8 0 -2 (line 6) [bounding-box]",
          ":78: warning: glyph asterisk (line 76): SWIDTH 1, while DWIDTH 6 at 8 points and 75 "
          "dpi gives 720, as in most glyphs of the font [swidth-dwidth]",
          ":78: note: change line 78 to SWIDTH 720 0",
          ": warning: 46 more glyphs outside the bounding box [bounding-box]",
          ": warning: 1 more SWIDTH that disagrees [swidth-dwidth]"}},
        {"quoted integer properties: an extent, which bdftopcf refuses, and another",
         {{REPLACE, 23, "FONT_ASCENT \"7\""}, {REPLACE, 18, "AVERAGE_WIDTH \"wide\""}},
         {":18: warning: the value of AVERAGE_WIDTH is quoted, but the property is an integer: "
          "FreeType reads no number from it, and bdftopcf keeps it as a string [quoted-integer]",
          ":23: warning: the value of FONT_ASCENT is quoted, but the property is an integer: "
          "bdftopcf refuses the file [quoted-integer]",
          ":23: note: change line 23 to FONT_ASCENT 7",
          ":4: warning: the font name gives AVERAGE_WIDTH \"58\", the property \"wide\" "
          "[xlfd-field]",
          ":18: note: the AVERAGE_WIDTH property is given here"}},
        {"RESOLUTION_Y against SIZE",
         {{REPLACE, 16, "RESOLUTION_Y 100"}},
         {":16: warning: RESOLUTION_Y 100, but SIZE gives 75 dpi: FreeType sizes the font by the "
          "property, textprobe by SIZE [size-resolution]",
          ":4: warning: the font name gives RESOLUTION_Y 75, the property 100 [xlfd-field]",
          ":16: note: the RESOLUTION_Y property is given here"}},
        {"SPACING C over widths of no one cell",
         {{REPLACE, 4, "FONT -Probe-Sample-Medium-R-Normal--9-80-75-75-C-58-ISO8859-1"},
          {REPLACE, 17, "SPACING \"C\""}},
         {":51: warning: SPACING \"C\", but glyph parenleft (line 48) is 6 wide, not a whole "
          "number of cells of 4 (the glyph at line 27) [spacing-width]"}},
        {"a glyph name that claims a code, given twice",
         {{REPLACE, 34, "STARTCHAR uni0021"}, {REPLACE, 48, "STARTCHAR uni0021"}},
         {":48: warning: glyph name uni0021 is given to another glyph at line 34 "
          "[glyph-name-twice]"}},
    };
    for (const LintCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = edited_sample(c.edits);
        ProgramRun run = check(text, "f.bdf", {"-q"});
        EXPECT_EQ(run.out, lines_of(c.out));
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(check(text, "f.bdf", {"-q", "--strict"}).status, 1);
        // Refused for want of its last line, the font gets the same lint,
        // from the walk that goes on after the stop, behind the refusal.
        std::vector<Edit> cut = c.edits;
        cut.push_back({DELETE_EVERY, 0, "ENDFONT"});
        ProgramRun refused = check(edited_sample(cut), "f.bdf");
        // The refusal carries its fix.
        size_t first_line = refused.out.find('\n') + 1;
        size_t after_note = refused.out.find('\n', first_line) + 1;
        EXPECT_EQ(refused.out.substr(0, first_line).find("[expected-endfont]"), first_line - 19);
        EXPECT_NE(refused.out.substr(first_line, after_note - first_line)
                      .find(": note: add ENDFONT after line "),
                  std::string::npos);
        EXPECT_EQ(refused.out.substr(after_note), lines_of(c.out));
        EXPECT_EQ(refused.status, 1);
    }
}

// Fonts name several codes alike by custom (hyphen for the soft hyphen): only a
// name that claims a code of its own is wrong for one of two glyphs.
TEST(FontcheckLint, ANameOfCustomGivenTwiceIsLetBe) {
    std::string text = edited_sample({{REPLACE, 48, "STARTCHAR exclam"}});
    ProgramRun run = check(text, "f.bdf", {"-q", "--strict"});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 0);
}

// A cell font whose glyphs are one cell or two wide, as dual-width fonts are
// made, is no fault, whichever width comes first; SPACING "M" is one width.
TEST(FontcheckLint, DualWidthCellFontsAreLetBe) {
    std::string text = edited_sample(
        {{REPLACE, 4, "FONT -Probe-Sample-Medium-R-Normal--9-80-75-75-C-58-ISO8859-1"},
         {REPLACE, 17, "SPACING \"C\""}});
    // The narrow glyphs, 4 wide, become two cells of 6; the first is one.
    const std::string narrow = "SWIDTH 480 0\nDWIDTH 4 0";
    for (size_t at; (at = text.find(narrow)) != std::string::npos;)
        text.replace(at, narrow.size(), "SWIDTH 1440 0\nDWIDTH 12 0");
    ProgramRun cell = check(text, "f.bdf", {"-q", "--strict"});
    EXPECT_EQ(cell.out, "");
    EXPECT_EQ(cell.status, 0);
    for (const char *from : {"-C-58-", "SPACING \"C\""}) {
        std::string to = from[0] == '-' ? "-M-58-" : "SPACING \"M\"";
        text.replace(text.find(from), std::strlen(from), to);
    }
    ProgramRun mono = check(text, "f.bdf", {"-q"});
    EXPECT_EQ(mono.out, lines_of({":51: warning: SPACING \"M\", but glyph parenleft (line 48) is 6 "
                                  "wide, the glyph at line 27 12 [spacing-width]"}))
        << mono.out;
}

// A glyph outside FONTBOUNDINGBOX is told only when it has ink there: the
// bits of its rows within its box width, padding bits not counted.
TEST(FontcheckLint, GlyphsWithoutInkMayReachOutsideTheBox) {
    const struct {
        const char *row;
        bool told;
    } cases[] = {{"00", false}, {"7F", false}, {"80", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        // The space, one pixel wide at x 9, past the box's 5.
        std::string text = edited_sample({{REPLACE, 31, "BBX 1 1 9 0"}, {INSERT, 33, c.row}});
        ProgramRun run = check(text, "f.bdf", {"-q"});
        EXPECT_EQ(run.out, c.told ? lines_of({":31: warning: glyph space (line 27): BBX 1 1 9 0 "
                                              "reaches outside FONTBOUNDINGBOX 5 9 0 -2 (line 6) "
                                              "[bounding-box]"})
                                  : "");
    }
}

// What follows ENDFONT, accepted or refused (CHARS 76 over 75 sections):
// its first line is told, and nothing behind it is looked at.
TEST(FontcheckLint, TextAfterEndfontIsToldAtItsFirstLine) {
    const struct {
        std::string behind;
        std::string out;
    } cases[] = {
        {"garbage\n",
         ":1021: warning: text after ENDFONT, which every reader passes over: \"garbage\" "
         "[after-endfont]"},
        {"\n\n", ":1021: warning: a blank line after ENDFONT, which every reader passes over "
                 "[after-endfont]"},
        // A glyph section there, with a fault the walk would name: not walked.
        {"STARTCHAR extra\nENCODING x\n",
         ":1021: warning: text after ENDFONT, which every reader passes over: \"STARTCHAR "
         "extra\" [after-endfont]"},
        {std::string("\0\0\n", 3),
         ":1021: warning: text after ENDFONT, which every reader passes over: \"\\x00\\x00\" "
         "[after-endfont]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.behind);
        std::vector<std::string> expected = {
            c.out, ":1021: note: delete line 1021 and everything after it"};
        ProgramRun run = check(edited_sample({}) + c.behind, "f.bdf", {"-q"});
        EXPECT_EQ(run.out, lines_of(expected));
        EXPECT_EQ(run.status, 0);
        ProgramRun refused =
            check(edited_sample({{REPLACE, 26, "CHARS 76"}}) + c.behind, "f.bdf", {"-q"});
        expected.insert(expected.begin(),
                        {":1020: error: expected a STARTCHAR line, found \"ENDFONT\" "
                         "[expected-startchar]",
                         ":26: error: CHARS says 76, the file has 75 glyph sections [chars-count]",
                         ":26: note: change line 26 to CHARS 75"});
        EXPECT_EQ(refused.out, lines_of(expected));
    }
}

// The last line's line end, which bdftopcf and FreeType need: on ENDFONT,
// on the last line of a font refused for want of ENDFONT, and none to tell
// where text after ENDFONT is told already.
TEST(FontcheckLint, TheLastLineWithoutALineEndIsTold) {
    std::string font = edited_sample({});
    font.pop_back();
    ProgramRun run = check(font, "f.bdf", {"-q"});
    EXPECT_EQ(run.out, lines_of({":1020: warning: the last line has no line end: bdftopcf and "
                                 "FreeType refuse the file [last-line-end]",
                                 ":1020: note: add a line end at the end of line 1020"}));
    std::string cut = edited_sample({{DELETE, 1020, ""}});
    cut.pop_back();
    ProgramRun refused = check(cut, "f.bdf", {"-q"});
    EXPECT_NE(refused.out.find("f.bdf:1019: warning: the last line has no line end"),
              std::string::npos)
        << refused.out;
    ProgramRun after = check(edited_sample({}) + "garbage", "f.bdf", {"-q"});
    EXPECT_EQ(after.out.find("[last-line-end]"), std::string::npos) << after.out;
    EXPECT_NE(after.out.find("[after-endfont]"), std::string::npos) << after.out;
    // Text with no line of the format is no font gone wrong.
    ProgramRun text = check("no font", "f.bdf", {"-q"});
    EXPECT_EQ(text.out.find("[last-line-end]"), std::string::npos) << text.out;
}

// The certain repairs of these rules, as the edits the JSON form carries:
// the line given again with its line end, the number unquoted, everything
// after ENDFONT deleted; a quoted value that is no number has none.
TEST(FontcheckLint, TheRepairsOfOtherReadersRulesAreEdits) {
    std::string unended = edited_sample({});
    unended.pop_back();
    std::string cut = edited_sample({{DELETE, 1020, ""}});
    cut.pop_back();
    const struct {
        std::string text;
        const char *rule;
        const char *fix; // null: none
    } cases[] = {
        {edited_sample({{REPLACE, 23, "FONT_ASCENT \"7\""}}), "quoted-integer",
         "[{\"edit\":\"replace\",\"line\":23,\"text\":\"FONT_ASCENT 7\"}]"},
        {edited_sample({{REPLACE, 18, "AVERAGE_WIDTH \"wide\""}}), "quoted-integer", nullptr},
        {unended, "last-line-end", "[{\"edit\":\"replace\",\"line\":1020,\"text\":\"ENDFONT\"}]"},
        {cut, "last-line-end", "[{\"edit\":\"replace\",\"line\":1019,\"text\":\"ENDCHAR\"}]"},
        {edited_sample({}) + "garbage\n\nmore", "after-endfont",
         "[{\"edit\":\"delete\",\"line\":1021,\"count\":3}]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rule);
        ProgramRun run = check(c.text, "f.bdf", {"-q", "--format=json"});
        size_t at = run.out.find("\"rule\":\"" + std::string(c.rule) + "\"");
        ASSERT_NE(at, std::string::npos) << run.out;
        std::string line = run.out.substr(at, run.out.find('\n', at) - at);
        if (c.fix == nullptr)
            EXPECT_EQ(line.find("\"fix\":"), std::string::npos) << line;
        else
            EXPECT_NE(line.find(std::string("\"fix\":") + c.fix), std::string::npos) << line;
    }
}

// --fix applies those edits: each damaged copy becomes the sample again, the
// font refused for want of ENDFONT too, and a second --fix changes nothing.
TEST(FontcheckLint, FixRestoresWhatOtherReadersRefuse) {
    const std::string sample = edited_sample({});
    std::string unended = sample;
    unended.pop_back();
    std::string cut = edited_sample({{DELETE, 1020, ""}});
    cut.pop_back();
    const std::string damaged[] = {edited_sample({{REPLACE, 23, "FONT_ASCENT \"7\""}}), unended,
                                   cut, sample + "garbage\n\nmore", sample + "\n"};
    for (const std::string &text : damaged) {
        SCOPED_TRACE(text.substr(text.size() - 20));
        std::string dir = scratch_dir("fontcheck-fix");
        write_file(dir + "/f.bdf", text);
        ProgramRun fixed = run_program(FONTCHECK_PATH, dir, {"-q", "--fix", "f.bdf"});
        EXPECT_EQ(fixed.status, 0) << fixed.out << fixed.err;
        EXPECT_EQ(file_text(dir + "/f.bdf"), sample);
        ProgramRun again = run_program(FONTCHECK_PATH, dir, {"-q", "--fix", "f.bdf"});
        EXPECT_EQ(again.out, "");
        EXPECT_EQ(file_text(dir + "/f.bdf"), sample);
    }
}

uint64_t page_faults() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<uint64_t>(usage.ru_minflt + usage.ru_majflt);
}

// A font followed by a gibibyte of zero bytes, accepted or refused: the
// checks stop at the line behind ENDFONT, so the zeros are never read. Each
// page of them read would cost a fault (262,144 for the whole); the check
// of the font alone costs a few hundred.
TEST(FontcheckLint, NothingBehindTheLineAfterEndfontIsRead) {
    const size_t zeros = size_t(1) << 30;
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        std::string font = edited_sample({{REPLACE, 26, refused ? "CHARS 76" : "CHARS 75"}});
        size_t size = font.size() + zeros;
        void *block = mmap(nullptr, size + 1, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        ASSERT_NE(block, MAP_FAILED);
        std::memcpy(block, font.data(), font.size());
        ReportOptions options{};
        options.quiet = true;
        uint64_t before = page_faults();
        std::string out = stdout_of([&] {
            static FileFindings findings; // large: kept off the stack
            findings_begin(&findings, "f.bdf", &options);
            check_bdf(static_cast<const unsigned char *>(block), size, ReadContext{size},
                      &findings);
            findings_end(&findings);
        });
        uint64_t faults = page_faults() - before;
        munmap(block, size + 1);
        EXPECT_LT(faults, 4096u);
        EXPECT_NE(out.find("f.bdf:1021: warning: text after ENDFONT"), std::string::npos) << out;
    }
}

// The data of the first table of a type in a PCF file: its offset.
size_t table_offset(const std::string &pcf, uint32_t type) {
    // The directory of a PCF file is little-endian whatever the byte order of its tables. The
    // casts through unsigned char keep a byte of 0x80 or more from being sign-extended into the
    // upper bits.
    auto le32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(pcf[at])) |
               static_cast<uint32_t>(static_cast<unsigned char>(pcf[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<unsigned char>(pcf[at + 2])) << 16 |
               static_cast<uint32_t>(static_cast<unsigned char>(pcf[at + 3])) << 24;
    };
    // The table count stands at byte 4 and the entries from byte 8, 16 bytes each: type, format,
    // size and offset, so the offset lies 12 bytes into its entry.
    for (uint32_t i = 0; i < le32(4); ++i)
        if (le32(8 + 16 * i) == type)
            return le32(8 + 16 * i + 12);
    // Marks the test as failed but goes on, because the fatal forms return without a value and
    // cannot be used in a function that gives one back.
    ADD_FAILURE() << "no table of type " << type;
    return 0;
}

// Writes value most significant byte first, as the sample's tables hold it.
void patch_msb(std::string *pcf, size_t at, uint32_t value, int bytes) {
    // Highest byte first: value 9 in 2 bytes is written as 00 09. The bytes are overwritten in
    // place, so the offsets of all tables stay as they were; at + bytes must lie within the file.
    for (int i = 0; i < bytes; ++i)
        (*pcf)[at + i] = static_cast<char>(value >> (8 * (bytes - 1 - i)));
}

TEST(FontcheckLint, PcfTablesAreCheckedBeyondTheOnesRead) {
    const std::string sample = file_text(source("samples/probe6x9.pcf"));
    struct Case {
        const char *what;
        std::string bytes;
        const char *out; // the findings, behind the file name
    };
    std::string cut = sample.substr(0, sample.size() - 40);
    std::string accelerators = sample, names = sample, widths = sample;
    patch_msb(&accelerators, table_offset(sample, 2) + 36 + 6, 9, 2); // maxbounds ascent
    patch_msb(&accelerators, table_offset(sample, 2) + 7, 1, 1);      // constant width
    patch_msb(&names, table_offset(sample, 128) + 4, 74, 4);
    patch_msb(&widths, table_offset(sample, 64) + 4, 76, 4);
    // The last table ends inside its maxbounds, behind the five metrics that
    // are compared: they still are.
    std::string cut_bounds = sample.substr(0, sample.size() - 2);
    patch_msb(&cut_bounds, table_offset(sample, 256) + 36 + 6, 9, 2);
    const Case cases[] = {
        {"the last table cut short", cut,
         ": warning: BDF accelerators table (directory entry 7) at offset 0x1120 is cut short by "
         "the end of the file: 8 of 48 bytes [table-past-end]\n"},
        {"the last bounds cut behind their metrics", cut_bounds,
         ": warning: BDF accelerators table (directory entry 7) at offset 0x1120 is cut short by "
         "the end of the file: 46 of 48 bytes [table-past-end]\n"
         ": warning: BDF accelerators table: maxbounds: ascent 9 (the glyphs: 7) "
         "[accelerator-bounds]\n"},
        {"accelerators that disagree with the glyphs", accelerators,
         ": warning: accelerators table: maxbounds: ascent 9 (the glyphs: 7) "
         "[accelerator-bounds]\n"
         ": warning: accelerators table: every glyph is said to be as wide as the others, but "
         "the glyphs' widths run from 4 to 6 [accelerator-bounds]\n"},
        {"a glyph name short", names,
         ": warning: glyph names table holds 74 names, the metrics table 75 glyphs "
         "[table-glyph-count]\n"},
        {"a scalable width too many", widths,
         ": warning: scalable widths table holds 76 widths, the metrics table 75 glyphs "
         "[table-glyph-count]\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun run = check(c.bytes, "f.pcf", {"-q"});
        std::string expected;
        for (const char *line = c.out; *line != '\0';) {
            const char *end = std::strchr(line, '\n');
            expected += "f.pcf" + std::string(line, end + 1);
            line = end + 1;
        }
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(check(c.bytes, "f.pcf", {"-q", "--strict"}).status, 1);
    }
}

// The accelerators are checked against the glyphs' bounds as the metrics
// give them, in whichever layout and byte order: the same findings for the
// same glyphs.
TEST(FontcheckLint, AcceleratorsMeetTheSameBoundsInEveryMetricsLayout) {
    TestFont font;
    font.glyphs = {make_glyph(0x20, 0, 0, 4, 0, 0, {}),
                   make_glyph(0x41, -1, 5, 6, 7, 2, std::vector<std::string>(9, "-##--#")),
                   make_glyph(0x42, 1, 100, 102, 3, -1, std::vector<std::string>(2, "#"))};
    std::string first;
    for (bool msb : {true, false}) {
        for (bool compressed : {false, true}) {
            SCOPED_TRACE(std::to_string(msb) + std::to_string(compressed));
            std::vector<PcfTableBlob> tables =
                pcf_tables(font, PcfLayout{msb, msb, 4, 1, compressed});
            tables.push_back(pcf_other_table(2, 100)); // accelerators
            Bytes file = pcf_file(tables);
            std::string out = check(std::string(file.begin(), file.end()), "f.pcf", {"-q"}).out;
            EXPECT_NE(out.find("(the glyphs: 102)"), std::string::npos) << out;
            if (first.empty())
                first = out;
            EXPECT_EQ(out, first);
        }
    }
}

} // namespace
