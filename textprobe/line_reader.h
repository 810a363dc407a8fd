// The text layer under the BDF reader: the lines of a font file held in memory,
// one meaningful line at a time, and the string tests with which the reader
// recognises keywords and values.
#pragma once

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The longest piece of a line that comes as one line is line_buffer_size - 1
// (511) characters; a buffer of this size holds it and a terminating NUL, and so
// does each buffer that takes a word or the rest of a line.
const int line_buffer_size = 512;

// Whether c ends the text of a line: a line's text runs from its first byte up
// to its first NUL, carriage return or line feed. The text of a line read where
// it lies ends at one of the three, its line feed at the latest; a copied piece
// ends at its NUL.
inline bool ends_text(char c) {
    return c == '\0' || c == '\r' || c == '\n';
}

// Whether c is white space inside a line's text, as the C locale's isspace sees
// it: the blank, the tab, the vertical tab and the form feed. The other two
// white-space characters, the line feed and the carriage return, end the text.
inline bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// The lines of one block of bytes. Nothing outside the block is read.
struct LineReader {
    const char *start; // the block's first byte
    const char *end;   // the byte behind the block
    const char *next;  // the first byte not yet read
    // The last piece read, returned or passed over; null before the first.
    const char *piece;
    // Its bytes, line feed not counted: a line's text ends at its first NUL,
    // carriage return or line feed, but the piece's bytes run on behind a NUL.
    size_t piece_length;
    // Lines are numbered only when asked for (line_reader_position): the line
    // feeds before counted_to have been counted, lines_before of them.
    const char *counted_to;
    uint64_t lines_before;
    // A piece that does not end in a line feed (a line longer than 511
    // characters is cut into such pieces, and the last line of the block may
    // be one), copied with a NUL behind it.
    char cut_piece[line_buffer_size];
};

// Readies reader for the size bytes at data.
void line_reader_open(LineReader *reader, const unsigned char *data, size_t size);

// The first line feed among the limit bytes at p, or null. Where eight bytes
// remain they are searched as one word: most lines are a few bytes long, and
// for those a call of memchr costs more than the search itself.
inline const char *find_line_feed(const char *p, size_t limit) {
#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    const uint64_t ones = 0x0101010101010101u;
    size_t at = 0;
    for (; at + 8 <= limit; at += 8) {
        uint64_t word;
        std::memcpy(&word, p + at, 8);
        // A byte of x is 0 where the word holds a line feed. The lowest byte
        // flagged is the first of them: a false flag occurs only above a true
        // one.
        uint64_t x = word ^ (ones * '\n');
        uint64_t flags = (x - ones) & ~x & (ones << 7);
        if (flags != 0)
            return p + at + (__builtin_ctzll(flags) >> 3);
    }
    for (; at < limit; ++at) {
        if (p[at] == '\n')
            return p + at;
    }
    return nullptr;
#else
    return static_cast<const char *>(std::memchr(p, '\n', limit));
#endif
}

// Whether a piece of length bytes (line feed not counted) is a comment line:
// one that begins with "COMMENT". A piece shorter than the keyword is none.
inline bool is_comment(const char *piece, size_t length) {
    static constexpr char keyword[] = "COMMENT";
    const size_t keyword_length = sizeof keyword - 1;
    return length >= keyword_length && std::memcmp(piece, keyword, keyword_length) == 0;
}

// The text of a piece that does not end in a line feed: copied into
// reader->cut_piece and ended by a NUL there.
const char *copy_cut_piece(LineReader *reader, const char *piece, size_t length);

// Counts the piece of length bytes at reader->next as read, and a line feed
// behind it when feed says so, as read_line reads a piece.
inline void take_piece(LineReader *reader, size_t length, bool feed) {
    reader->piece = reader->next;
    reader->piece_length = length;
    reader->next += length + (feed ? 1 : 0);
}

// Takes the next line as read_line does, for a caller that has found it to be
// length bytes (at most 510) and a line feed, and neither empty nor a comment
// as read_line tests them: it is what read_line would return. Its text.
inline const char *take_line(LineReader *reader, size_t length) {
    const char *text = reader->next;
    take_piece(reader, length, true);
    return text;
}

// Takes the next line when it is line (a literal of at most 510 characters that
// neither is empty nor begins with "COMMENT") and a line feed, and nothing else:
// its text, as read_line would return it. Null, with nothing taken, for any
// other line. The common lines of a glyph section that hold only a keyword are
// taken so without a search for the line feed.
[[gnu::always_inline]] inline const char *take_exact_line(LineReader *reader, const char *line) {
    // A literal's length is known when this is inlined: no search for the
    // line feed, whose place the length gives.
    const size_t length = std::strlen(line);
    if (static_cast<size_t>(reader->end - reader->next) <= length ||
        std::memcmp(reader->next, line, length) != 0 || reader->next[length] != '\n')
        return nullptr;
    return take_line(reader, length);
}

// Takes lines as take_line takes them one by one, for a caller that has
// found every line from reader->next up to last to be one take_line may
// take, and the one at last to be length bytes and a line feed: the text of
// the one at last, the reader standing as after taking each in turn.
inline const char *take_lines_up_to(LineReader *reader, const char *last, size_t length) {
    reader->next = last;
    return take_line(reader, length);
}

// The next line that is neither empty (first byte NUL) nor a comment (begins
// with "COMMENT"): its text, which ends at its first NUL, carriage return or
// line feed (ends_text). A blank line comes back as an empty text; a line longer
// than 511 characters arrives in pieces of 511, each tested and returned as a
// line. The text of a piece that ends in a line feed lies in the block, that
// of any other in reader->cut_piece; it stays valid until the next call. Null at
// the end of the block. line_reader_position tells where the text comes from.
// Defined here so that the reader's loops over lines have it inlined.
[[gnu::always_inline]] inline const char *read_line(LineReader *reader) {
    for (;;) {
        const char *piece = reader->next;
        size_t left = static_cast<size_t>(reader->end - piece);
        if (left == 0)
            return nullptr;
        // A piece runs up to and including the first line feed, and holds at
        // most 511 characters: a longer line arrives in pieces.
        size_t limit = left < line_buffer_size - 1 ? left : line_buffer_size - 1;
        const char *feed = find_line_feed(piece, limit);
        size_t length = feed != nullptr ? static_cast<size_t>(feed - piece) : limit;
        take_piece(reader, length, feed != nullptr);
        // Both tests look at the piece as it stands, line end included, so a
        // blank line is not skipped: its text is empty.
        if (piece[0] == '\0' || is_comment(piece, length))
            continue;
        // The text of a piece that ends in a line feed ends inside it or at
        // the line feed. A piece without one, cut at 511 characters or the
        // last line of the block, is copied: its text would run on into the
        // next piece, or past the block.
        if (feed == nullptr)
            return copy_cut_piece(reader, piece, length);
        return piece;
    }
}

// Where a reader stands in the file, in the file's own lines: every line counts,
// those that read_line passes over too, and a line longer than 511 characters,
// which arrives in pieces, counts once.
struct LinePosition {
    uint64_t line;  // the line the last piece read belongs to; 0 before the first
    bool continued; // the last piece read is not the start of its line
};

// The position of the last piece read: of the text read_line returned, or at
// the end of the block of the last piece it passed over. The line feeds from
// the last position asked for to this one are counted.
LinePosition line_reader_position(LineReader *reader);

// Tells the reader the line of its last piece, which begins that line, for
// a caller that numbered it without counting: the next position counts on
// from there.
inline void line_reader_note_line(LineReader *reader, uint64_t line) {
    reader->counted_to = reader->piece;
    reader->lines_before = line - 1;
}

// How many bytes of the block have been read: all up to the end of the last
// piece read, its line feed included.
inline uint64_t line_reader_offset(const LineReader *reader) {
    return static_cast<uint64_t>(reader->next - reader->start);
}

// How many bytes of the block are still to be read.
inline uint64_t line_reader_bytes_left(const LineReader *reader) {
    return static_cast<uint64_t>(reader->end - reader->next);
}

// 1 when text begins with prefix (an empty prefix always matches), else 0.
// Defined here so that every keyword test compiles to a few byte compares.
inline int starts_with(const char *text, const char *prefix) {
    // A text shorter than the prefix differs from it where it ends: no prefix
    // holds a NUL, carriage return or line feed.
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

// Whether c is a hexadecimal digit, of either case.
inline bool is_hex_digit(char c) {
    return hex_digits.value[static_cast<unsigned char>(c)] >= 0;
}

// How many hexadecimal digits begin the limit bytes at p. Bitmap rows are a
// few digits and a line feed; where sixteen bytes remain they are tested as
// one block.
inline size_t hex_digits_at(const char *p, size_t limit) {
    size_t at = 0;
#if defined(__SSE2__)
    // A byte is a digit when it is at most 9 above '0', a letter of a to f
    // when, made lower case, it is at most 5 above 'a'.
    const __m128i zero = _mm_set1_epi8('0'), a = _mm_set1_epi8('a');
    const __m128i nine = _mm_set1_epi8(9), five = _mm_set1_epi8(5);
    const __m128i lower = _mm_set1_epi8(0x20);
    for (; at + 16 <= limit; at += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at));
        __m128i digit = _mm_sub_epi8(bytes, zero);
        __m128i letter = _mm_sub_epi8(_mm_or_si128(bytes, lower), a);
        __m128i hex = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(digit, nine), digit),
                                   _mm_cmpeq_epi8(_mm_min_epu8(letter, five), letter));
        unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(hex)) & 0xFFFFu;
        if (others != 0)
            return at + static_cast<size_t>(__builtin_ctz(others));
    }
#endif
    while (at < limit && hex_digits.value[static_cast<unsigned char>(p[at])] >= 0)
        ++at;
    return at;
}

// The value of the two hexadecimal digits at the start of text, or 0 when either
// is not a hexadecimal digit. Never reads past a bad first character.
int hex_byte(const char *text);
