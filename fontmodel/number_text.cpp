/*
 * Hex digits come from a table, unterminated.
 */
#include "fontmodel/number_text.h"

void format_hex_byte(char *out, unsigned value) {
    static const char hex_digits[] = "0123456789abcdef";
    // Masking keeps any value's index within 0 to 15.
    out[0] = hex_digits[(value >> 4) & 0xF];
    out[1] = hex_digits[value & 0xF];
}
