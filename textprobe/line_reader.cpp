#include "textprobe/line_reader.h"

#include <cstring>

namespace {

// How many line feeds the size bytes at p hold.
uint32_t count_line_feeds(const char *p, size_t size) {
    uint32_t count = 0;
    size_t at = 0;
    // Eight bytes at a time: the high bit of a byte of flags is set exactly
    // where the word holds a line feed, and the product adds up the flags in
    // its top byte.
    const uint64_t ones = 0x0101010101010101u;
    const uint64_t low_bits = ones * 0x7F;
    for (; at + 8 <= size; at += 8) {
        uint64_t word;
        std::memcpy(&word, p + at, 8);
        uint64_t x = word ^ (ones * '\n');
        uint64_t flags = ~(((x & low_bits) + low_bits) | x | low_bits);
        count += static_cast<uint32_t>(((flags >> 7) * ones) >> 56);
    }
    for (; at < size; ++at)
        count += p[at] == '\n' ? 1 : 0;
    return count;
}

} // namespace

void line_reader_open(LineReader *reader, const unsigned char *data, size_t size) {
    reader->start = reinterpret_cast<const char *>(data);
    reader->end = reader->start + size;
    reader->next = reader->start;
    reader->piece = nullptr;
    reader->piece_length = 0;
    reader->counted_to = reader->start;
    reader->lines_before = 0;
    reader->cut_piece[0] = '\0';
}

LinePosition line_reader_position(LineReader *reader) {
    if (reader->piece == nullptr)
        return LinePosition{0, false};
    // Pieces only move forward, so each byte is counted once in all.
    reader->lines_before += count_line_feeds(
        reader->counted_to, static_cast<size_t>(reader->piece - reader->counted_to));
    reader->counted_to = reader->piece;
    // A piece behind a line feed, or at the start, begins its line.
    bool continued = reader->piece != reader->start && reader->piece[-1] != '\n';
    return LinePosition{reader->lines_before + 1, continued};
}

const char *copy_cut_piece(LineReader *reader, const char *piece, size_t length) {
    std::memcpy(reader->cut_piece, piece, length);
    reader->cut_piece[length] = '\0';
    return reader->cut_piece;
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
    int high = hex_digits.value[static_cast<unsigned char>(text[0])];
    if (high < 0)
        return 0; // the second character is not read
    int low = hex_digits.value[static_cast<unsigned char>(text[1])];
    if (low < 0)
        return 0;
    return (high << 4) | low;
}
