// Reading values out of a line by pattern, the way formatted input does, but
// with every result defined: no input can overflow a number or a buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "textprobe/line_reader.h"

// Matches text against pattern and stores the values it reads. The text is a
// line's text: it ends at its first NUL, carriage return or line feed
// (ends_text), and nothing behind that is read. Directives:
//   %d        an optionally signed decimal integer (int32_t *)
//   %f        a decimal floating-point number (float *)
//   %Ns       one word of at most N characters; the rest of a longer word is
//             left unread (char * of N + 1 bytes; without N the word is unlimited)
//   %N[^\n]   every character up to the end of the text, at least one, at most N
// %d, %f and %s first skip white space. A white-space character in the pattern
// matches any run of white space, an empty one too; any other character must
// equal the text's. Matching stops at the first character that does not fit,
// and the result is the number of values stored up to there (0 when the text
// ends before the first value). Text after the last directive is ignored.
//
// On every text that the C library's sscanf reads with a defined result, the
// outcome is the same as with sscanf on the text cut at its end, with two
// differences that keep it defined and narrow:
// - %d stops matching at a number outside the signed 32-bit range; that number
//   is not stored and the values before it are all the result holds;
// - %f reads decimal numbers only (digits, an optional point and fraction, an
//   optional exponent). "inf", "nan" and hexadecimal forms are not numbers: the
//   match stops there, or, for "0x..", after the leading 0. A decimal too large
//   for single precision reads as infinity, as with sscanf.
[[gnu::format(scanf, 2, 3)]] int scan_pattern(const char *text, const char *pattern, ...);

// Reads a number in the form that nearly every glyph line gives: one blank,
// an optional minus sign and one to nine digits, behind which comes no further
// digit. Nine digits stay below 2^31, so the value needs neither 64 bits nor
// saturation. False, with nothing read, for any other form (more blanks, a plus
// sign, ten or more digits), which the general path then reads from the same
// place; on the common form both give the same value and stop at the same byte.
inline bool scan_plain_int(const char **cursor, int32_t *value) {
    const char *p = *cursor;
    if (p[0] != ' ')
        return false;
    // Neither a blank nor a minus sign ends the text, so the byte behind each
    // is still within it.
    bool negative = p[1] == '-';
    p += negative ? 2 : 1;
    const char *first = p;
    uint32_t magnitude = 0;
    for (unsigned digit; (digit = static_cast<unsigned char>(*p) - unsigned('0')) <= 9; ++p) {
        if (p - first == 9)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    if (p == first)
        return false;
    int32_t number = static_cast<int32_t>(magnitude);
    *value = negative ? -number : number;
    *cursor = p;
    return true;
}

// The same match as scan_pattern with the pattern "KEYWORD %d %d ..." of count
// directives, without the work of reading a pattern: keyword (no white space
// and no %) must begin the text, then up to count numbers are read, each after
// optional white space, into values[0] onwards. Returns how many were stored.
// scan_integers reads the numbers of text that follows the keyword.
// Used for the lines that every glyph section repeats, and defined here so that
// the test of a literal keyword compiles to a few byte compares.
int scan_integers(const char *text, int count, int32_t *values);
inline int scan_numbers(const char *text, const char *keyword, int count, int32_t *values) {
    const char *in = text;
    for (const char *k = keyword; *k != '\0'; ++k, ++in) {
        if (*in != *k)
            return 0;
    }
    return scan_integers(in, count, values);
}

// Takes the next line of reader and reads its numbers as read_line and then
// scan_numbers would, in one pass, when the line is in the common form: keyword
// (at most 8 characters, not "COMMENT"), then up to count (at most 4) numbers
// each in the form scan_plain_int reads, then the line feed. Returns how many
// numbers were stored; the values behind them, up to count, are set to 0. For
// any other line, or one that may lie too near the end of the block, -1: the
// line is not taken, values are not written, and the caller reads the line the
// general way. The common form needs no search for the line feed, which follows
// the last number, nor the tests for an empty line and a comment, which the
// keyword rules out.
inline int take_number_line(LineReader *reader, const char *keyword, int count, int32_t *values) {
    // The longest line of the form, 8 characters of keyword and four numbers of
    // 11, lies within the block when this much of it is left, and within the
    // 511 characters of a line's first piece: nothing is read past either.
    const size_t room = 64;
    // A literal keyword's length is known when this is inlined, and the test
    // of the keyword becomes a compare of a word or two.
    const size_t keyword_length = std::strlen(keyword);
    if (count > 4 || keyword_length > 8 || line_reader_bytes_left(reader) < room)
        return -1;
    if (std::memcmp(reader->next, keyword, keyword_length) != 0)
        return -1;
    const char *in = reader->next + keyword_length;
    int32_t read[4] = {0, 0, 0, 0};
    int stored = 0;
    while (stored < count && scan_plain_int(&in, &read[stored]))
        ++stored;
    if (*in != '\n')
        return -1;
    // All count values in one copy: those behind the stored ones become 0.
    std::memcpy(values, read, sizeof read[0] * static_cast<size_t>(count));
    take_line(reader, static_cast<size_t>(in - reader->next));
    return stored;
}

// The same match as scan_pattern with the pattern "KEYWORD %Ns", N being width,
// without the work of reading a pattern: keyword (no white space and no %) must
// begin the text, then one word of at most width characters (the rest of a
// longer word is left unread) is read into out, which holds width + 1 bytes,
// after optional white space. Returns 1 when a word was stored, else 0. Used for
// the STARTCHAR line of every glyph section.
int scan_word_after(const char *text, const char *keyword, size_t width, char *out);

// The value of an optionally signed run of decimal digits at the start of text,
// saturated to INT32_MIN or INT32_MAX when it lies outside the signed 32-bit
// range. A sign without digits, and any text without digits, gives 0.
int32_t decimal_value(const char *text);

// value truncated toward zero, saturated to the signed 32-bit range; NaN gives 0.
int32_t truncate_to_int32(double value);
