#include "textprobe/line_reader.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// How many line feeds the size bytes at p hold. A reader asked for line
// numbers counts the whole file so, one stretch at a time.
uint64_t count_line_feeds(const char *p, size_t size) {
    uint64_t count = 0;
    size_t at = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: each byte of sums counts the line feeds in its
    // lane, subtracting the all-ones bytes of each compare, for at most 255
    // blocks before the lanes are added up.
    const __m128i feeds = _mm_set1_epi8('\n');
    while (size - at >= 16) {
        size_t blocks = (size - at) / 16;
        if (blocks > 255)
            blocks = 255;
        __m128i sums = _mm_setzero_si128();
        for (size_t i = 0; i < blocks; ++i, at += 16) {
            __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at));
            sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(bytes, feeds));
        }
        __m128i halves = _mm_sad_epu8(sums, _mm_setzero_si128());
        count += static_cast<uint64_t>(_mm_cvtsi128_si32(halves) +
                                       _mm_cvtsi128_si32(_mm_srli_si128(halves, 8)));
    }
#endif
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
        count += static_cast<uint64_t>(((flags >> 7) * ones) >> 56);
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
