// A line of text: each glyph's ink at the pen position, the pen moved by the
// advance widths of the report; a code the font lacks set as its DEFAULT_CHAR
// glyph or, without one, as an empty box of the font's width.
#include <gtest/gtest.h>

#include <string>

#include "program_run.h"
#include "sheet_test_support.h"

namespace {

const std::string samples = std::string(SOURCE_DIR) + "/samples/";

struct Line {
    DecodedImage image;
    SheetPlan plan;
    FontPtr font;
    int32_t baseline;
};

// Draws text in the font with --text-only (or --text above the grid) and
// plans the same in the test.
void draw_line(const std::string &font, const std::string &text, bool only, int scale, Line *line) {
    std::string dir = scratch_dir("sheet_text");
    ProgramRun run = run_program(fontsheet_path, dir,
                                 {only ? "--text-only" : "--text", text, "--scale",
                                  std::to_string(scale), font, "-o", "line.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    expect_pngcheck(dir + "/line.png");
    line->image = decode_png(dir + "/line.png");
    line->font = read_font_file(font);
    SheetSource source = {line->font.get(), nullptr, nullptr, 0, font.c_str(), nullptr};
    SheetOptions options;
    options.scale = scale;
    options.text = text.c_str();
    options.text_only = only;
    ASSERT_TRUE(sheet_plan(source, options, &line->plan));
    int32_t strip = only ? 0 : 1;
    ASSERT_EQ(line->plan.strips[strip].kind, STRIP_TEXT);
    line->baseline =
        line->plan.strips[strip].y + line->plan.margin / 2 + line->plan.cell.above * scale;
    EXPECT_EQ(line->image.width, line->plan.width);
}

// The ink of the glyph at pen, against its report rows; returns the pen moved
// by the glyph's width.
int64_t expect_glyph_at(const Line &line, const ReportGlyph &glyph, int64_t pen) {
    int s = line.plan.scale;
    for (int y = -glyph.descent; y < glyph.ascent; ++y) {
        for (int x = glyph.left; x < glyph.right; ++x) {
            int64_t px = pen + int64_t(x) * s;
            int32_t py = line.baseline - (y + 1) * s;
            uint8_t colour = line.image.at(static_cast<int32_t>(px), py);
            EXPECT_EQ(colour == COLOUR_INK, glyph.ink(x, y))
                << "code " << glyph.code << " pixel (" << x << ", " << y << ")";
        }
    }
    return pen + int64_t(glyph.width) * s;
}

TEST(SheetText, GlyphsStandAtThePenMovedByTheirAdvanceWidths) {
    // Narrow glyphs (i, l, !, space) advance 4 pixels, the others 6; '?' is
    // the sample's DEFAULT_CHAR, drawn for U+00E9, which it lacks. (Its PCF
    // form keeps the default in a table the readers do not take, not as a
    // property.)
    std::string path = samples + "probe6x9.bdf";
    auto glyphs = report_glyphs(probe_report(path));
    for (bool only : {true, false}) {
        for (int scale : {1, 3}) {
            Line line;
            draw_line(path, "Hi, lily!\xc3\xa9x", only, scale, &line);
            int64_t pen = line.plan.text_origin;
            for (int32_t code : {'H', 'i', ',', ' ', 'l', 'i', 'l', 'y', '!', '?', 'x'})
                pen = expect_glyph_at(line, glyphs.at(code), pen);
            // Nothing is drawn past the last advance.
            for (int32_t x = static_cast<int32_t>(pen); x < line.image.width; ++x)
                for (int32_t y = line.baseline - 7 * scale; y < line.baseline + 2 * scale; ++y)
                    ASSERT_NE(line.image.at(x, y), COLOUR_INK) << x << ", " << y;
            sheet_plan_free(&line.plan);
        }
    }
}

TEST(SheetText, ACodeWithoutGlyphOrDefaultIsAnEmptyBoxOfTheFontsWidth) {
    std::string text = file_text(samples + "probe6x9.bdf");
    text.erase(text.find("DEFAULT_CHAR 63\n"), 16);
    size_t count = text.find("STARTPROPERTIES ") + 16;
    int properties = std::stoi(text.substr(count));
    text.replace(count, std::to_string(properties).size(), std::to_string(properties - 1));
    std::string dir = scratch_dir("sheet_text_box");
    write_file(dir + "/nodefault.bdf", text);
    Line line;
    draw_line(dir + "/nodefault.bdf",
              "A\xe2\x82\xac"
              "A",
              true, 2, &line);
    auto glyphs = report_glyphs(probe_report(dir + "/nodefault.bdf"));
    int64_t pen = expect_glyph_at(line, glyphs.at('A'), line.plan.text_origin);
    // The box: the widest advance (6) wide, over the cell's rows, an outline.
    int32_t box_left = static_cast<int32_t>(pen);
    int32_t top = line.baseline - line.plan.cell.above * 2;
    int32_t bottom = line.baseline + line.plan.cell.below * 2;
    EXPECT_EQ(line.image.at(box_left, top), COLOUR_INK);
    EXPECT_EQ(line.image.at(box_left + 11, bottom - 1), COLOUR_INK);
    EXPECT_EQ(line.image.at(box_left + 5, top), COLOUR_INK);
    EXPECT_EQ(line.image.at(box_left + 5, top + 3), COLOUR_BACKGROUND);
    expect_glyph_at(line, glyphs.at('A'), pen + 12);
    sheet_plan_free(&line.plan);
}

} // namespace
