// Sheets read back through libpng: every cell holds exactly the ink of its
// glyph as the probe's report prints it, at its origin on the baseline, for
// the samples in all four forms, for each scale, range and column count, and
// over pages.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "gzip_fixture.h"
#include "program_run.h"
#include "sheet_test_support.h"

namespace {

const std::string samples = std::string(SOURCE_DIR) + "/samples/";

// The sample in its four forms, made in dir: plain and gzip, BDF and PCF.
std::vector<std::string> four_forms(const std::string &dir, const std::string &font) {
    std::vector<std::string> paths;
    for (const char *format : {".bdf", ".pcf"}) {
        std::string plain = dir + "/" + font + format;
        std::string bytes = file_text(samples + font + format);
        write_file(plain, bytes);
        write_file(plain + ".gz", gzip_member(bytes));
        paths.push_back(plain);
        paths.push_back(plain + ".gz");
    }
    return paths;
}

struct SheetCase {
    const char *name;
    std::vector<std::string> args;
    SheetOptions options;
};

SheetOptions with(int scale, int columns, int32_t first = 0, int32_t last = 0xffff,
                  bool guides = true) {
    SheetOptions options;
    options.scale = scale;
    options.columns = columns;
    options.first = first;
    options.last = last;
    options.guides = guides;
    return options;
}

void PrintTo(const SheetCase &c, std::ostream *os) {
    *os << c.name;
}

class SheetCells : public testing::TestWithParam<SheetCase> {};

// The grid: the image below its first strip and left of the grid's right
// margin. The title names the file, and a longer name may widen the image.
std::vector<uint8_t> the_grid(const DecodedImage &image, const SheetPlan &plan) {
    int32_t right = plan.grid_x + plan.columns * (plan.cell_width + 1) + 1 + plan.margin;
    std::vector<uint8_t> grid;
    for (int32_t y = plan.strips[0].height; y < image.height; ++y)
        for (int32_t x = 0; x < right; ++x)
            grid.push_back(image.at(x, y));
    return grid;
}

TEST_P(SheetCells, EachCellHoldsItsGlyphInAllFourForms) {
    const SheetCase &c = GetParam();
    std::string dir = scratch_dir("sheet_cells");
    for (const char *font : {"probe6x9", "probe-unicode"}) {
        std::vector<uint8_t> first_grid;
        for (const std::string &path : four_forms(dir, font)) {
            SCOPED_TRACE(path);
            std::vector<std::string> args = c.args;
            args.insert(args.end(), {path, "-o", dir + "/out.png"});
            ProgramRun run = run_program(fontsheet_path, dir, args);
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out, dir + "/out.png\n");
            EXPECT_EQ(run.err, "");
            expect_pngcheck(dir + "/out.png");
            DecodedImage image = decode_png(dir + "/out.png");
            EXPECT_EQ(image.bit_depth, 2); // four colours
            FontPtr model = read_font_file(path);
            SheetSource source = {model.get(), nullptr, nullptr, 0, path.c_str(), nullptr};
            SheetPlan plan;
            ASSERT_TRUE(sheet_plan(source, c.options, &plan));
            EXPECT_EQ(image.width, plan.width);
            EXPECT_EQ(image.height, sheet_page_height(plan, 0));
            expect_cells_match(image, plan, 0, report_glyphs(probe_report(path)), c.options.first,
                               c.options.last);
            bool any_guide = false;
            for (uint8_t pixel : image.pixels)
                any_guide |= pixel == COLOUR_GUIDE;
            EXPECT_EQ(any_guide, c.options.guides && plan.glyphs_shown > 0);
            std::vector<uint8_t> grid = the_grid(image, plan);
            if (first_grid.empty())
                first_grid = grid;
            else
                EXPECT_TRUE(grid == first_grid) << "the grid differs from the first form's";
            sheet_plan_free(&plan);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Options, SheetCells,
    testing::Values(SheetCase{"default", {}, with(2, 16)},
                    SheetCase{"scale1", {"--scale", "1"}, with(1, 16)},
                    SheetCase{"scale5", {"--scale=5"}, with(5, 16)},
                    SheetCase{"columns7", {"--columns", "7"}, with(2, 7)},
                    SheetCase{"range", {"--range", "U+0041-0x5a"}, with(2, 16, 0x41, 0x5a)},
                    SheetCase{"decimal_range", {"--range=48-57", "--scale=3"}, with(3, 16, 48, 57)},
                    SheetCase{"no_guides", {"--no-guides"}, with(2, 16, 0, 0xffff, false)}),
    [](const testing::TestParamInfo<SheetCase> &info) { return std::string(info.param.name); });

// A BDF font of count glyphs of 8 by 16 pixels at codes 0 to count - 1, each
// drawn from its code so that no two look alike.
std::string tall_font(int count) {
    std::string text = "STARTFONT 2.1\nFONT tall\nSIZE 16 75 75\nFONTBOUNDINGBOX 8 16 0 -4\n"
                       "STARTPROPERTIES 2\nFONT_ASCENT 12\nFONT_DESCENT 4\nENDPROPERTIES\n"
                       "CHARS " +
                       std::to_string(count) + "\n";
    for (int code = 0; code < count; ++code) {
        text += "STARTCHAR g" + std::to_string(code) + "\nENCODING " + std::to_string(code) +
                "\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 16 0 -4\nBITMAP\n";
        for (int row = 0; row < 16; ++row) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", (code * 37 + row * 11) & 0xff);
            text += std::string(hex) + "\n";
        }
        text += "ENDCHAR\n";
    }
    return text + "ENDFONT\n";
}

TEST(SheetPages, ATallSheetIsCutIntoPagesOfWholeRows) {
    std::string dir = scratch_dir("sheet_pages");
    std::string font = dir + "/tall.bdf";
    write_file(font, tall_font(300));
    ProgramRun run = run_program(fontsheet_path, dir,
                                 {"--columns", "1", "--scale", "4", font, "-o", "many.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    // 300 rows of 65 pixels pass one side of 16,384 pixels.
    EXPECT_EQ(run.out, "many-01.png\nmany-02.png\n");
    FontPtr model = read_font_file(font);
    SheetSource source = {model.get(), nullptr, nullptr, 0, font.c_str(), nullptr};
    SheetOptions options = with(4, 1);
    SheetPlan plan;
    ASSERT_TRUE(sheet_plan(source, options, &plan));
    ASSERT_EQ(plan.page_count, 2);
    std::map<int32_t, ReportGlyph> glyphs = report_glyphs(probe_report(font));
    ASSERT_EQ(glyphs.size(), 300u);
    int32_t on_pages = 0;
    for (int32_t page = 0; page < 2; ++page) {
        std::string name = dir + "/many-0" + std::to_string(page + 1) + ".png";
        expect_pngcheck(name);
        DecodedImage image = decode_png(name);
        EXPECT_LE(image.height, 16384);
        EXPECT_EQ(image.height, sheet_page_height(plan, page));
        expect_cells_match(image, plan, page, glyphs);
        for (const auto &entry : glyphs) {
            int32_t glyph_page, x, y;
            ASSERT_TRUE(sheet_cell_origin(plan, entry.first, &glyph_page, &x, &y));
            // Every cell lies inside its page, frame line included.
            if (glyph_page == page) {
                ++on_pages;
                EXPECT_LT(y + plan.cell.below * plan.scale, image.height);
            }
        }
    }
    EXPECT_EQ(on_pages, 300);
    sheet_plan_free(&plan);
}

TEST(SheetGaps, RowsWithoutGlyphsAreLeftOutAndMarked) {
    // probe-unicode has glyphs in rows 0x004, 0x006, 0x03a, ...: the grid
    // holds only those, with a dashed gap between rows that do not follow.
    std::string path = samples + "probe-unicode.bdf";
    FontPtr model = read_font_file(path);
    SheetSource source = {model.get(), nullptr, nullptr, 0, path.c_str(), nullptr};
    SheetOptions options;
    SheetPlan plan;
    ASSERT_TRUE(sheet_plan(source, options, &plan));
    int rows = 0, gaps = 0;
    for (int32_t i = 0; i < plan.strip_count; ++i) {
        rows += plan.strips[i].kind == STRIP_ROW;
        gaps += plan.strips[i].kind == STRIP_GAP;
    }
    // Codes 41, 61, 3a9, 3b1-3b3, 416, 44f, 2190-2193, 2500-2592 fill these rows.
    std::set<int32_t> expected_rows;
    for (const auto &entry : report_glyphs(probe_report(path)))
        expected_rows.insert(entry.first / 16);
    EXPECT_EQ(rows, static_cast<int>(expected_rows.size()));
    int runs = 0;
    int32_t previous = -2;
    for (int32_t row : expected_rows) {
        runs += row != previous + 1;
        previous = row;
    }
    EXPECT_EQ(gaps, runs - 1);
    std::string dir = scratch_dir("sheet_gaps");
    ProgramRun run = run_program(fontsheet_path, dir, {path, "-o", "gaps.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    DecodedImage image = decode_png(dir + "/gaps.png");
    // A gap strip is a frame line, then dashes of frame colour in its middle.
    for (int32_t i = 0; i < plan.strip_count; ++i) {
        const Strip &strip = plan.strips[i];
        if (strip.kind != STRIP_GAP)
            continue;
        int32_t y = strip.y + strip.height / 2;
        EXPECT_EQ(image.at(plan.grid_x, y), COLOUR_FRAME);
        EXPECT_EQ(image.at(plan.grid_x + 4 * plan.label_scale, y), COLOUR_BACKGROUND);
    }
    sheet_plan_free(&plan);
}

TEST(SheetReadme, TheCommittedImageIsWhatTheProgramWrites) {
    // The README shows doc/probe6x9.png; the build writes it anew.
    EXPECT_TRUE(file_text(README_IMAGE_BUILT) ==
                file_text(std::string(SOURCE_DIR) + "/doc/probe6x9.png"))
        << "doc/probe6x9.png is not what fontsheet writes now; copy " << README_IMAGE_BUILT;
}

} // namespace
