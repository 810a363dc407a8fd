// Writes the synthetic fonts the benchmark times: N glyphs of 16x16 pixels whose
// codes spread evenly over all 256 rows, as BDF text and as PCF in the
// least- and most-significant-byte-first layouts (glyph pad 4).
//
// Usage: make_bench_fonts OUTDIR N...
// Writes OUTDIR/synth-N.bdf, OUTDIR/synth-N-lsb.pcf and OUTDIR/synth-N-msb.pcf.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pcf_writer.h"

namespace {

const int cell = 16;

// A deterministic pattern that differs from glyph to glyph, so no two
// bitmaps compress or print alike.
uint16_t glyph_row(int code, int y) {
    uint32_t x = static_cast<uint32_t>(code) * 2654435761u + static_cast<uint32_t>(y) * 40503u;
    x ^= x >> 13;
    return static_cast<uint16_t>(x * 0x5bd1e995u >> 16);
}

std::vector<int> codes_for(int count) {
    std::vector<int> codes;
    int step = 65536 / count;
    for (int i = 0; i < count; ++i)
        codes.push_back(i * step);
    return codes;
}

bool write_bdf(const std::string &path, const std::vector<int> &codes) {
    FILE *out = std::fopen(path.c_str(), "w");
    if (out == nullptr)
        return false;
    std::fprintf(out, "STARTFONT 2.1\nFONT -bench-synthetic-medium-r-normal--16-160-75-75-c-160-"
                      "iso10646-1\nSIZE 16 75 75\nFONTBOUNDINGBOX 16 16 0 -2\n"
                      "STARTPROPERTIES 3\nFONT_ASCENT 14\nFONT_DESCENT 2\nDEFAULT_CHAR 0\n"
                      "ENDPROPERTIES\nCHARS %zu\n",
                 codes.size());
    for (int code : codes) {
        std::fprintf(out,
                     "STARTCHAR u%04X\nENCODING %d\nSWIDTH 1000 0\nDWIDTH 16 0\n"
                     "BBX 16 16 0 -2\nBITMAP\n",
                     static_cast<unsigned>(code), code);
        for (int y = 0; y < cell; ++y)
            std::fprintf(out, "%04X\n", glyph_row(code, y));
        std::fputs("ENDCHAR\n", out);
    }
    std::fputs("ENDFONT\n", out);
    return std::fclose(out) == 0;
}

TestFont pcf_model(const std::vector<int> &codes) {
    TestFont font;
    font.properties = {
        string_property("FONT", "-bench-synthetic-medium-r-normal--16-160-75-75-c-160-iso10646-1"),
        int_property("FONT_ASCENT", 14), int_property("FONT_DESCENT", 2)};
    for (int code : codes) {
        TestGlyph glyph{};
        glyph.code = code;
        glyph.left_bearing = 0;
        glyph.right_bearing = cell;
        glyph.width = cell;
        glyph.ascent = 14;
        glyph.descent = 2;
        for (int y = 0; y < cell; ++y) {
            uint16_t bits = glyph_row(code, y);
            glyph.bitmap.push_back(static_cast<unsigned char>(bits >> 8));
            glyph.bitmap.push_back(static_cast<unsigned char>(bits & 0xFF));
        }
        font.glyphs.push_back(glyph);
    }
    return font;
}

bool write_bytes(const std::string &path, const Bytes &bytes) {
    FILE *out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    size_t written = std::fwrite(bytes.data(), 1, bytes.size(), out);
    return std::fclose(out) == 0 && written == bytes.size();
}

bool write_pcf(const std::string &path, const TestFont &font, bool msb_first) {
    PcfLayout layout;
    layout.msb_byte_first = msb_first;
    layout.msb_bit_first = msb_first;
    layout.glyph_pad = 4;
    layout.scan_unit = 1;
    return write_bytes(path, pcf_font_file(font, layout));
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_bench_fonts OUTDIR N...\n");
        return 2;
    }
    std::string dir = argv[1];
    for (int i = 2; i < argc; ++i) {
        int count = std::atoi(argv[i]);
        if (count < 1 || count > 65536 || 65536 % count != 0) {
            std::fprintf(stderr, "make_bench_fonts: N must divide 65536: %s\n", argv[i]);
            return 2;
        }
        std::vector<int> codes = codes_for(count);
        std::string stem = dir + "/synth-" + std::to_string(count);
        TestFont font = pcf_model(codes);
        if (!write_bdf(stem + ".bdf", codes) || !write_pcf(stem + "-lsb.pcf", font, false) ||
            !write_pcf(stem + "-msb.pcf", font, true)) {
            std::fprintf(stderr, "make_bench_fonts: cannot write %s\n", stem.c_str());
            return 1;
        }
    }
    return 0;
}
