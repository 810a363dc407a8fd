// What the fontsheet tests share: images read back through libpng, glyphs as
// a probe's report prints them, fonts read from files with the readers, and
// the program's path.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "font_ptr.h"
#include "fontsheet/band.h"
#include "fontsheet/sheet.h"

// A decoded image: one palette index a pixel, and the palette as 0xRRGGBB.
struct DecodedImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint32_t> palette;
    int bit_depth = 0;
    uint8_t at(int32_t x, int32_t y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x];
    }
};

// Reads a PNG file; fails the test when libpng cannot.
DecodedImage decode_png(const std::string &path);
// The same from the bytes of a PNG (standard output caught).
DecodedImage decode_png_bytes(const std::string &bytes);

// Fails the test unless pngcheck finds the image valid; nothing is checked
// where pngcheck is not installed.
void expect_pngcheck(const std::string &path);

// A glyph of a report: its code, metrics, and bitmap rows of '#' and '-'.
struct ReportGlyph {
    int32_t code;
    int left, right, ascent, descent, width;
    std::vector<std::string> rows;
    bool ink(int x, int y) const; // x right of the origin, y rows above the baseline (0 the first)
};

// The glyphs of a probe's report, by code.
std::map<int32_t, ReportGlyph> report_glyphs(const std::string &report);

// The report of a font file from the probe that reads its format.
std::string probe_report(const std::string &path);

// The font of a file (plain or gzip), read through the per-file step.
FontPtr read_font_file(const std::string &path);

// The program under test.
extern const char *const fontsheet_path;

// Checks that the cell of every glyph of the report holds exactly its ink:
// each pixel of the glyph area of its cell is ink where the report has '#',
// and background or guide everywhere else. page selects the page whose image
// is given.
void expect_cells_match(const DecodedImage &image, const SheetPlan &plan, int32_t page,
                        const std::map<int32_t, ReportGlyph> &glyphs, int32_t first = 0,
                        int32_t last = 0xffff);
