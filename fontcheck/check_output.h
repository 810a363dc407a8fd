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

// text made fit to stand between double quotes on one line: cut at max_shown
// bytes ("..." marks the cut, also when cut says the text was already cut),
// control characters, bytes above 126, backslashes and double quotes escaped.
// out must hold 4 * max_shown + 4 bytes.
void quote_text(const char *text, bool cut, size_t max_shown, char *out);
