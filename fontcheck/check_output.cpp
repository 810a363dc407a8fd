/*
 * Writes a check's lines to standard output and prepares two things that go into them: the span of
 * a font's glyphs and text made fit for quoting. The error, warning and ok printers each open
 * their argument list and hand it to one shared routine, which writes the prefix, the message and
 * the newline in turn. Nothing is kept between calls, so a caller that counts repeats passes its
 * count in.
 */
#include "fontcheck/check_output.h"

#include <cstdarg>
#include <cstdio>

#include "fontmodel/font.h"

namespace {

void print_line(const char *path, uint32_t line, const char *kind, const char *format,
                va_list values) {
    if (line != 0)
        std::printf("%s:%u: %s: ", path, static_cast<unsigned>(line), kind);
    else
        std::printf("%s: %s: ", path, kind);
    std::vprintf(format, values);
    std::putchar('\n');
}

} // namespace

void print_error(const char *path, uint32_t line, const char *format, ...) {
    va_list values;
    va_start(values, format);
    print_line(path, line, "error", format, values);
    va_end(values);
}

void print_warning(const char *path, uint32_t line, const char *format, ...) {
    va_list values;
    va_start(values, format);
    print_line(path, line, "warning", format, values);
    va_end(values);
}

void print_ok(const char *path, const char *format, ...) {
    va_list values;
    va_start(values, format);
    print_line(path, 0, "ok", format, values);
    va_end(values);
}

void print_more(const char *path, uint32_t count, const char *many, const char *one) {
    // The first one has had its own line, so a count of 4 prints "3 more" and a count of 0 or 1
    // prints nothing.
    if (count > 1)
        print_warning(path, 0, "%u more %s", count - 1, count == 2 ? one : many);
}

GlyphSpan glyph_span(Font *font) {
    GlyphSpan span = {0, 0, 0};
    for (int32_t row = 0; row < 256; ++row) {
        if (font->rows[row] == nullptr)
            continue;
        for (int32_t col = 0; col < 256; ++col) {
            if (glyph_get(font, row, col) == nullptr)
                continue;
            int32_t code = row * 256 + col;
            if (span.count++ == 0)
                span.first_code = code;
            // Codes are visited in rising order, so the last one stored is the highest.
            span.last_code = code;
        }
    }
    return span;
}

void quote_text(const char *text, bool cut, size_t max_shown, char *out) {
    static const char hex[] = "0123456789abcdef";
    size_t shown = 0;
    for (; text[shown] != '\0' && shown < max_shown; ++shown) {
        unsigned char c = static_cast<unsigned char>(text[shown]);
        if (c == '\\' || c == '"') {
            *out++ = '\\';
            *out++ = static_cast<char>(c);
        } else if (c < 32 || c > 126) {
            *out++ = '\\';
            *out++ = 'x';
            *out++ = hex[c >> 4];
            *out++ = hex[c & 15];
        } else {
            *out++ = static_cast<char>(c);
        }
    }
    // Text of exactly max_shown bytes stops at its NUL and gets no dots unless cut is set.
    if (cut || text[shown] != '\0') {
        *out++ = '.';
        *out++ = '.';
        *out++ = '.';
    }
    *out = '\0';
}
