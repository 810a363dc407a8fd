// The lines fontcheck prints, in the GNU error format: "FILE:LINE: error: TEXT",
// "FILE: warning: TEXT" (no line number where line is 0), "FILE: ok: TEXT".
#pragma once

#include <cstddef>
#include <cstdint>

void print_error(const char *path, uint32_t line, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
void print_warning(const char *path, uint32_t line, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
void print_ok(const char *path, const char *format, ...) __attribute__((format(printf, 2, 3)));

// "N more ..." after the first warning of a kind met count times: one is the
// name of a single one, many of several.
void print_more(const char *path, uint32_t count, const char *many, const char *one);

struct Font;

// The glyphs a font shows: how many, and the lowest and highest code among
// them (both 0 when there is none).
struct GlyphSpan {
    int count;
    int32_t first_code;
    int32_t last_code;
};
GlyphSpan glyph_span(Font *font);

// text made fit to stand between double quotes on one line: cut at max_shown
// bytes ("..." marks the cut, also when cut says the text was already cut),
// control characters, bytes above 126, backslashes and double quotes escaped.
// out must hold 4 * max_shown + 4 bytes.
void quote_text(const char *text, bool cut, size_t max_shown, char *out);
