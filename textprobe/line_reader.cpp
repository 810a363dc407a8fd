#include "textprobe/line_reader.h"

#include <cstring>

namespace {

const char comment_keyword[] = "COMMENT";

// Overwrites every carriage return and line feed before the terminator with
// NUL, in one pass up to the terminator as read: the NULs put in its way lie
// behind the cursor and do not stop it.
void cut_line_ends(char *line) {
    for (char *p = line;; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c > '\r')
            continue; // one test passes every printing character
        if (c == '\0')
            return;
        if (c == '\r' || c == '\n')
            *p = '\0';
    }
}

// The next character of the stream. The programs run on one thread, so the
// stream is not locked for every character where POSIX offers the form that
// skips the lock; the character then costs a few instructions instead of a
// call into the C library.
inline int next_char(FILE *stream) {
#if defined(__unix__) || defined(__APPLE__)
    return getc_unlocked(stream);
#else
    return std::getc(stream);
#endif
}

// Reads one line as fgets does: at most line_buffer_size - 1 characters, up to
// and including the first line feed, then a terminating NUL. Returns the number
// of characters stored, or 0 when nothing could be read, the buffer then
// untouched, or when a read error occurred.
int read_raw_line(FILE *stream, char *buffer) {
    int count = 0;
    while (count < line_buffer_size - 1) {
        int c = next_char(stream);
        if (c == EOF) {
            if (std::ferror(stream))
                return 0;
            break;
        }
        buffer[count++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    if (count > 0)
        buffer[count] = '\0';
    return count;
}

// The bytes of a line as read before its first carriage return or line feed.
size_t length_before_line_end(const char *line, int length) {
    int end = 0;
    while (end < length && line[end] != '\r' && line[end] != '\n')
        ++end;
    return static_cast<size_t>(end);
}

// read_line, and read_line_at when position is not null. Inlined into both, so
// that read_line does none of the counting.
inline char *read_meaningful_line(FILE *stream, char *buffer, LinePosition *position) {
    for (;;) {
        int length = read_raw_line(stream, buffer);
        if (length == 0)
            return nullptr;
        if (position != nullptr) {
            position->continued = position->inside_line;
            if (!position->inside_line)
                ++position->line;
            position->inside_line = buffer[length - 1] != '\n';
        }
        // Both tests look at the line as read, line end included, so a blank
        // line is not skipped: it is returned as an empty string below.
        if (buffer[0] == '\0' || starts_with(buffer, comment_keyword))
            continue;
        if (position != nullptr)
            position->length = length_before_line_end(buffer, length);
        cut_line_ends(buffer);
        return buffer;
    }
}

} // namespace

char *read_line(FILE *stream, char *buffer) {
    return read_meaningful_line(stream, buffer, nullptr);
}

char *read_line_at(FILE *stream, char *buffer, LinePosition *position) {
    return read_meaningful_line(stream, buffer, position);
}

int str_equals(const char *a, const char *b) {
    return std::strcmp(a, b) == 0 ? 1 : 0;
}

int is_integer(const char *text) {
    if (!is_decimal_digit(text[0]) && text[0] != '-' && text[0] != '+')
        return 0;
    for (const char *p = text + 1; *p != '\0'; ++p) {
        if (!is_decimal_digit(*p))
            return 0;
    }
    return 1;
}

int hex_byte(const char *text) {
    return hex_pair_value(text);
}
