/*
 * Reads images, probe reports and fonts back so that tests can compare what fontsheet drew with
 * what a font holds. Image bytes pass through libpng into one palette index a pixel, and a probe's
 * report is parsed into glyphs by code. The cell check joins the two: the plan gives each glyph's
 * origin, and the image's pixels there are held against the report's rows. Most problems are
 * recorded as gtest failures inside these helpers, so callers get no error value to test.
 */
#include "sheet_test_support.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <sstream>

#include <gtest/gtest.h>
#include <png.h>

#include "fontsheet/band.h"
#include "fontsheet/font_load.h"
#include "program_run.h"

// The header's extern declaration gives this constant external linkage; without it a const at
// namespace scope would be visible in this file alone.
const char *const fontsheet_path = FONTSHEET_PATH;

namespace {

// A reading position in bytes owned by the caller, which must outlive the decoding.
struct Source {
    const std::string *bytes;
    size_t at;
};

void read_bytes(png_structp png, png_bytep out, size_t length) {
    Source *source = static_cast<Source *>(png_get_io_ptr(png));
    // libpng asks for exact lengths, so too few bytes left is an error. png_error does not return:
    // it jumps to the setjmp in decode.
    if (source->at + length > source->bytes->size())
        png_error(png, "cut short");
    std::memcpy(out, source->bytes->data() + source->at, length);
    source->at += length;
}

// Decodes into image; false when libpng refuses the data.
bool decode(const std::string &bytes, DecodedImage *image) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Source source = {&bytes, 0};
    std::vector<png_bytep> rows;
    // Every libpng error lands here, and so do the png_error calls of this file. The row vector is
    // declared before this point, so the jump does not skip its destruction.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, read_bytes);
    png_read_info(png, info);
    image->width = static_cast<int32_t>(png_get_image_width(png, info));
    image->height = static_cast<int32_t>(png_get_image_height(png, info));
    image->bit_depth = png_get_bit_depth(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE)
        png_error(png, "not a palette image");
    png_colorp colours;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    // Red goes in the high byte: e6, 9f and 00 become 0xe69f00.
    for (int i = 0; i < count; ++i)
        image->palette.push_back(uint32_t(colours[i].red) << 16 | colours[i].green << 8 |
                                 colours[i].blue);
    png_set_packing(png); // one byte a pixel
    // This has to follow png_set_packing, so that the rows are delivered unpacked, width bytes
    // each, as the buffer below expects.
    png_read_update_info(png, info);
    image->pixels.assign(static_cast<size_t>(image->width) * image->height, 0);
    // The row pointers lead into pixels, which must not be resized until the image is read.
    for (int32_t y = 0; y < image->height; ++y)
        rows.push_back(image->pixels.data() + static_cast<size_t>(y) * image->width);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

DecodedImage decode_png_bytes(const std::string &bytes) {
    DecodedImage image;
    EXPECT_TRUE(decode(bytes, &image)) << "libpng cannot read the image";
    return image;
}

DecodedImage decode_png(const std::string &path) {
    DecodedImage image;
    EXPECT_TRUE(decode(file_text(path), &image)) << "libpng cannot read " << path;
    return image;
}

void expect_pngcheck(const std::string &path) {
    // Status 77 is this command's own sign that pngcheck is not installed, and it is passed over
    // below.
    ProgramRun check = run_shell(".", "command -v pngcheck >/dev/null || exit 77; pngcheck -q " +
                                          shell_quoted(path));
    if (check.status != 77) {
        EXPECT_EQ(check.status, 0) << "pngcheck: " << check.out << check.err;
    }
}

// The report lists rows from the top, so with ascent 7 the row at y = 0 is rows[6]. Points outside
// the bitmap count as no ink, so callers may ask about a whole cell.
bool ReportGlyph::ink(int x, int y) const {
    int column = x - left;
    int row = ascent - 1 - y;
    if (row < 0 || row >= static_cast<int>(rows.size()) || column < 0 ||
        column >= static_cast<int>(rows[row].size()))
        return false;
    return rows[row][column] == '#';
}

// A CHAR line opens a glyph, the line after it holds the metrics, and the following lines are
// bitmap rows until an empty line. Text outside a glyph is ignored.
std::map<int32_t, ReportGlyph> report_glyphs(const std::string &report) {
    std::map<int32_t, ReportGlyph> glyphs;
    std::istringstream lines(report);
    std::string line;
    ReportGlyph *current = nullptr;
    while (std::getline(lines, line)) {
        unsigned row, column;
        ReportGlyph glyph;
        if (std::sscanf(line.c_str(), "CHAR %x %x", &row, &column) == 2) {
            // The two hex numbers are the high and low byte of the code: 3 and b1 give 0x3b1.
            glyph.code = static_cast<int32_t>(row << 8 | column);
            std::getline(lines, line);
            std::sscanf(line.c_str(), "left %d, right %d, ascent %d, descent %d, width %d",
                        &glyph.left, &glyph.right, &glyph.ascent, &glyph.descent, &glyph.width);
            // The pointer stays good while more glyphs are added, since a map does not move its
            // elements.
            current = &(glyphs[glyph.code] = glyph);
        } else if (line.empty()) {
            current = nullptr;
        } else if (current != nullptr) {
            current->rows.push_back(line);
        }
    }
    return glyphs;
}

std::string probe_report(const std::string &path) {
    std::string head = file_text(path).substr(0, 4);
    // A PCF file begins with byte 1 and "fcp"; other plain files go to the text probe.
    bool pcf = head == std::string("\1fcp", 4);
    // Gzip data begins with 0x1f and hides the format inside, so the file name decides.
    if (head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0x1f)
        pcf = path.find(".pcf") != std::string::npos;
    ProgramRun run = run_program(pcf ? BINPROBE_PATH : TEXTPROBE_PATH, ".", {path});
    EXPECT_EQ(run.err, "") << path;
    return run.out;
}

FontPtr read_font_file(const std::string &path) {
    Font *font = nullptr;
    EXPECT_EQ(load_font(path.c_str(), &font), LOAD_OK) << path;
    return FontPtr(font);
}

void expect_cells_match(const DecodedImage &image, const SheetPlan &plan, int32_t page,
                        const std::map<int32_t, ReportGlyph> &glyphs, int32_t first, int32_t last) {
    int s = plan.scale;
    int failures = 0;
    for (const auto &[code, glyph] : glyphs) {
        int32_t glyph_page, ox, oy;
        bool shown = sheet_cell_origin(plan, code, &glyph_page, &ox, &oy);
        if (code < first || code > last) {
            // A code outside the range may share a grid row, but its cell is empty.
            if (shown && glyph_page == page) {
                // One pixel is enough of a sample here: the lower left one of font pixel (0, 0),
                // just above the baseline.
                EXPECT_NE(image.at(ox, oy - 1), COLOUR_INK) << "code " << code;
            }
            continue;
        }
        ASSERT_TRUE(shown) << "code " << code << " has no cell";
        // Glyphs on other pages still had to have a cell, but their pixels are in another image.
        if (glyph_page != page)
            continue;
        for (int y = -plan.cell.below; y < plan.cell.above; ++y) {
            for (int x = -plan.cell.left; x < plan.cell.right; ++x) {
                bool ink = glyph.ink(x, y);
                for (int dy = 0; dy < s; ++dy) {
                    for (int dx = 0; dx < s; ++dx) {
                        int32_t px = ox + x * s + dx;
                        // At scale 2, font pixel (1, 0) covers columns ox + 2 and ox + 3 and rows
                        // oy - 2 and oy - 1.
                        int32_t py = oy - (y + 1) * s + dy;
                        uint8_t colour = image.at(px, py);
                        bool ok = ink ? colour == COLOUR_INK
                                      : colour == COLOUR_BACKGROUND || colour == COLOUR_GUIDE;
                        if (!ok && failures++ < 10)
                            ADD_FAILURE()
                                << "code " << code << " pixel (" << x << ", " << y << ") at (" << px
                                << ", " << py << ") is colour " << int(colour)
                                << ", the report has " << (ink ? "ink" : "none");
                    }
                }
            }
        }
    }
}
