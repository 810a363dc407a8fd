#include "textprobe/line_scan.h"

#include <cstdarg>
#include <cstddef>
#include <cstdlib>

#include "textprobe/line_reader.h"
#include "textprobe/line_scan_internal.h"

namespace {

const char *skip_space(const char *p) {
    while (is_blank(*p))
        ++p;
    return p;
}

// Reads the optionally signed run of decimal digits at the start of text (no
// white space first) into value. Returns the character behind the digits, or
// null when text does not begin with one (a sign alone neither). in_range tells
// whether the number fits in 32 bits; value is set only when it does. The one
// decimal conversion of the scanner, behind %d, scan_numbers, decimal_value and
// the widths of a pattern. It is written out because the C library's strtol and
// std::from_chars, which give the same answers, make reading a large font
// several percent slower.
inline const char *read_decimal(const char *text, int32_t *value, bool *in_range) {
    const char *p = text;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (!is_decimal_digit(*p))
        return nullptr;
    // The magnitude is held in 64 bits and stays at the first value past the
    // 32-bit range once it gets there, so any number of digits is read without
    // overflow.
    const int64_t limit = int64_t(INT32_MAX) + (negative ? 1 : 0);
    int64_t magnitude = 0;
    for (; is_decimal_digit(*p); ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        magnitude = magnitude > limit ? limit + 1 : magnitude;
    }
    *in_range = magnitude <= limit;
    if (*in_range)
        *value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return p;
}

bool scan_int(const char **cursor, int32_t *value) {
    bool in_range = false;
    int32_t number = 0;
    const char *after = read_decimal(skip_space(*cursor), &number, &in_range);
    // A number outside 32 bits ends the match, like any other misfit.
    if (after == nullptr || !in_range)
        return false;
    *value = number;
    *cursor = after;
    return true;
}

// Skips a run of digits and tells whether there was at least one.
bool skip_digits(const char **p) {
    const char *start = *p;
    while (is_decimal_digit(**p))
        ++*p;
    return *p != start;
}

bool scan_float(const char **cursor, float *value) {
    const char *start = skip_space(*cursor);
    const char *p = start;
    if (*p == '-' || *p == '+')
        ++p;
    const char *mantissa = p;
    bool whole = skip_digits(&p);
    bool fraction = false;
    if (*p == '.') {
        ++p;
        fraction = skip_digits(&p);
    }
    if (!whole && !fraction)
        return false;
    // An exponent marker without digits is passed over and adds nothing, as the
    // C library's formatted input does.
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '-' || *p == '+')
            ++p;
        skip_digits(&p);
    }
    // strtof would read "0x.." as a hexadecimal number; as a decimal it is a
    // zero that ends before the x.
    bool hex_prefix = p == mantissa + 1 && mantissa[0] == '0' && (*p == 'x' || *p == 'X');
    if (hex_prefix)
        *value = *start == '-' ? -0.0f : 0.0f;
    else
        *value = std::strtof(start, nullptr);
    *cursor = p;
    return true;
}

// The bytes that end a word (those that end the text, and white space), as
// bits: all lie below 64, so one shift and mask tells each apart.
const uint64_t word_ends = uint64_t(1) << '\0' | uint64_t(1) << '\r' | uint64_t(1) << '\n' |
                           uint64_t(1) << ' ' | uint64_t(1) << '\t' | uint64_t(1) << '\v' |
                           uint64_t(1) << '\f';

bool ends_word(char c) {
    unsigned byte = static_cast<unsigned char>(c);
    return byte < 64 && ((word_ends >> byte) & 1) != 0;
}

// Copies characters from p up to the first one that ends the run, at most
// width of them (0: no limit), and a terminator; false when the run is empty.
bool scan_run(const char **cursor, const char *p, size_t width, bool (*ends)(char), char *out) {
    size_t length = 0;
    while (!ends(p[length]) && (width == 0 || length < width)) {
        out[length] = p[length];
        ++length;
    }
    if (length == 0)
        return false;
    out[length] = '\0';
    *cursor = p + length;
    return true;
}

bool scan_word(const char **cursor, size_t width, char *out) {
    return scan_run(cursor, skip_space(*cursor), width, ends_word, out);
}

// Everything up to the end of the line; no white space is skipped first.
bool scan_rest_of_line(const char **cursor, size_t width, char *out) {
    return scan_run(cursor, *cursor, width, ends_text, out);
}

} // namespace

int scan_pattern(const char *text, const char *pattern, ...) {
    va_list args;
    va_start(args, pattern);
    const char *in = text;
    int values = 0;
    for (const char *p = pattern; *p != '\0'; ++p) {
        if (is_blank(*p)) {
            in = skip_space(in);
            continue;
        }
        if (*p != '%') {
            if (*in != *p)
                break;
            ++in;
            continue;
        }
        ++p;
        size_t width = 0;
        if (is_decimal_digit(*p)) {
            int32_t given = 0;
            bool in_range = false;
            p = read_decimal(p, &given, &in_range);
            width = in_range ? static_cast<size_t>(given) : 0;
        }
        bool stored = false;
        if (*p == 'd')
            stored = scan_int(&in, va_arg(args, int32_t *));
        else if (*p == 'f')
            stored = scan_float(&in, va_arg(args, float *));
        else if (*p == 's')
            stored = scan_word(&in, width, va_arg(args, char *));
        else if (p[0] == '[' && p[1] == '^' && p[2] == '\n' && p[3] == ']') {
            p += 3;
            stored = scan_rest_of_line(&in, width, va_arg(args, char *));
        }
        if (!stored)
            break;
        ++values;
    }
    va_end(args);
    return values;
}

int scan_integers(const char *text, int count, int32_t *values) {
    const char *in = text;
    // Each number skips the white space before it, which is all that a blank
    // in front of its directive would have matched. A number in the common
    // form takes the short path; any other is read from the same place by the
    // general one, which gives the common form the same value.
    int stored = 0;
    while (stored < count &&
           (scan_plain_int(&in, &values[stored]) || scan_int(&in, &values[stored])))
        ++stored;
    return stored;
}

int scan_integers_general(const char *text, int count, int32_t *values) {
    const char *in = text;
    int stored = 0;
    while (stored < count && scan_int(&in, &values[stored]))
        ++stored;
    return stored;
}

int scan_word_after(const char *text, const char *keyword, size_t width, char *out) {
    const char *in = text;
    for (const char *k = keyword; *k != '\0'; ++k, ++in) {
        if (*in != *k)
            return 0;
    }
    return scan_word(&in, width, out) ? 1 : 0;
}

int32_t decimal_value(const char *text) {
    int32_t value = 0;
    bool in_range = false;
    if (read_decimal(text, &value, &in_range) == nullptr)
        return 0;
    if (!in_range)
        return text[0] == '-' ? INT32_MIN : INT32_MAX;
    return value;
}

int32_t truncate_to_int32(double value) {
    if (value != value)
        return 0;
    if (value >= 2147483648.0)
        return INT32_MAX;
    if (value <= -2147483649.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}
