// Crafted fonts through fontsheet: however large their glyphs or cells, and
// whatever bounds they declare, the images stay within the bounds of
// fontmodel/resource_limits.h (no side beyond 16,384 pixels, all pages
// together within sheet_pixel_limit pixels) and the program within 64 MiB
// plus 16 times the file as stored. A font whose glyphs would take more
// memory than its file allows is refused as the probes refuse it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fontmodel/resource_limits.h"
#include "gzip_fixture.h"
#include "pcf_writer.h"
#include "program_run.h"
#include "sheet_test_support.h"

namespace {

struct MeasuredRun {
    int status;
    uint64_t peak_bytes;
    std::string err;
};

// Runs fontsheet in dir with args, standard output and error to files, and
// takes the child's peak resident memory from wait4.
MeasuredRun run_measured(const std::string &dir, const std::vector<std::string> &args) {
    std::string err_path = dir + "/stderr";
    pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        int out = open("stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open("stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char *> argv = {const_cast<char *>(fontsheet_path)};
        for (const std::string &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        execv(fontsheet_path, argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage = {};
    wait4(child, &status, 0, &usage);
    MeasuredRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peak_bytes = static_cast<uint64_t>(usage.ru_maxrss) * 1024;
    run.err = file_text(err_path);
    return run;
}

std::string as_text(const Bytes &bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A PCF font whose every code from 0 to last names the one glyph it holds.
std::string all_codes_pcf(const TestGlyph &glyph, int last) {
    TestFont font;
    font.properties = {string_property("FONT", "crafted")};
    font.glyphs = {glyph};
    PcfBreaks breaks;
    font.glyphs[0].code = 0;
    font.first_col = 0;
    font.last_col = 255;
    font.first_row = 0;
    font.last_row = static_cast<uint16_t>(last >> 8);
    for (int code = 1; code <= last; ++code)
        breaks.index_entries[static_cast<size_t>(code)] = 0;
    return as_text(pcf_font_file(font, PcfLayout{}, breaks));
}

// A glyph of width by height pixels, its first and last rows inked.
TestGlyph big_glyph(int code, int width, int height) {
    TestGlyph glyph;
    glyph.code = code;
    glyph.left_bearing = 0;
    glyph.right_bearing = static_cast<int16_t>(width);
    glyph.width = static_cast<int16_t>(width);
    glyph.ascent = static_cast<int16_t>(height);
    glyph.descent = 0;
    glyph.attributes = 0;
    size_t stride = (static_cast<size_t>(width) + 7) / 8;
    glyph.bitmap.assign(stride * height, 0);
    std::fill(glyph.bitmap.begin(), glyph.bitmap.begin() + stride, 0xff);
    std::fill(glyph.bitmap.end() - stride, glyph.bitmap.end(), 0xff);
    return glyph;
}

TestGlyph metrics_only(int16_t left, int16_t right, int16_t width, int16_t ascent,
                       int16_t descent) {
    TestGlyph glyph = {0, left, right, width, ascent, descent, 0, {}};
    size_t bytes = static_cast<size_t>((right - left + 7) / 8) *
                   static_cast<size_t>(ascent + descent > 0 ? ascent + descent : 0);
    glyph.bitmap.assign(bytes, 0);
    return glyph;
}

// A BDF font whose FONTBOUNDINGBOX and bounds properties claim 1 by 1 pixel,
// with glyphs of 20 by 30 far from the origin.
std::string lying_bdf() {
    std::string text = "STARTFONT 2.1\nFONT liar\nSIZE 10 75 75\nFONTBOUNDINGBOX 1 1 0 0\n"
                       "STARTPROPERTIES 2\nFONT_ASCENT 1\nFONT_DESCENT 0\nENDPROPERTIES\nCHARS 2\n";
    for (int code : {65, 66}) {
        text += "STARTCHAR g\nENCODING " + std::to_string(code) +
                "\nSWIDTH 500 0\nDWIDTH 3 0\nBBX 20 30 -10 -12\nBITMAP\n";
        for (int row = 0; row < 30; ++row)
            text += row % 7 == code % 7 ? "FFFFF0\n" : "800010\n";
        text += "ENDCHAR\n";
    }
    return text + "ENDFONT\n";
}

struct BoundsCase {
    const char *name;
    std::string file; // the font as stored
    std::vector<std::string> options;
    int status;       // 0 drawn, 1 refused
    const char *note; // what standard error must say, or "" for nothing
};

void PrintTo(const BoundsCase &c, std::ostream *os) {
    *os << c.name;
}

std::vector<BoundsCase> bounds_cases() {
    // No bitmap rows (ascent + descent is 0), but cells of 257 by 257.
    std::string many = all_codes_pcf(metrics_only(0, 0, 256, 256, -256), 0xffff);
    return {
        // 12 MB of bitmap that gzip packs into a few kilobytes.
        {"glyph_32000x3000",
         gzip_member(
             as_text(pcf_font_file(TestFont{{}, {big_glyph(65, 32000, 3000)}, {}, {}, {}, {}}))),
         {},
         0,
         ""},
        // Cells of 257 by 256 over every code, from metrics alone.
        {"65536_cells_256", many, {"--scale", "16"}, 0, "cells cut to 32 pixels"},
        {"65536_cells_256_columns1", many, {"--columns", "1"}, 0, "cells cut to 8 pixels"},
        // The same glyphs with their bitmaps: 512 MiB that the file cannot pay for.
        {"65536_glyphs_256x256",
         all_codes_pcf(big_glyph(0, 256, 256), 0xffff),
         {},
         1,
         "bad size in Bitmaps"},
        // Every metric at its extreme, both ways.
        {"extreme_metrics",
         all_codes_pcf(metrics_only(-32768, -32768, 32767, 32767, -32767), 0x00ff),
         {"--scale", "16"},
         0,
         "drawn at scale 3"},
        {"lying_bounds", lying_bdf(), {}, 0, ""},
        {"long_text", lying_bdf(), {"--text", std::string(100000, 'A'), "--scale", "16"}, 0, ""},
    };
}

class SheetBounds : public testing::TestWithParam<BoundsCase> {};

TEST_P(SheetBounds, ImagesAndMemoryStayWithinTheirBounds) {
    const BoundsCase &c = GetParam();
    std::string dir = scratch_dir("sheet_bounds");
    run_shell(dir, "rm -f ./*");
    write_file(dir + "/font", c.file);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"font", "-o", "sheet.png"});
    MeasuredRun run = run_measured(dir, args);
    ASSERT_EQ(run.status, c.status) << run.err;
    if (*c.note == '\0')
        EXPECT_EQ(run.err, "");
    else
        EXPECT_NE(run.err.find(c.note), std::string::npos) << run.err;
#if SHEET_PEAK_CHECKED
    EXPECT_LE(run.peak_bytes, (uint64_t(64) << 20) + 16 * c.file.size());
#endif
    if (c.status != 0) {
        EXPECT_NE(run.err.find("failed to get PCF font in font"), std::string::npos) << run.err;
        EXPECT_EQ(run_shell(dir, "ls *.png").status, 2) << "a refused font wrote an image";
        return;
    }
    std::string names = file_text(dir + "/stdout");
    uint64_t pixels = 0;
    size_t at = 0;
    int pages = 0;
    while (at < names.size()) {
        size_t end = names.find('\n', at);
        DecodedImage image = decode_png(dir + "/" + names.substr(at, end - at));
        EXPECT_LE(image.width, sheet_side_limit);
        EXPECT_LE(image.height, sheet_side_limit);
        pixels += uint64_t(image.width) * uint64_t(image.height);
        at = end + 1;
        ++pages;
    }
    EXPECT_GT(pages, 0);
    EXPECT_LE(pixels, sheet_pixel_limit);
}

INSTANTIATE_TEST_SUITE_P(Crafted, SheetBounds, testing::ValuesIn(bounds_cases()),
                         [](const testing::TestParamInfo<BoundsCase> &info) {
                             return std::string(info.param.name);
                         });

// A glyph larger than the cell limit is drawn clipped, with the mark in the
// top right corner of its cell; glyphs inside their bounds, however the font
// misstates them, are whole and carry none.
TEST(SheetBounds, AClippedGlyphIsMarkedAndAWholeOneIsNot) {
    std::string dir = scratch_dir("sheet_clip");
    std::string big = dir + "/big.pcf";
    std::string liar = dir + "/liar.bdf";
    write_file(big, as_text(pcf_font_file(TestFont{{}, {big_glyph(65, 600, 20)}, {}, {}, {}, {}})));
    write_file(liar, lying_bdf());
    for (const std::string &font : {big, liar}) {
        ASSERT_EQ(run_program(fontsheet_path, dir, {font, "-o", "clip.png"}).status, 0);
        DecodedImage image = decode_png(dir + "/clip.png");
        FontPtr model = read_font_file(font);
        SheetSource source = {model.get(), nullptr, nullptr, 0, font.c_str(), nullptr};
        SheetOptions options;
        SheetPlan plan;
        ASSERT_TRUE(sheet_plan(source, options, &plan));
        int32_t page, x, y;
        ASSERT_TRUE(sheet_cell_origin(plan, 65, &page, &x, &y));
        int32_t right = x + plan.cell.right * plan.scale - 1;
        int32_t top = y - plan.cell.above * plan.scale;
        // The mark: a triangle whose corner pixel is ink and whose edge
        // along the cell's top runs left from it.
        bool marked = image.at(right, top) == COLOUR_INK &&
                      image.at(right - 3, top) == COLOUR_INK &&
                      image.at(right, top + 3) == COLOUR_INK;
        if (font == big) {
            EXPECT_EQ(plan.cell.right, sheet_cell_limit);
            EXPECT_TRUE(marked);
        } else {
            // The liar's glyphs are whole: their cells come from the glyphs.
            EXPECT_EQ(plan.cell.left, 10);
            EXPECT_EQ(plan.cell.above, 18);
            EXPECT_EQ(plan.cell.below, 12);
            expect_cells_match(image, plan, 0, report_glyphs(probe_report(font)));
        }
        sheet_plan_free(&plan);
    }
}

} // namespace
