// What changed between two fonts: the lines, the exit status, and the picture,
// whose overlay holds the three colours exactly where the pixels differ.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fontmodel/memory.h"
#include "program_run.h"
#include "sheet_test_support.h"

namespace {

const std::string samples = std::string(SOURCE_DIR) + "/samples/";

// Walks the text line by line and keeps the lines that begin with start, each with a newline put
// back. An empty result means that no line begins so, which the first test relies on to show that
// no glyph is reported.
std::string lines_starting(const std::string &text, const std::string &start) {
    std::string found;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // On a last line without a newline, end is npos and the count is huge, and substr cuts it
        // down to the rest of the text.
        std::string line = text.substr(at, end - at);
        if (line.compare(0, start.size(), start) == 0)
            found += line + "\n";
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return found;
}

// Steps over one closing newline, then searches back for the one before it. For "a\nb\n" end is 3,
// start is 1, and one character from index 2 gives "b". With a single line start is npos, and the
// length wraps round to end, which is the whole line.
std::string last_line(const std::string &text) {
    size_t end = text.size() - (text.empty() || text.back() != '\n' ? 0 : 1);
    size_t start = text.rfind('\n', end - 1);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - start - 1);
}

// The glyph comparison must not depend on the file format, so the two forms of one font give
// status 0 and no U+ line. The picture is still written, though it has no glyph to show.
TEST(SheetDiff, EachSampleAsBdfAndAsPcfHasTheSameGlyphs) {
    std::string dir = scratch_dir("sheet_diff_same");
    for (const char *font : {"probe6x9", "probe-unicode"}) {
        std::string bdf = samples + font + ".bdf";
        std::string pcf = samples + font + ".pcf";
        ProgramRun run = run_program(fontsheet_path, dir, {"--diff", bdf, pcf, "-o", "same.png"});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(lines_starting(run.out, "U+"), "");
        // Only the part up to the semicolon is compared; what follows it on the summary line is
        // left open.
        std::string counts = "0 glyphs differ: 0 added, 0 removed, 0 changed; ";
        EXPECT_EQ(last_line(run.out).substr(0, counts.size()), counts);
        DecodedImage image = decode_png(dir + "/same.png");
        EXPECT_GT(image.width, 0);
    }
}

// The sample with one pixel added to A, B's width made 7 and C removed.
std::string edited_sample() {
    std::string text = file_text(samples + "probe6x9.bdf");
    // Each glyph is found by its STARTCHAR line first, so that the later searches begin inside it.
    // The newline in the search keeps a longer name that begins with A from matching.
    size_t a = text.find("STARTCHAR A\n");
    size_t a_rows = text.find("BITMAP\n70\n", a);
    // Hex 70 is 01110000 and 78 is 01111000, so exactly one pixel is added, next to the three
    // there.
    text.replace(a_rows, 10, "BITMAP\n78\n");
    size_t b = text.find("STARTCHAR B\n");
    size_t b_width = text.find("DWIDTH 6 0", b);
    text.replace(b_width, 10, "DWIDTH 7 0");
    size_t c = text.find("STARTCHAR C\n");
    // The 8 is the length of "ENDCHAR\n", so the whole glyph goes, with its closing line.
    text.erase(c, text.find("ENDCHAR\n", c) + 8 - c);
    // The count in the header has to follow the removal, or the copy would announce one glyph more
    // than it holds.
    text.replace(text.find("CHARS 75"), 8, "CHARS 74");
    return text;
}

// Checks the pixels of one cell against what they should be, from the
// origin of the cell, over the whole glyph area.
void expect_cell(const DecodedImage &image, const SheetPlan &plan, int32_t ox, int32_t oy,
                 const std::function<int(int, int)> &expected, const std::string &what) {
    int s = plan.scale;
    int failures = 0;
    // Row 0 is the first row above the baseline, so rows below it are negative and above itself is
    // not reached.
    for (int y = -plan.cell.below; y < plan.cell.above; ++y) {
        for (int x = -plan.cell.left; x < plan.cell.right; ++x) {
            int want = expected(x, y);
            for (int d = 0; d < s * s; ++d) {
                // Image rows grow downwards while y grows upwards. At scale 3 font pixel (0, 0)
                // covers image rows oy - 3 to oy - 1, and d from 0 to 8 visits its nine pixels row
                // by row.
                uint8_t got = image.at(ox + x * s + d % s, oy - (y + 1) * s + d / s);
                // A negative want stands for no ink, where a guide line may cross the background.
                bool ok = want >= 0 ? got == want : got == COLOUR_BACKGROUND || got == COLOUR_GUIDE;
                // At most five wrong pixels are reported for a cell, so that one shifted glyph
                // does not flood the log.
                if (!ok && failures++ < 5)
                    ADD_FAILURE() << what << " pixel (" << x << ", " << y << "): colour "
                                  << int(got) << ", expected " << want;
            }
        }
    }
}

TEST(SheetDiff, AnEditedCopyShowsExactlyItsThreeChanges) {
    std::string dir = scratch_dir("sheet_diff_edit");
    write_file(dir + "/edited.bdf", edited_sample());
    std::string old_path = samples + "probe6x9.pcf";
    ProgramRun run = run_program(fontsheet_path, dir,
                                 {"--diff", old_path, "edited.bdf", "--scale", "3", "-o", "d.png"});
    // Status 1 means that differences were found; 0 is for none and 2 for trouble.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(lines_starting(run.out, "U+"), "U+0041: 1 pixel only in NEW\n"
                                             "U+0042: width 6 -> 7\n"
                                             "U+0043: removed\n");
    std::string counts = "3 glyphs differ: 0 added, 1 removed, 2 changed; ";
    EXPECT_EQ(last_line(run.out).substr(0, counts.size()), counts);
    expect_pngcheck(dir + "/d.png");
    DecodedImage image = decode_png(dir + "/d.png");
    EXPECT_EQ(image.bit_depth, 4);
    ASSERT_GE(image.palette.size(), 6u);
    // The overlay's colours: orange, blue and black.
    EXPECT_EQ(image.palette[COLOUR_OLD_ONLY], 0xe69f00u);
    EXPECT_EQ(image.palette[COLOUR_NEW_ONLY], 0x0072b2u);
    EXPECT_EQ(image.palette[COLOUR_INK], 0x000000u);

    FontPtr old_font = read_font_file(old_path);
    FontPtr new_font = read_font_file(dir + "/edited.bdf");
    int32_t count;
    bool failed;
    // The same comparison is made here directly, to learn the order of the entries. The array it
    // returns is released with mem_free at the end.
    GlyphDiff *diffs = diff_glyphs(old_font.get(), new_font.get(), 0, 0xffff, &count, &failed);
    ASSERT_EQ(count, 3);
    // The new font comes before the old one here, and so do their names, the reverse of the
    // command line.
    SheetSource source = {new_font.get(), old_font.get(), diffs,
                          count,          "edited.bdf",   old_path.c_str()};
    SheetOptions options;
    options.scale = 3;
    SheetPlan plan;
    // The plan must use the scale given to the program, or the origins taken from it would not fit
    // the decoded image. The width check after it confirms that the two agree.
    ASSERT_TRUE(sheet_plan(source, options, &plan));
    EXPECT_EQ(image.width, plan.width);
    // The expected ink comes from the probes' reports and not from the fonts loaded above.
    auto old_glyphs = report_glyphs(probe_report(old_path));
    auto new_glyphs = report_glyphs(probe_report(dir + "/edited.bdf"));
    // It has no rows, so ink() is false everywhere. It stands in for C, which the new font lacks.
    const ReportGlyph none = {0, 0, 0, 0, 0, 0, {}};
    for (int32_t entry = 0; entry < count; ++entry) {
        int32_t code = diffs[entry].code;
        const ReportGlyph &was = old_glyphs.count(code) ? old_glyphs[code] : none;
        const ReportGlyph &now = new_glyphs.count(code) ? new_glyphs[code] : none;
        int32_t page, x, y;
        std::string what = "U+" + std::to_string(code);
        // The third argument picks the picture within an entry: 0 is OLD, 1 is NEW and 2 the
        // overlay.
        ASSERT_TRUE(sheet_diff_origin(plan, entry, 0, &page, &x, &y));
        expect_cell(
            image, plan, x, y, [&](int px, int py) { return was.ink(px, py) ? COLOUR_INK : -1; },
            what + " OLD");
        ASSERT_TRUE(sheet_diff_origin(plan, entry, 1, &page, &x, &y));
        expect_cell(
            image, plan, x, y, [&](int px, int py) { return now.ink(px, py) ? COLOUR_INK : -1; },
            what + " NEW");
        ASSERT_TRUE(sheet_diff_origin(plan, entry, 2, &page, &x, &y));
        expect_cell(
            image, plan, x, y,
            [&](int px, int py) {
                bool a = was.ink(px, py), b = now.ink(px, py);
                return a && b ? COLOUR_INK : a ? COLOUR_OLD_ONLY : b ? COLOUR_NEW_ONLY : -1;
            },
            what + " overlay");
    }
    // Below the title (whose legend names the colours in them), orange and
    // blue stand only where one font has ink: the one pixel of A is the only
    // blue, C's ink the only orange, each font pixel 3 by 3.
    int blue = 0, orange = 0;
    // The first strip is the title, so the scan starts at its height times the image width.
    for (size_t i = size_t(plan.strips[0].height) * image.width; i < image.pixels.size(); ++i) {
        blue += image.pixels[i] == COLOUR_NEW_ONLY;
        orange += image.pixels[i] == COLOUR_OLD_ONLY;
    }
    int c_ink = 0;
    for (const std::string &row : old_glyphs[0x43].rows)
        for (char p : row)
            c_ink += p == '#';
    // One font pixel at scale 3 is 3 * 3 = 9 image pixels. B adds nothing to either count, since
    // only its width changed.
    EXPECT_EQ(blue, 9);
    EXPECT_EQ(orange, 9 * c_ink);
    sheet_plan_free(&plan);
    mem_free(diffs);
}

TEST(SheetDiff, TroubleExitsTwo) {
    std::string dir = scratch_dir("sheet_diff_trouble");
    // The file stops after its FONT line, so the reader must refuse it.
    write_file(dir + "/bad.bdf", "STARTFONT 2.1\nFONT x\n");
    std::string good = samples + "probe6x9.bdf";
    struct {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {{"--diff", good, "bad.bdf"}, "failed to get BDF font in bad.bdf\n"},
        {{"--diff", "missing.pcf", good}, "cannot open missing.pcf: No such file or directory\n"},
        {{"--diff", good, good, "-o", "no/such/folder.png"}, "No such file or directory"},
        {{"--diff", good}, "--diff needs two fonts"},
    };
    for (const auto &c : cases) {
        ProgramRun run = run_program(fontsheet_path, dir, c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

} // namespace
