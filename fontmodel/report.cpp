#include "report.h"

#include <cstdio>

namespace {

// The heading of the glyph being printed; "\nCHAR rr cc" is 11 characters.
char heading[12];

} // namespace

void report_font(Font *font) {
    std::printf("%s : col %d - %d row %d - %d\n", font->name != nullptr ? font->name : "(null)",
                static_cast<int>(font->first_col), static_cast<int>(font->last_col),
                static_cast<int>(font->first_row), static_cast<int>(font->last_row));
    report_metrics("minbound", font->min_bounds);
    report_metrics("maxbound", font->max_bounds);
    for (int32_t i = 0; i < font->prop_count; ++i)
        report_property(&font->props[i]);
    for (int32_t row = walk_first(font->first_row); row <= walk_last(font->last_row); ++row) {
        for (int32_t col = walk_first(font->first_col); col <= walk_last(font->last_col); ++col) {
            Glyph *glyph = glyph_get(font, row, col);
            if (glyph == nullptr)
                continue;
            std::snprintf(heading, sizeof heading, "\nCHAR %02x %02x", static_cast<unsigned>(row),
                          static_cast<unsigned>(col));
            report_metrics(heading, glyph->metrics);
            report_bitmap(glyph);
        }
    }
}

void report_metrics(const char *label, CharMetrics metrics) {
    std::printf("%s\nleft %d, right %d, ascent %d, descent %d, width %d\n", label,
                metrics.left_bearing, metrics.right_bearing, metrics.ascent, metrics.descent,
                metrics.width);
}

void report_property(FontProperty *property) {
    if (property->string_value != nullptr)
        std::printf("%s : %s\n", property->name, property->string_value);
    else
        std::printf("%s : %ld\n", property->name, static_cast<long>(property->int_value));
}

void report_bitmap(Glyph *glyph) {
    const CharMetrics &m = glyph->metrics;
    int32_t height = m.ascent + m.descent;
    int32_t width = m.right_bearing - m.left_bearing;
    int32_t stride = bitmap_stride(m.left_bearing, m.right_bearing);
    // Each row is built in a small buffer and written in pieces, not a character
    // at a time.
    char line[512];
    for (int32_t y = 0; y < height; ++y) {
        if (width <= 0) {
            // No pixels: nothing of the bitmap is read, the row is an empty line.
            std::fputc('\n', stdout);
            continue;
        }
        const unsigned char *bytes = glyph->bitmap + static_cast<size_t>(stride) * y;
        size_t used = 0;
        for (int32_t x = 0; x < width; ++x) {
            line[used++] = (bytes[x >> 3] >> (7 - (x & 7))) & 1 ? '#' : '-';
            if (used == sizeof line) {
                std::fwrite(line, 1, used, stdout);
                used = 0;
            }
        }
        line[used++] = '\n';
        std::fwrite(line, 1, used, stdout);
    }
}
