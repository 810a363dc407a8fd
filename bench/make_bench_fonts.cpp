// Writes the synthetic fonts the benchmark times: N glyphs of 16x16 pixels whose
// codes spread evenly over all 256 rows, as BDF text and as PCF in the
// least- and most-significant-byte-first layouts (glyph pad 4).
//
// Usage: make_bench_fonts OUTDIR N...
// Writes OUTDIR/synth-N.bdf, OUTDIR/synth-N-lsb.pcf and OUTDIR/synth-N-msb.pcf.
//
// The BDF file lists every property that the text reader would otherwise
// supply or derive, except FONT, and the PCF files list the same properties in
// the order the text reader ends with, so all three forms of one font give the
// same report.
//
// A PCF index entry of 0xFFFF means "no glyph", so an index can reach at most
// 65,535 distinct glyph numbers. With N = 65536 the PCF files therefore hold
// 65,535 glyphs and code 0xFFFF shares glyph 0; the BDF file draws that code
// with glyph 0's bitmap too, and all forms report 65,536 codes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pcf_writer.h"

namespace {

const int cell = 16;
const int ascent = 14;
const int descent = 2;
const int last_code = 0xFFFF;
const char font_name[] = "-bench-synthetic-medium-r-normal--16-160-75-75-c-160-iso10646-1";

// A deterministic pattern that differs from glyph to glyph, so no two bitmaps
// print alike.
uint16_t glyph_row(int code, int y) {
    uint32_t x = static_cast<uint32_t>(code) * 2654435761u + static_cast<uint32_t>(y) * 40503u;
    x ^= x >> 13;
    return static_cast<uint16_t>(x * 0x5bd1e995u >> 16);
}

// The glyph whose bitmap a code shows: its own, except the one code that a PCF
// index cannot give a glyph of its own.
int pattern_of(int code) {
    return code == last_code ? 0 : code;
}

std::vector<int> codes_for(int count) {
    std::vector<int> codes;
    int step = 65536 / count;
    for (int i = 0; i < count; ++i)
        codes.push_back(i * step);
    return codes;
}

// The BDF file leaves FONT out of its property section; the text reader then
// adds it last, from the FONT line, and the PCF files list it last as well.
std::vector<TestProperty> section_properties() {
    return {int_property("FONT_ASCENT", ascent), int_property("FONT_DESCENT", descent),
            int_property("DEFAULT_CHAR", 0),     int_property("POINT_SIZE", 160),
            int_property("RESOLUTION", 103),     int_property("X_HEIGHT", ascent),
            int_property("QUAD_WIDTH", cell),    int_property("WEIGHT", 0)};
}

bool write_bdf(const std::string &path, const std::vector<int> &codes) {
    FILE *out = std::fopen(path.c_str(), "w");
    if (out == nullptr)
        return false;
    std::vector<TestProperty> properties = section_properties();
    std::fprintf(out, "STARTFONT 2.1\nFONT %s\nSIZE 16 75 75\nFONTBOUNDINGBOX %d %d 0 %d\n",
                 font_name, cell, cell, -descent);
    std::fprintf(out, "STARTPROPERTIES %zu\n", properties.size());
    for (const TestProperty &p : properties) {
        std::fprintf(out, "%s %d\n", p.name.c_str(), p.int_value);
    }
    std::fprintf(out, "ENDPROPERTIES\nCHARS %zu\n", codes.size());
    for (int code : codes) {
        std::fprintf(out,
                     "STARTCHAR u%04X\nENCODING %d\nSWIDTH 1000 0\nDWIDTH %d 0\n"
                     "BBX %d %d 0 %d\nBITMAP\n",
                     static_cast<unsigned>(code), code, cell, cell, cell, -descent);
        for (int y = 0; y < cell; ++y)
            std::fprintf(out, "%04X\n", glyph_row(pattern_of(code), y));
        std::fputs("ENDCHAR\n", out);
    }
    std::fputs("ENDFONT\n", out);
    return std::fclose(out) == 0;
}

TestFont pcf_model(const std::vector<int> &codes) {
    TestFont font;
    font.properties = section_properties();
    font.properties.push_back(string_property("FONT", font_name));
    for (int code : codes) {
        if (pattern_of(code) != code)
            continue; // reaches its glyph through the index alone
        TestGlyph glyph{};
        glyph.code = code;
        glyph.left_bearing = 0;
        glyph.right_bearing = cell;
        glyph.width = cell;
        glyph.ascent = ascent;
        glyph.descent = descent;
        for (int y = 0; y < cell; ++y) {
            uint16_t bits = glyph_row(code, y);
            glyph.bitmap.push_back(static_cast<unsigned char>(bits >> 8));
            glyph.bitmap.push_back(static_cast<unsigned char>(bits & 0xFF));
        }
        font.glyphs.push_back(glyph);
    }
    return font;
}

// Appends values in the table's byte order.
struct TableBytes {
    bool msb_first;
    Bytes bytes;
    void u8(unsigned value) {
        bytes.push_back(static_cast<unsigned char>(value));
    }
    void put(uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            u8(value >> (8 * (msb_first ? size - 1 - i : i)) & 0xFFu);
    }
};

// The accelerators table (type 2): the programs never read it, but converters
// that the benchmark compares against refuse a font without it.
PcfTableBlob accelerators_table(const PcfLayout &layout) {
    TableBytes t{layout.msb_byte_first, {}};
    uint32_t format = pcf_layout_format(layout, 0);
    for (int i = 0; i < 4; ++i)
        t.u8(format >> (8 * i) & 0xFFu); // the format word is always LSB first
    // no overlap, constant metrics, terminal font, constant width, ink inside,
    // ink metrics, draw direction, padding
    for (unsigned flag : {1u, 1u, 1u, 1u, 1u, 0u, 0u, 0u})
        t.u8(flag);
    t.put(ascent, 4);
    t.put(descent, 4);
    t.put(0, 4); // maximum overlap
    for (int bound = 0; bound < 2; ++bound) {
        for (int value : {0, cell, cell, ascent, descent, 0})
            t.put(static_cast<uint32_t>(value), 2);
    }
    return {2, t.bytes, {}, {}};
}

bool write_bytes(const std::string &path, const Bytes &bytes) {
    FILE *out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    size_t written = std::fwrite(bytes.data(), 1, bytes.size(), out);
    return std::fclose(out) == 0 && written == bytes.size();
}

bool write_pcf(const std::string &path, const TestFont &font, const std::vector<int> &codes,
               bool msb_first) {
    PcfLayout layout;
    layout.msb_byte_first = msb_first;
    layout.msb_bit_first = msb_first;
    layout.glyph_pad = 4;
    layout.scan_unit = 1;
    PcfBreaks shared;
    if (codes.back() == last_code)
        shared.index_entries[last_code] = 0; // the index covers all 256 x 256 codes
    std::vector<PcfTableBlob> tables = pcf_tables(font, layout, shared);
    tables.insert(tables.begin() + 1, accelerators_table(layout));
    return write_bytes(path, pcf_file(tables));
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
        if (!write_bdf(stem + ".bdf", codes) || !write_pcf(stem + "-lsb.pcf", font, codes, false) ||
            !write_pcf(stem + "-msb.pcf", font, codes, true)) {
            std::fprintf(stderr, "make_bench_fonts: cannot write %s\n", stem.c_str());
            return 1;
        }
    }
    return 0;
}
