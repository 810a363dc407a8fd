// The text layer under the BDF reader: one meaningful line at a time, and the
// string tests with which the reader recognises keywords and values.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdio>

// Every caller's line buffer holds at least this many bytes: at most 511
// characters of one line and the terminating NUL.
const int line_buffer_size = 512;

// Reads the next line that is neither empty (first byte NUL) nor a comment
// (begins with "COMMENT"), then cuts it at its first carriage return or line
// feed. A blank line comes back as an empty string; a line longer than 511
// characters arrives in pieces. Returns the buffer, or null at end of input or on
// a read error; the buffer then keeps the last line this call read, exactly as
// read.
char *read_line(FILE *stream, char *buffer);

// Where a reader stands in its stream, in the file's own lines: every line
// counts, those that read_line passes over too, and a line longer than 511
// characters, which arrives in pieces, counts once. Starts zeroed.
struct LinePosition {
    uint32_t line;    // the line the last piece read belongs to; 0 before the first
    bool inside_line; // the last piece read did not end its line
    bool continued;   // the piece returned is not the start of its line
    // The bytes of the piece returned up to its first carriage return or line
    // feed, NUL bytes among them: the line as read, where the returned string
    // ends at its first NUL.
    size_t length;
};

// read_line that keeps position up to date: on return, position->line is the
// line that the returned text comes from, or at the end of input the last line
// read.
char *read_line_at(FILE *stream, char *buffer, LinePosition *position);

// 1 when text begins with prefix (an empty prefix always matches), else 0.
// Defined here so that every keyword test compiles to a few byte compares.
inline int starts_with(const char *text, const char *prefix) {
    // A text shorter than the prefix differs from it at its terminator.
    for (; *prefix != '\0'; ++text, ++prefix) {
        if (*text != *prefix)
            return 0;
    }
    return 1;
}

// 1 when the two strings are equal byte for byte, else 0.
int str_equals(const char *a, const char *b);

// Whether c is one of the digits 0 to 9. No other byte is one, in any locale.
inline bool is_decimal_digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// 1 when text is an optional sign followed only by the digits 0 to 9 (a lone sign
// counts), else 0.
int is_integer(const char *text);

// The value of every byte as a hexadecimal digit, or -1 for a byte that is
// none.
struct HexDigits {
    signed char value[256];
};

constexpr HexDigits make_hex_digits() {
    HexDigits digits{};
    for (int c = 0; c < 256; ++c) {
        if (c >= '0' && c <= '9')
            digits.value[c] = static_cast<signed char>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digits.value[c] = static_cast<signed char>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            digits.value[c] = static_cast<signed char>(c - 'a' + 10);
        else
            digits.value[c] = -1;
    }
    return digits;
}

inline constexpr HexDigits hex_digits = make_hex_digits();

// What hex_byte returns, defined here so that the loop decoding bitmap lines
// has it inlined.
inline int hex_pair_value(const char *text) {
    int high = hex_digits.value[static_cast<unsigned char>(text[0])];
    if (high < 0)
        return 0; // the second character is not read
    int low = hex_digits.value[static_cast<unsigned char>(text[1])];
    if (low < 0)
        return 0;
    return (high << 4) | low;
}

// The value of the two hexadecimal digits at the start of text, or 0 when either
// is not a hexadecimal digit. Never reads past a bad first character.
int hex_byte(const char *text);
