// The band's drawing on packed pixels against a plain picture of one byte a
// pixel drawn by the rules themselves: fills, fills behind, and glyphs at
// every scale, cut by their clip and by the band's rows and sides, at each
// bit depth, in random sequences from a fixed seed. Every pixel must agree,
// the bits past a row's last pixel must stay clear, and no drawing may reach
// into the band's other rows.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "fontsheet/band.h"

namespace {

// The same band as one byte a pixel, drawn pixel by pixel.
struct Picture {
    int32_t width, top, rows;
    std::vector<uint8_t> pixels;

    bool inside(int64_t x, int64_t y) const {
        return x >= 0 && x < width && y >= top && y < top + rows;
    }
    uint8_t &at(int64_t x, int64_t y) {
        return pixels[static_cast<size_t>((y - top) * width + x)];
    }
    void fill(Box box, uint8_t colour, bool behind) {
        for (int64_t y = box.y; y < box.bottom; ++y)
            for (int64_t x = box.x; x < box.right; ++x)
                if (inside(x, y) && (!behind || at(x, y) == COLOUR_BACKGROUND))
                    at(x, y) = colour;
    }
    bool glyph(const Glyph &glyph, int32_t origin_x, int32_t baseline_y, int scale, Box clip,
               InkMode mode, uint8_t colour) {
        const CharMetrics &m = glyph.metrics;
        int32_t width = m.right_bearing - m.left_bearing;
        int32_t height = m.ascent + m.descent;
        if (width <= 0 || height <= 0)
            return false;
        int64_t left = origin_x + int64_t(m.left_bearing) * scale;
        int64_t top_row = baseline_y - int64_t(m.ascent) * scale;
        int32_t stride = (width + 7) / 8;
        for (int32_t j = 0; j < height; ++j)
            for (int32_t i = 0; i < width; ++i) {
                if ((glyph.bitmap[j * stride + i / 8] & (0x80 >> (i % 8))) == 0)
                    continue;
                for (int64_t y = top_row + j * scale; y < top_row + (j + 1) * scale; ++y)
                    for (int64_t x = left + i * scale; x < left + (i + 1) * scale; ++x) {
                        if (!inside(x, y) || x < clip.x || x >= clip.right || y < clip.y ||
                            y >= clip.bottom)
                            continue;
                        uint8_t &p = at(x, y);
                        if (mode == INK_PLAIN)
                            p = colour;
                        else
                            p = p == COLOUR_OLD_ONLY ? COLOUR_INK : COLOUR_NEW_ONLY;
                    }
            }
        return left < clip.x || top_row < clip.y || left + int64_t(width) * scale > clip.right ||
               top_row + int64_t(height) * scale > clip.bottom;
    }
};

struct Drawing {
    Band band;
    std::vector<uint8_t> storage;
    Picture picture;
};

// A band of rows whose pixels are drawn, after guard rows that are never
// drawn into and must keep the marks they were given, as must the spare bytes
// at its end; nothing follows them, so the sanitizers see a reach past them.
const int32_t guard_rows = 2;

Drawing make_drawing(int32_t width, int depth, int32_t top, int32_t rows) {
    Drawing d;
    int32_t stride = band_stride(width, depth);
    d.storage.assign(guard_rows * stride + band_bytes(rows, stride), 0xa5);
    d.band = {d.storage.data() + guard_rows * stride, width, stride, depth, top, rows};
    band_clear(&d.band);
    d.picture = {width, top, rows, std::vector<uint8_t>(static_cast<size_t>(width * rows), 0)};
    return d;
}

void expect_same(const Drawing &d, const std::string &what) {
    const Band &band = d.band;
    for (int32_t y = 0; y < band.rows; ++y) {
        for (int32_t x = 0; x < band.width; ++x)
            ASSERT_EQ(band_pixel(band, x, y), d.picture.pixels[y * band.width + x])
                << what << ": pixel " << x << ", row " << y << " of a band from " << band.top
                << ", depth " << band.depth;
        int32_t used = band.width * band.depth; // bits of the row's pixels
        if (used % 8 != 0) {
            ASSERT_EQ(band.pixels[y * band.stride + used / 8] & (0xff >> (used % 8)), 0)
                << what << ": bits past the last pixel of row " << y;
        }
    }
    for (size_t k = 0; k < static_cast<size_t>(guard_rows * band.stride); ++k)
        ASSERT_EQ(d.storage[k], 0xa5) << what << ": the rows above the band were drawn into";
    for (size_t k = d.storage.size() - band_spare_bytes; k < d.storage.size(); ++k)
        ASSERT_EQ(d.storage[k], 0xa5) << what << ": the spare bytes were drawn into";
}

struct RandomGlyph {
    Glyph glyph;
    std::vector<unsigned char> bits;
};

RandomGlyph random_glyph(std::mt19937 &random) {
    RandomGlyph g;
    int left = static_cast<int>(random() % 9) - 4;
    int width = 1 + static_cast<int>(random() % 40);
    int ascent = static_cast<int>(random() % 9) - 2;
    int height = 1 + static_cast<int>(random() % 9);
    g.glyph.metrics = {int16_t(left),   int16_t(left + width),    int16_t(random() % 20),
                       int16_t(ascent), int16_t(height - ascent), 0};
    int stride = (width + 7) / 8;
    g.bits.resize(static_cast<size_t>(stride * height));
    // Bits past the width are set too: they must never be drawn.
    for (unsigned char &byte : g.bits)
        byte = static_cast<unsigned char>(random() % 3 == 0 ? 0xff : random());
    g.glyph.bitmap = g.bits.data();
    return g;
}

Box random_box(std::mt19937 &random, int32_t width, int32_t top, int32_t rows) {
    int32_t x = static_cast<int32_t>(random() % (width + 20)) - 10;
    int32_t y = top + static_cast<int32_t>(random() % (rows + 20)) - 10;
    return {x, y, x + static_cast<int32_t>(random() % (width + 10)),
            y + static_cast<int32_t>(random() % (rows + 10))};
}

TEST(Band, PackedDrawingMatchesThePixelByPixelPicture) {
    std::mt19937 random(20);
    for (int depth : {1, 2, 4, 8}) {
        for (int trial = 0; trial < 150; ++trial) {
            int32_t width = 1 + static_cast<int32_t>(random() % 90);
            int32_t rows = 1 + static_cast<int32_t>(random() % 40);
            int32_t top = static_cast<int32_t>(random() % 30);
            Drawing d = make_drawing(width, depth, top, rows);
            int colours = depth >= 4 ? SHEET_COLOURS : 1 << depth;
            std::string what = "trial " + std::to_string(trial);
            for (int step = 0; step < 12; ++step) {
                uint8_t colour = static_cast<uint8_t>(random() % colours);
                Box box = random_box(random, width, top, rows);
                switch (random() % 4) {
                case 0:
                    band_fill(&d.band, box, colour);
                    d.picture.fill(box, colour, false);
                    break;
                case 1:
                    band_fill_behind(&d.band, box, colour);
                    d.picture.fill(box, colour, true);
                    break;
                default: {
                    RandomGlyph g = random_glyph(random);
                    int scale = 1 + static_cast<int>(random() % 6);
                    int32_t x = static_cast<int32_t>(random() % (width + 40)) - 20;
                    int32_t y = top + static_cast<int32_t>(random() % (rows + 20)) - 5;
                    InkMode mode = depth >= 4 && random() % 3 == 0 ? INK_OVER_OLD : INK_PLAIN;
                    bool clipped = band_glyph(&d.band, g.glyph, x, y, scale, box, mode, colour);
                    bool expected = d.picture.glyph(g.glyph, x, y, scale, box, mode, colour);
                    ASSERT_EQ(clipped, expected) << what << ", step " << step;
                }
                }
                expect_same(d, what + ", step " + std::to_string(step));
                if (::testing::Test::HasFatalFailure())
                    return;
            }
        }
    }
}

// The fast ways a glyph row is laid, each at the edge where it gives way to
// the general one: whole bitmap bytes at scale 1 and 2, rows of 64 bits and
// just past them, a glyph cut at either side or starting mid-byte.
TEST(Band, GlyphRowsAtTheEdgesOfTheirFastPaths) {
    struct Case {
        const char *name;
        int depth, scale, left, width, x;
        Box clip;
    };
    const Case cases[] = {
        {"16 pixels at scale 1, byte-aligned", 2, 1, 0, 16, 8, {0, 0, 200, 40}},
        {"16 pixels at scale 1, mid-byte", 2, 1, 0, 16, 9, {0, 0, 200, 40}},
        {"16 pixels at scale 2, 64 bits from a byte's start", 2, 2, 0, 16, 12, {0, 0, 200, 40}},
        {"16 pixels at scale 2, past one word", 2, 2, 0, 16, 13, {0, 0, 200, 40}},
        {"32 pixels at scale 1, one word", 2, 1, 0, 32, 4, {0, 0, 200, 40}},
        {"33 pixels at scale 1, past it", 2, 1, 0, 33, 4, {0, 0, 200, 40}},
        {"9 pixels, a bit in the second byte", 2, 1, -1, 9, 7, {0, 0, 200, 40}},
        {"cut on the left", 2, 2, 0, 16, 10, {15, 0, 200, 40}},
        {"cut on the right", 2, 1, 0, 16, 10, {0, 0, 21, 40}},
        {"cut at the band's right side", 2, 2, 0, 16, 180, {0, 0, 400, 40}},
        {"4 bits a pixel, scale 1", 4, 1, 2, 16, 5, {0, 0, 200, 40}},
        {"4 bits a pixel, scale 3", 4, 3, 0, 11, 3, {0, 0, 200, 40}},
        {"1 bit a pixel, scale 4", 1, 4, 0, 8, 3, {0, 0, 200, 40}},
        {"8 bits a pixel, scale 1", 8, 1, 0, 12, 3, {0, 0, 200, 40}},
    };
    std::mt19937 random(2);
    for (const Case &c : cases) {
        Drawing d = make_drawing(190, c.depth, 0, 30);
        Glyph glyph;
        glyph.metrics = {int16_t(c.left), int16_t(c.left + c.width), 0, 5, 3, 0};
        int stride = (c.width + 7) / 8;
        std::vector<unsigned char> bits(static_cast<size_t>(stride * 8));
        for (unsigned char &byte : bits)
            byte = static_cast<unsigned char>(random());
        glyph.bitmap = bits.data();
        // Laid over another colour, which must stay where there is no ink.
        uint8_t under = c.depth == 1 ? 1 : COLOUR_GUIDE;
        uint8_t ink = c.depth == 1 ? 0 : COLOUR_INK;
        band_fill(&d.band, {0, 0, 190, 30}, under);
        d.picture.fill({0, 0, 190, 30}, under, false);
        EXPECT_EQ(band_glyph(&d.band, glyph, c.x, 10, c.scale, c.clip, INK_PLAIN, ink),
                  d.picture.glyph(glyph, c.x, 10, c.scale, c.clip, INK_PLAIN, ink))
            << c.name;
        expect_same(d, c.name);
    }
}

} // namespace
