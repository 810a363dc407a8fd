#include "line_reader.h"

#include <cstring>

namespace {

const char comment_keyword[] = "COMMENT";

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The value of every byte as a hexadecimal digit, or -1 for a byte that is
// none; bitmap lines are decoded through it two characters at a time.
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

constexpr HexDigits hex_digits = make_hex_digits();

int hex_digit_value(char c) {
    return hex_digits.value[static_cast<unsigned char>(c)];
}

} // namespace

char *read_line(FILE *stream, char *buffer) {
    for (;;) {
        if (std::fgets(buffer, line_buffer_size, stream) == nullptr)
            return nullptr;
        // Both tests look at the line as read, line end included, so a blank
        // line is not skipped: it is returned as an empty string below.
        if (buffer[0] == '\0' || starts_with(buffer, comment_keyword))
            continue;
        // One pass up to the terminator as read; the line ends put in its way
        // lie behind the cursor and do not stop it.
        for (char *p = buffer; *p != '\0'; ++p) {
            if (*p == '\r' || *p == '\n')
                *p = '\0';
        }
        return buffer;
    }
}

int str_equals(const char *a, const char *b) {
    return std::strcmp(a, b) == 0 ? 1 : 0;
}

int is_integer(const char *text) {
    if (!is_digit(text[0]) && text[0] != '-' && text[0] != '+')
        return 0;
    for (const char *p = text + 1; *p != '\0'; ++p) {
        if (!is_digit(*p))
            return 0;
    }
    return 1;
}

int hex_byte(const char *text) {
    int high = hex_digit_value(text[0]);
    if (high < 0)
        return 0; // the second character is not read
    int low = hex_digit_value(text[1]);
    if (low < 0)
        return 0;
    return (high << 4) | low;
}
