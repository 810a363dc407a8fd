#include "line_reader.h"

#include <cstring>

namespace {

const char comment_keyword[] = "COMMENT";

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The value of one hexadecimal digit, or -1 for any other character.
int hex_digit_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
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
        size_t length = std::strlen(buffer);
        for (size_t i = 0; i < length; ++i) {
            if (buffer[i] == '\r' || buffer[i] == '\n')
                buffer[i] = '\0';
        }
        return buffer;
    }
}

int starts_with(const char *text, const char *prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0 ? 1 : 0;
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
    int value = 0;
    for (int i = 0; i < 2; ++i) {
        int digit = hex_digit_value(text[i]);
        if (digit < 0)
            return 0;
        value = (value << 4) + digit;
    }
    return value;
}
