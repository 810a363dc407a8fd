#include "fontmodel/report.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "fontmodel/number_text.h"

namespace {

// The heading of the glyph being printed; "\nCHAR rr cc" is 11 characters.
const size_t heading_length = 11;
char heading[heading_length + 1];

// Report text gathered into large blocks, so that a font of many glyphs reaches
// standard output in a few large writes instead of several calls per line.
// Every public operation hands its text to the stream before it returns, so
// the report keeps its place among other output on standard output.
// The block holds report_block_bytes of text; the slack behind them takes the
// whole eight pixels that put_row copies for a row's last few.
const size_t report_block_bytes = 64 * 1024;
const size_t report_block_slack = 8;

struct ReportText {
    char bytes[report_block_bytes + report_block_slack];
    size_t used;
};

size_t room(const ReportText &text) {
    return report_block_bytes - text.used;
}

void flush_text(ReportText &text) {
    if (text.used > 0)
        std::fwrite(text.bytes, 1, text.used, stdout);
    text.used = 0;
}

// Makes room for at least count bytes; count must not exceed the block.
char *reserve(ReportText &text, size_t count) {
    if (room(text) < count)
        flush_text(text);
    return text.bytes + text.used;
}

void append(ReportText &text, const char *bytes, size_t count) {
    if (count > room(text)) {
        flush_text(text);
        if (count > report_block_bytes) {
            std::fwrite(bytes, 1, count, stdout);
            return;
        }
    }
    std::memcpy(text.bytes + text.used, bytes, count);
    text.used += count;
}

void append_string(ReportText &text, const char *string) {
    append(text, string, std::strlen(string));
}

// Ordinary characters and one number into space already reserved.
char *put_literal(char *out, const char *literal, size_t length) {
    std::memcpy(out, literal, length);
    return out + length;
}

char *put_decimal(char *out, int64_t value) {
    return out + format_decimal(out, value);
}

// The eight pixels of every byte value, most significant bit first.
struct PixelTable {
    char pixels[256][8];
};

constexpr PixelTable make_pixel_table() {
    PixelTable table{};
    for (int byte = 0; byte < 256; ++byte) {
        for (int x = 0; x < 8; ++x)
            table.pixels[byte][x] = (byte >> (7 - x)) & 1 ? '#' : '-';
    }
    return table;
}

constexpr PixelTable pixel_table = make_pixel_table();

void append_metrics(ReportText &text, const char *label, size_t label_length,
                    const CharMetrics &m) {
    append(text, label, label_length);
    // "\nleft %d, right %d, ascent %d, descent %d, width %d\n": 42 characters of
    // text and five 16-bit numbers of at most 6 characters each.
    char *out = reserve(text, 42 + 5 * 6);
    out = put_literal(out, "\nleft ", 6);
    out = put_decimal(out, m.left_bearing);
    out = put_literal(out, ", right ", 8);
    out = put_decimal(out, m.right_bearing);
    out = put_literal(out, ", ascent ", 9);
    out = put_decimal(out, m.ascent);
    out = put_literal(out, ", descent ", 10);
    out = put_decimal(out, m.descent);
    out = put_literal(out, ", width ", 8);
    out = put_decimal(out, m.width);
    *out++ = '\n';
    text.used = static_cast<size_t>(out - text.bytes);
}

void append_metrics(ReportText &text, const char *label, const CharMetrics &m) {
    append_metrics(text, label, std::strlen(label), m);
}

void append_property(ReportText &text, const FontProperty &property) {
    append_string(text, property.name);
    append(text, " : ", 3);
    if (property.string_value != nullptr) {
        append_string(text, property.string_value);
        append(text, "\n", 1);
        return;
    }
    char *out = reserve(text, decimal_text_max + 1);
    out = put_decimal(out, property.int_value);
    *out++ = '\n';
    text.used = static_cast<size_t>(out - text.bytes);
}

// One bitmap row of width pixels (width > 0) and its line end, into space of
// at least width + 1 characters; returns the end of what was written. Always
// inlined: with the fortified memcpy of a hardened build the compiler stops
// inlining it on its own, and the call per row costs binprobe 5% of its time.
[[gnu::always_inline]] inline char *put_row(char *out, const unsigned char *bytes, int32_t width) {
    size_t whole = static_cast<size_t>(width) >> 3;
    size_t rest = static_cast<size_t>(width) & 7;
    for (size_t i = 0; i < whole; ++i, out += 8)
        std::memcpy(out, pixel_table.pixels[bytes[i]], 8);
    // Only the pixels inside the width: the bits behind them are never shown,
    // and a row that ends on a byte boundary reads no byte beyond it. All eight
    // are copied, a fixed move in place of one of rest bytes; the line end and
    // what follows write over the others, or the block's slack takes them.
    if (rest != 0) {
        std::memcpy(out, pixel_table.pixels[bytes[whole]], 8);
        out += rest;
    }
    *out++ = '\n';
    return out;
}

// A row too long for the room left goes out in pieces.
void append_long_row(ReportText &text, const unsigned char *bytes, int32_t width) {
    size_t whole = static_cast<size_t>(width) >> 3;
    size_t rest = static_cast<size_t>(width) & 7;
    for (size_t i = 0; i < whole; ++i)
        append(text, pixel_table.pixels[bytes[i]], 8);
    if (rest != 0)
        append(text, pixel_table.pixels[bytes[whole]], rest);
    append(text, "\n", 1);
}

void append_bitmap(ReportText &text, const Glyph &glyph) {
    const CharMetrics &m = glyph.metrics;
    int32_t height = m.ascent + m.descent;
    int32_t width = m.right_bearing - m.left_bearing;
    if (height <= 0)
        return;
    if (width <= 0) {
        // No pixels: nothing of the bitmap is read, each row is an empty line.
        for (int32_t y = 0; y < height; ++y)
            append(text, "\n", 1);
        return;
    }
    size_t stride = static_cast<size_t>(bitmap_stride(m.left_bearing, m.right_bearing));
    size_t row_chars = static_cast<size_t>(width) + 1;
    const unsigned char *bytes = glyph.bitmap;
    // A bitmap that fits in one block is written without a test per row.
    if (row_chars * static_cast<size_t>(height) <= report_block_bytes) {
        char *out = reserve(text, row_chars * static_cast<size_t>(height));
        for (int32_t y = 0; y < height; ++y, bytes += stride)
            out = put_row(out, bytes, width);
        text.used = static_cast<size_t>(out - text.bytes);
        return;
    }
    for (int32_t y = 0; y < height; ++y, bytes += stride) {
        if (row_chars <= room(text))
            text.used =
                static_cast<size_t>(put_row(text.bytes + text.used, bytes, width) - text.bytes);
        else
            append_long_row(text, bytes, width);
    }
}

void append_font_line(ReportText &text, const Font &font) {
    append_string(text, font.name != nullptr ? font.name : "(null)");
    // " : col %d - %d row %d - %d\n": 20 characters and four 32-bit numbers.
    char *out = reserve(text, 20 + 4 * 11);
    out = put_literal(out, " : col ", 7);
    out = put_decimal(out, font.first_col);
    out = put_literal(out, " - ", 3);
    out = put_decimal(out, font.last_col);
    out = put_literal(out, " row ", 5);
    out = put_decimal(out, font.first_row);
    out = put_literal(out, " - ", 3);
    out = put_decimal(out, font.last_row);
    *out++ = '\n';
    text.used = static_cast<size_t>(out - text.bytes);
}

void format_heading(int32_t row, int32_t col) {
    std::memcpy(heading, "\nCHAR ", 6);
    format_hex_byte(heading + 6, static_cast<unsigned>(row));
    heading[8] = ' ';
    format_hex_byte(heading + 9, static_cast<unsigned>(col));
    heading[11] = '\0';
}

} // namespace

void report_font(Font *font) {
    ReportText text;
    text.used = 0;
    append_font_line(text, *font);
    append_metrics(text, "minbound", font->min_bounds);
    append_metrics(text, "maxbound", font->max_bounds);
    for (int32_t i = 0; i < font->prop_count; ++i)
        append_property(text, font->props[i]);
    for (int32_t row = walk_first(font->first_row); row <= walk_last(font->last_row); ++row) {
        for (int32_t col = walk_first(font->first_col); col <= walk_last(font->last_col); ++col) {
            Glyph *glyph = glyph_get(font, row, col);
            if (glyph == nullptr)
                continue;
            format_heading(row, col);
            append_metrics(text, heading, heading_length, glyph->metrics);
            append_bitmap(text, *glyph);
        }
    }
    flush_text(text);
}

void report_metrics(const char *label, CharMetrics metrics) {
    ReportText text;
    text.used = 0;
    append_metrics(text, label, metrics);
    flush_text(text);
}

void report_property(FontProperty *property) {
    ReportText text;
    text.used = 0;
    append_property(text, *property);
    flush_text(text);
}

void report_bitmap(Glyph *glyph) {
    ReportText text;
    text.used = 0;
    append_bitmap(text, *glyph);
    flush_text(text);
}
