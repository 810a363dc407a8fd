// Number forms of the report, written straight into its text block so that
// printing a large font does not go through formatted output for every value.
// Each writes exactly what the C library's formatted output writes for the
// same value and form.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>

// Longest decimal form of a 64-bit value: a sign and 19 digits.
const size_t decimal_text_max = 20;

// Writes value as "%lld" would, without a terminator, and returns the number of
// characters written (at most decimal_text_max).
inline size_t format_decimal(char *out, int64_t value) {
    return static_cast<size_t>(std::to_chars(out, out + decimal_text_max, value).ptr - out);
}

// Writes the two characters of "%02x" for a value of 0 to 255.
void format_hex_byte(char *out, unsigned value);
