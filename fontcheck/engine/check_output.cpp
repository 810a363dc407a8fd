/*
 * Builds pieces of one-line messages in buffers the caller owns, keeping nothing between calls. An
 * input byte becomes one, two or four characters.
 */
#include "fontcheck/engine/check_output.h"

#include <cstdio>

void quote_text(const char *text, size_t length, bool cut, size_t max_shown, char *out) {
    static const char hex[] = "0123456789abcdef";
    size_t shown = 0;
    for (; shown < length && shown < max_shown; ++shown) {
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
    // At worst this makes four characters a byte, three dots and the NUL, which is the 4 *
    // max_shown + 4 bytes asked of out.
    if (cut || shown < length) {
        *out++ = '.';
        *out++ = '.';
        *out++ = '.';
    }
    *out = '\0';
}

void describe_allowance(uint64_t factor, const char *what, uint64_t extra, char *out, size_t size) {
    char times[32] = "twice";
    if (factor != 2)
        std::snprintf(times, sizeof times, "%llu times", static_cast<unsigned long long>(factor));
    // An extra of 8388608 is a whole number of mebibytes and reads "8 MiB"; 8388609 is told in
    // bytes, so no rounding hides the exact bound.
    if (extra % (uint64_t(1) << 20) == 0)
        std::snprintf(out, size, "%s %s plus %llu MiB", times, what,
                      static_cast<unsigned long long>(extra >> 20));
    else
        std::snprintf(out, size, "%s %s plus %llu bytes", times, what,
                      static_cast<unsigned long long>(extra));
}
