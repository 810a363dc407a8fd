#include "fontmodel/number_text.h"

size_t format_decimal(char *out, int64_t value) {
    // The magnitude is taken in unsigned arithmetic, which holds that of
    // INT64_MIN too.
    uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // Metrics are mostly one or two digits long; those need no digit loop.
    if (magnitude < 100) {
        size_t length = 0;
        if (value < 0)
            out[length++] = '-';
        if (magnitude >= 10)
            out[length++] = static_cast<char>('0' + magnitude / 10);
        out[length++] = static_cast<char>('0' + magnitude % 10);
        return length;
    }
    char digits[decimal_text_max];
    size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    size_t length = 0;
    if (value < 0)
        out[length++] = '-';
    while (count > 0)
        out[length++] = digits[--count];
    return length;
}

void format_hex_byte(char *out, unsigned value) {
    static const char hex_digits[] = "0123456789abcdef";
    out[0] = hex_digits[(value >> 4) & 0xF];
    out[1] = hex_digits[value & 0xF];
}
