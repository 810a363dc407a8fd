// fontcheck --fix and --diff on edits of the sample font: each fault with a
// certain fix, and each pair of them, repaired in one run to a file that
// fontcheck finds clean; the faults without one left as they were; the file
// rewritten as it was stored (gzip, mode, a link's target) or not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "gzip_fixture.h"
#include "program_run.h"
#include "sample_edits.h"

namespace {

struct Fault {
    const char *what;
    std::vector<Edit> edits;
    bool restores; // the fix gives back the sample's own text
};

// Each a fault with a certain fix, made on lines that no other one touches,
// so that any two can be made together.
const std::vector<Fault> &fixable_faults() {
    static const std::vector<Fault> faults = {
        {"blank lines, the reader's stop among them",
         {{INSERT, 6, ""}, {BLANK_AFTER, 0, "ENDCHAR"}},
         true},
        {"CHARS that says too few", {{REPLACE, 26, "CHARS 70"}}, true},
        {"no CHARS line", {{DELETE, 26, ""}}, true},
        {"STARTPROPERTIES that says more", {{REPLACE, 7, "STARTPROPERTIES 19"}}, true},
        {"STARTPROPERTIES that says fewer", {{REPLACE, 7, "STARTPROPERTIES 12"}}, true},
        {"a glyph without SWIDTH", {{DELETE, 36, ""}}, true},
        {"a glyph without ENDCHAR", {{DELETE, 47, ""}}, true},
        {"no ENDPROPERTIES", {{DELETE, 25, ""}}, true},
        {"no ENDFONT", {{DELETE_EVERY, 0, "ENDFONT"}}, true},
        {"no FONT_ASCENT", {{DELETE, 23, ""}}, false},
        {"no FONT_DESCENT", {{DELETE, 24, ""}}, true},
        {"a string without its closing quote", {{REPLACE, 8, "FOUNDRY \"Probe"}}, true},
        {"a string broken over two lines",
         {{REPLACE, 9, "FAMILY_NAME \"Sam"}, {INSERT, 10, "ple\""}},
         false},
    };
    return faults;
}

std::string in_scratch(const std::string &name, const std::string &text) {
    std::string dir = scratch_dir("fontcheck-fix");
    write_file(dir + "/" + name, text);
    return dir;
}

ProgramRun fontcheck(const std::string &dir, const std::vector<std::string> &args) {
    return run_program(FONTCHECK_PATH, dir, args);
}

// What fontcheck says of a clean font with -q --strict: nothing, status 0.
void expect_clean(const std::string &dir, const std::string &name) {
    ProgramRun check = fontcheck(dir, {"-q", "--strict", name});
    EXPECT_EQ(check.out, "");
    EXPECT_EQ(check.status, 0);
}

// One --fix makes the text clean; a second changes nothing; --diff of the
// text as it was applies with patch to the same bytes. Returns the fixed text.
std::string expect_fixed_in_one_run(const std::string &text) {
    std::string dir = in_scratch("f.bdf", text);
    ProgramRun fixed = fontcheck(dir, {"-q", "--fix", "f.bdf"});
    EXPECT_EQ(fixed.status, 0) << fixed.out << fixed.err;
    expect_clean(dir, "f.bdf");
    std::string after = file_text(dir + "/f.bdf");
    ProgramRun again = fontcheck(dir, {"-q", "--fix", "f.bdf"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(file_text(dir + "/f.bdf"), after);
    ProgramRun nothing = fontcheck(dir, {"--diff", "f.bdf"});
    EXPECT_EQ(nothing.out, "");
    EXPECT_EQ(nothing.status, 0);

    write_file(dir + "/f.bdf", text);
    ProgramRun diff = fontcheck(dir, {"--diff", "f.bdf"});
    EXPECT_EQ(diff.status, 1);
    EXPECT_EQ(file_text(dir + "/f.bdf"), text); // --diff writes nothing
    write_file(dir + "/f.diff", diff.out);
    ProgramRun patch = run_shell(dir, "patch -s -p0 < f.diff");
    EXPECT_EQ(patch.status, 0) << patch.out << patch.err << diff.out;
    EXPECT_EQ(file_text(dir + "/f.bdf"), after);
    return after;
}

TEST(FontcheckFix, EachCertainFixMakesTheFontCleanInOneRun) {
    for (const Fault &fault : fixable_faults()) {
        SCOPED_TRACE(fault.what);
        std::string text = edited_sample(fault.edits);
        ASSERT_NE(text, sample_text());
        std::string dir = in_scratch("f.bdf", text);
        EXPECT_NE(fontcheck(dir, {"-q", "--strict", "f.bdf"}).status, 0);
        std::string fixed = expect_fixed_in_one_run(text);
        if (fault.restores) {
            EXPECT_TRUE(fixed == sample_text()) << fixed;
        }
    }
}

// The edits of two faults in an order in which each stays on the lines it
// names: those of numbered lines from the last line up, then those that
// match the beginnings of lines.
std::vector<Edit> in_line_order(const std::vector<Edit> &a, const std::vector<Edit> &b) {
    std::vector<Edit> edits = a;
    edits.insert(edits.end(), b.begin(), b.end());
    std::stable_sort(edits.begin(), edits.end(), [](const Edit &x, const Edit &y) {
        return (x.line == 0 ? 0 : x.line + 1) > (y.line == 0 ? 0 : y.line + 1);
    });
    return edits;
}

TEST(FontcheckFix, EachPairOfFaultsIsFixedInOneRun) {
    const std::vector<Fault> &faults = fixable_faults();
    for (size_t a = 0; a < faults.size(); ++a) {
        for (size_t b = a + 1; b < faults.size(); ++b) {
            SCOPED_TRACE(std::string(faults[a].what) + " + " + faults[b].what);
            std::string fixed = expect_fixed_in_one_run(
                edited_sample(in_line_order(faults[a].edits, faults[b].edits)));
            if (faults[a].restores && faults[b].restores) {
                EXPECT_TRUE(fixed == sample_text()) << fixed;
            }
        }
    }
}

// A fault with no certain repair is left as it was, the file untouched, and
// its finding is still told, with no fix.
TEST(FontcheckFix, FaultsWithoutACertainFixAreLeftAndTold) {
    const struct {
        const char *what;
        std::vector<Edit> edits;
        const char *told; // in the output of --fix
    } cases[] = {
        {"a bitmap row missing", {{DELETE, 41, ""}}, "[bitmap-rows]"},
        {"a bitmap row of bad digits", {{REPLACE, 41, "zz"}}, "[bad-hex-digit]"},
        {"a code given twice", {{REPLACE, 49, "ENCODING 33"}}, "[code-twice]"},
        {"a glyph without DWIDTH", {{DELETE, 37, ""}}, "[expected-dwidth]"},
        {"the header not there", {{DELETE, 1, ""}}, "[expected-startfont]"},
        {"a metric out of range", {{REPLACE, 38, "BBX 1 7 2 40000"}}, "[metrics-out-of-range]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = edited_sample(c.edits);
        std::string dir = in_scratch("f.bdf", text);
        ProgramRun fixed = fontcheck(dir, {"--strict", "--fix", "f.bdf"});
        EXPECT_EQ(fixed.status, 1);
        EXPECT_NE(fixed.out.find(c.told), std::string::npos) << fixed.out;
        EXPECT_EQ(file_text(dir + "/f.bdf"), text);
        EXPECT_EQ(fontcheck(dir, {"--diff", "f.bdf"}).out, "");
    }
}

// The fixes of a finding are part of its JSON object, and its SARIF result.
TEST(FontcheckFix, JsonAndSarifCarryTheEdits) {
    std::string dir = in_scratch("f.bdf", edited_sample({{INSERT, 48, ""}, {INSERT, 34, ""}}));
    ProgramRun json = fontcheck(dir, {"--format=json", "f.bdf"});
    EXPECT_NE(json.out.find("\"fix\":[{\"edit\":\"delete\",\"line\":34,\"count\":1}]"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"fix\":[{\"edit\":\"delete\",\"line\":49,\"count\":1}]"),
              std::string::npos)
        << json.out;
    // A fix of more edits than a line shows (a blank line after each of the
    // 75 glyphs) is told by its note alone, in every form.
    std::string many = in_scratch("f.bdf", edited_sample({{BLANK_AFTER, 0, "ENDCHAR"}}));
    ProgramRun told = fontcheck(many, {"--format=json", "f.bdf"});
    size_t blank = told.out.find("\"rule\":\"blank-line\"");
    ASSERT_NE(blank, std::string::npos) << told.out;
    std::string blank_object = told.out.substr(blank, told.out.find('\n', blank) - blank);
    EXPECT_NE(blank_object.find("delete every blank line"), std::string::npos) << blank_object;
    EXPECT_EQ(blank_object.find("\"fix\""), std::string::npos) << blank_object;
    ProgramRun sarif = fontcheck(dir, {"--format=sarif", "f.bdf"});
    EXPECT_NE(sarif.out.find("\"replacements\":[{\"deletedRegion\":{\"startLine\":34,"
                             "\"startColumn\":1,\"endLine\":35,\"endColumn\":1}}]"),
              std::string::npos)
        << sarif.out;
}

TEST(FontcheckFix, TheFileIsRewrittenAsItWasStored) {
    std::string text = edited_sample({{REPLACE, 26, "CHARS 70"}});
    std::string dir = in_scratch("f.bdf.gz", gzip_member(text));
    ASSERT_EQ(chmod((dir + "/f.bdf.gz").c_str(), 0640), 0);
    write_file(dir + "/target.bdf", text);
    ASSERT_EQ(symlink("target.bdf", (dir + "/link.bdf").c_str()), 0);
    ProgramRun fixed = fontcheck(dir, {"-q", "--fix", "f.bdf.gz", "link.bdf"});
    EXPECT_EQ(fixed.status, 0) << fixed.out << fixed.err;
    std::string packed = file_text(dir + "/f.bdf.gz");
    ASSERT_GE(packed.size(), 2u);
    EXPECT_EQ(packed.substr(0, 2), "\x1f\x8b");
    EXPECT_EQ(run_shell(dir, "gzip -dc f.bdf.gz").out, sample_text());
    struct stat status;
    ASSERT_EQ(stat((dir + "/f.bdf.gz").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    ASSERT_EQ(lstat((dir + "/link.bdf").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(file_text(dir + "/target.bdf"), sample_text());
    EXPECT_EQ(run_shell(dir, "ls -A | wc -l").out, "3\n"); // no file left behind
}

TEST(FontcheckFix, ABinaryFontIsNeverRewritten) {
    std::string pcf = file_text(std::string(SOURCE_DIR) + "/samples/probe6x9.pcf");
    std::string dir = in_scratch("f.pcf", pcf);
    ProgramRun fixed = fontcheck(dir, {"--fix", "f.pcf"});
    EXPECT_EQ(fixed.status, 0);
    EXPECT_NE(fixed.err.find("cannot fix a binary (PCF) font"), std::string::npos);
    EXPECT_NE(fixed.out.find("f.pcf: ok: PCF"), std::string::npos);
    EXPECT_EQ(file_text(dir + "/f.pcf"), pcf);
}

// A write that fails (here: past the file size limit) is exit status 2, and
// the file stays as it was, with nothing left beside it.
TEST(FontcheckFix, AFileThatCannotBeWrittenIsLeftAsItWas) {
    std::string text = edited_sample({{REPLACE, 26, "CHARS 70"}});
    std::string dir = in_scratch("f.bdf", text);
    ProgramRun fixed = run_shell(dir, "trap '' XFSZ; ulimit -f 4; exec " +
                                          shell_quoted(FONTCHECK_PATH) + " --fix f.bdf");
    EXPECT_EQ(fixed.status, 2);
    EXPECT_NE(fixed.err.find("cannot write the fixed font"), std::string::npos) << fixed.err;
    EXPECT_EQ(file_text(dir + "/f.bdf"), text);
    EXPECT_EQ(run_shell(dir, "ls -A").out, "f.bdf\n");
    EXPECT_EQ(fontcheck(dir, {"--fix", "-"}).status, 2);
}

// While --fix runs, the name is swapped between a font to fix, a link to a
// clean font and a FIFO: the clean font is never written (a link found at
// the open leads to it, which needs no fix; one planted later is no longer
// the file read, and the rewrite is given up), and no run waits on the FIFO.
TEST(FontcheckFix, ANameSwappedMidRunWritesNothingButTheFileChecked) {
    std::string text = edited_sample({{REPLACE, 26, "CHARS 70"}});
    const std::string clean = file_text(std::string(SOURCE_DIR) + "/samples/probe-unicode.bdf");
    std::string dir = in_scratch("other.bdf", clean);
    std::string name = dir + "/f.bdf", other = dir + "/other.bdf";
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        for (unsigned i = 0; !done; ++i) {
            std::string spare = dir + "/spare";
            if (i % 3 == 0)
                write_file(spare, text);
            else if (i % 3 == 1 && symlink("other.bdf", spare.c_str()) != 0)
                continue; // a link that cannot be made swaps nothing in
            else if (i % 3 == 2)
                mkfifo(spare.c_str(), 0600);
            rename(spare.c_str(), name.c_str());
        }
    });
    for (int run = 0; run < 60; ++run) {
        ProgramRun fixed =
            run_shell(dir, "timeout 10 " + shell_quoted(FONTCHECK_PATH) + " -q --fix f.bdf");
        EXPECT_NE(fixed.status, 124) << "a run waited"; // timeout's status
    }
    done = true;
    swapper.join();
    EXPECT_EQ(file_text(other), clean);
}

} // namespace

namespace {

std::string replaced_everywhere(std::string text, const std::string &from, const std::string &to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Where SWIDTH and DWIDTH disagree, the note names the one that disagrees
// with the rest of the font: in a font of one width, a glyph of another
// DWIDTH whose SWIDTH is the font's has the wrong DWIDTH, not the wrong
// SWIDTH. Neither is changed by --fix.
TEST(FontcheckFix, TheWidthThatDisagreesIsTheOneNamed) {
    std::string text = sample_text();
    for (const auto &change :
         {std::make_pair("SPACING \"P\"", "SPACING \"C\""), std::make_pair("-P-58-", "-C-60-"),
          std::make_pair("AVERAGE_WIDTH 58", "AVERAGE_WIDTH 60"),
          std::make_pair("SWIDTH 480 0", "SWIDTH 720 0"),
          std::make_pair("DWIDTH 4 0", "DWIDTH 6 0")})
        text = replaced_everywhere(text, change.first, change.second);
    std::string cell = in_scratch("f.bdf", text);
    expect_clean(cell, "f.bdf");
    // The glyph parenleft: SWIDTH at line 50, DWIDTH at line 51.
    std::string wider = text;
    size_t at = wider.find("DWIDTH 6 0", wider.find("STARTCHAR parenleft"));
    wider.replace(at, 10, "DWIDTH 7 0");
    std::string dir = in_scratch("f.bdf", wider);
    ProgramRun run = fontcheck(dir, {"-q", "--fix", "f.bdf"});
    EXPECT_NE(
        run.out.find("f.bdf:51: note: DWIDTH 7 is the value that disagrees: SWIDTH 720 is "
                     "what the font's width, DWIDTH 6, gives; change line 51 to DWIDTH 6 0\n"),
        std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("to SWIDTH"), std::string::npos) << run.out;
    EXPECT_EQ(file_text(dir + "/f.bdf"), wider);
}

} // namespace
