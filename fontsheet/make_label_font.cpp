// Writes the label font's table (label_font.h) as C++ source: the glyphs of
// codes 32 to 126 of a BDF font read with the project's own reader.
// Usage: make_label_font FONT.bdf OUT.cpp
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fontmodel/font.h"
#include "textprobe/bdf_reader.h"

namespace {

bool read_whole(const char *path, std::vector<unsigned char> *bytes) {
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    unsigned char block[4096];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        bytes->insert(bytes->end(), block, block + got);
    bool read = !std::ferror(file);
    std::fclose(file);
    bytes->push_back(0); // the reader's bytes end in a readable 0
    return read;
}

int bitmap_bytes(const CharMetrics &m) {
    int rows = m.ascent + m.descent;
    int stride = bitmap_stride(m.left_bearing, m.right_bearing);
    return rows > 0 && stride > 0 ? rows * stride : 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_label_font FONT.bdf OUT.cpp\n");
        return 2;
    }
    std::vector<unsigned char> bytes;
    if (!read_whole(argv[1], &bytes)) {
        std::fprintf(stderr, "make_label_font: cannot read %s\n", argv[1]);
        return 1;
    }
    Font *font = bdf_read_font(bytes.data(), bytes.size() - 1, ReadContext{});
    Glyph *question = glyph_get(font, 0, '?');
    FontProperty *ascent = props_find(font, "FONT_ASCENT");
    FontProperty *descent = props_find(font, "FONT_DESCENT");
    if (question == nullptr || ascent == nullptr || descent == nullptr) {
        std::fprintf(stderr, "make_label_font: %s has no '?' or no FONT_ASCENT/FONT_DESCENT\n",
                     argv[1]);
        return 1;
    }
    FILE *out = std::fopen(argv[2], "w");
    if (out == nullptr) {
        std::fprintf(stderr, "make_label_font: cannot write %s\n", argv[2]);
        return 1;
    }
    std::fprintf(out, "// Made by make_label_font from %s; do not edit.\n", "samples/probe6x9.bdf");
    std::fprintf(out, "#include \"fontsheet/label_font.h\"\n\n");
    std::fprintf(out, "const int label_ascent = %d;\nconst int label_descent = %d;\n\n",
                 static_cast<int>(ascent->int_value), static_cast<int>(descent->int_value));
    std::vector<int> offsets;
    std::fprintf(out, "const unsigned char label_bitmaps[] = {\n");
    int offset = 0;
    for (int code = 32; code <= 126; ++code) {
        Glyph *glyph = glyph_get(font, 0, code);
        if (glyph == nullptr)
            glyph = question;
        offsets.push_back(offset);
        int count = bitmap_bytes(glyph->metrics);
        std::fprintf(out, "   ");
        for (int i = 0; i < count; ++i)
            std::fprintf(out, " 0x%02x,", glyph->bitmap[i]);
        std::fprintf(out, " // %d\n", code);
        offset += count;
    }
    std::fprintf(out, "    0};\n\nconst LabelGlyph label_glyphs[95] = {\n");
    for (int code = 32; code <= 126; ++code) {
        Glyph *glyph = glyph_get(font, 0, code);
        const CharMetrics &m = (glyph != nullptr ? glyph : question)->metrics;
        std::fprintf(out, "    {%d, %d, %d, %d, %d, %d},\n", m.left_bearing, m.right_bearing,
                     m.ascent, m.descent, m.width, offsets[code - 32]);
    }
    std::fprintf(out, "};\n");
    font_free(font);
    return std::fclose(out) == 0 ? 0 : 1;
}
