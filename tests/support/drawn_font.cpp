/*
 * Draws a fixed set of glyphs from hashed numbers and writes it as BDF text or as a PCF file. Both
 * forms start from the same glyph_set and section_properties, so a change to the drawing or to a
 * property reaches both. Nothing depends on time or on a random source, so each run gives the same
 * bytes.
 */
#include "drawn_font.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

const int glyph_count = 1320;
const int width = 16;
const int height = 32;
const int ascent = 26;
const int descent = 6;
const char font_name[] = "-drawn-terminal-medium-r-normal--32-320-72-72-c-160-iso10646-1";

using Rows = std::array<uint16_t, height>; // the leftmost pixel in the highest bit

// A reproducible number for part k of glyph i.
uint32_t pick(uint32_t i, uint32_t k) {
    // Unsigned arithmetic wraps at 32 bits, so the result is the same on every platform.
    uint32_t x = i * 2654435761u + k * 40503u + 12345u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    return x ^ (x >> 15);
}

// There are no bounds checks: draw_glyph keeps its parts within columns 2 to 14 and rows 2 to 25,
// which leaves the six descent rows blank.
struct Canvas {
    Rows rows{};
    void bar(int y, int x0, int x1) { // two rows thick
        for (int yy = y; yy <= y + 1; ++yy) {
            for (int x = x0; x <= x1; ++x)
                rows[yy] |= static_cast<uint16_t>(0x8000u >> x);
        }
    }
    void stem(int x, int y0, int y1) { // two pixels wide
        for (int y = y0; y <= y1; ++y)
            rows[y] |= static_cast<uint16_t>(0xC000u >> x);
    }
};

// Glyph i: a cap height, a middle and two stem positions, and a choice of
// parts, each taken or not by one bit of a number picked for the glyph.
Rows draw_glyph(uint32_t i) {
    Canvas c;
    int top = 6 + static_cast<int>(pick(i, 1) % 4) * 2;
    int bottom = 25;
    // With top 6 the middle is 15, moved by -1, 0 or 1 to a row from 14 to 16.
    int mid = (top + bottom) / 2 + static_cast<int>(pick(i, 2) % 3) - 1;
    int left = 2 + static_cast<int>(pick(i, 3) % 2);
    int right = 12 + static_cast<int>(pick(i, 4) % 2);
    uint32_t parts = pick(i, 5);
    // True only when all the given bits are set, so a part that asks for three bits turns up far
    // less often than one that asks for a single bit.
    auto has = [&](uint32_t bits) { return (parts & bits) == bits; };
    if (has(1))
        c.stem(left, top, bottom);
    if (has(2))
        c.stem(right, top, bottom);
    if (has(4))
        c.stem(7, top, bottom);
    if (has(8))
        c.bar(top, left, right + 1);
    if (has(16))
        c.bar(mid, left, right + 1);
    if (has(32))
        c.bar(bottom - 1, left, right + 1);
    if (has(64))
        c.stem(left, top, mid);
    if (has(128))
        c.stem(right, mid, bottom);
    // With top 10 the bar fills rows 7 and 8 and row 9 stays clear; tops 6 and 8 put it on rows 2
    // and 3.
    if (has(256)) // a dot or an accent above
        c.bar(top >= 9 ? top - 3 : 2, 6, 9);
    if (has(1024 | 4096 | 16384)) { // a diagonal, as in K, V or 7
        // The stem is one row high and moves from left at top to right at bottom. top is at most
        // 12, so the divisor is not zero.
        for (int y = top; y <= bottom; ++y)
            c.stem(left + (y - top) * (right - left) / (bottom - top), y, y);
    }
    if (has(2048 | 8192)) { // a bowl whose rows narrow towards its top and bottom
        for (int y = mid; y <= bottom; ++y) {
            // d is the distance to the nearer end, so only the first two and the last two rows get
            // pixels.
            int d = std::min(y - mid, bottom - y);
            if (d < 2)
                c.rows[y] |=
                    static_cast<uint16_t>((0xFFFFu >> (left + 2 - d)) & ~(0xFFFFu >> (right - d)));
        }
    }
    // This comes last because it clears pixels: a part drawn later could fill the corners again.
    if (has(512)) // rounded corners on the top bar
        c.rows[top] &= static_cast<uint16_t>(~((0x8000u >> left) | (0x8000u >> (right + 1))));
    return c.rows;
}

std::vector<Rows> glyph_set() {
    std::vector<Rows> glyphs;
    for (uint32_t i = 0; i < glyph_count; ++i)
        glyphs.push_back(draw_glyph(i));
    return glyphs;
}

std::vector<TestProperty> section_properties() {
    return {int_property("FONT_ASCENT", ascent), int_property("FONT_DESCENT", descent),
            int_property("DEFAULT_CHAR", 0),     int_property("POINT_SIZE", 320),
            int_property("RESOLUTION", 72),      int_property("X_HEIGHT", 14),
            int_property("QUAD_WIDTH", width),   int_property("WEIGHT", 10)};
}

} // namespace

std::string drawn_bmp_font_bdf() {
    std::vector<Rows> glyphs = glyph_set();
    std::vector<TestProperty> properties = section_properties();
    std::string text = "STARTFONT 2.1\nFONT " + std::string(font_name) +
                       "\nSIZE 32 72 72\nFONTBOUNDINGBOX 16 32 0 -6\nSTARTPROPERTIES " +
                       std::to_string(properties.size()) + "\n";
    for (const TestProperty &p : properties)
        text += p.name + " " + std::to_string(p.int_value) + "\n";
    text += "ENDPROPERTIES\nCHARS 65536\n";
    // A glyph section takes at most 248 bytes, 160 of them bitmap, so the text does not have to
    // move while it grows.
    text.reserve(text.size() + 65536 * 260);
    char line[128];
    for (int code = 0; code < 65536; ++code) {
        std::snprintf(line, sizeof line,
                      "STARTCHAR uni%04X\nENCODING %d\nSWIDTH 500 0\nDWIDTH 16 0\n"
                      "BBX 16 32 0 -6\nBITMAP\n",
                      static_cast<unsigned>(code), code);
        text += line;
        for (uint16_t row : glyphs[static_cast<size_t>(code % glyph_count)]) {
            // Four bits make one digit, the highest first: 0x3FF8 becomes 3FF8, with the leftmost
            // pixel in the first digit.
            for (int shift = 12; shift >= 0; shift -= 4)
                text += "0123456789ABCDEF"[(row >> shift) & 0xF];
            text += '\n';
        }
        text += "ENDCHAR\n";
    }
    return text + "ENDFONT\n";
}

Bytes drawn_bmp_font_pcf() {
    TestFont font;
    font.properties = section_properties();
    font.properties.push_back(string_property("FONT", font_name));
    std::vector<Rows> glyphs = glyph_set();
    for (int i = 0; i < glyph_count; ++i) {
        TestGlyph glyph{};
        glyph.code = i;
        glyph.right_bearing = width;
        glyph.width = width;
        glyph.ascent = ascent;
        glyph.descent = descent;
        for (uint16_t row : glyphs[static_cast<size_t>(i)]) {
            glyph.bitmap.push_back(static_cast<unsigned char>(row >> 8));
            glyph.bitmap.push_back(static_cast<unsigned char>(row & 0xFF));
        }
        font.glyphs.push_back(glyph);
    }
    // The full range gives 256 x 256 index entries, so an entry's position equals its code. Taken
    // from the glyphs alone, the rows would end at 5 (1319 >> 8) and the later codes would have no
    // entry.
    font.first_col = 0;
    font.last_col = 255;
    font.first_row = 0;
    font.last_row = 255;
    // The glyphs claim codes 0 to 1319 themselves; the other codes are entered here, as 1320 for
    // glyph 0 and 1321 for glyph 1.
    PcfBreaks shared;
    for (int code = glyph_count; code < 65536; ++code)
        shared.index_entries[static_cast<size_t>(code)] = static_cast<uint16_t>(code % glyph_count);
    return pcf_file(pcf_tables(font, PcfLayout{}, shared));
}
