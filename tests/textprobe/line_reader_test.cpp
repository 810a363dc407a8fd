// The line reader and the string tests the BDF reader builds on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bdf_test_support.h"
#include "textprobe/line_reader.h"

namespace {

struct ReadLineCase {
    const char *what;
    std::string input;
    std::vector<std::string> lines; // the text of every line read_line returns, in order
};

// A line's text: its bytes up to its first NUL, carriage return or line feed.
std::string text_of(const char *line) {
    size_t length = 0;
    while (!ends_text(line[length]))
        ++length;
    return std::string(line, length);
}

const std::string a511(511, 'a');

const ReadLineCase read_line_cases[] = {
    {"line feed alone is an empty line", "\nNEXT\n", {"", "NEXT"}},
    {"carriage return and line feed alone is an empty line", "\r\nNEXT\r\n", {"", "NEXT"}},
    {"line ends removed either way", "A\r\nB\nC\r\n", {"A", "B", "C"}},
    {"line starting with NUL skipped", std::string("\0abc\nNEXT\n", 10), {"NEXT"}},
    {"NUL inside a line ends its text", std::string("ab\0cd\nNEXT\n", 11), {"ab", "NEXT"}},
    {"comment lines skipped", "COMMENT\nCOMMENT text\nCOMMENTS\nCOMMENTARY x\r\nKEEP\n", {"KEEP"}},
    {"comment keyword not at the start, or in lower case, kept",
     " COMMENT x\ncomment y\n\tCOMMENT\nComment\n",
     {" COMMENT x", "comment y", "\tCOMMENT", "Comment"}},
    {"shorter than the keyword, at the end", "COMM", {"COMM"}},
    {"600 characters in two pieces",
     std::string(600, 'b') + "\n",
     {std::string(511, 'b'), std::string(89, 'b')}},
    {"511 characters then the line feed alone", a511 + "\nNEXT\n", {a511, "", "NEXT"}},
    {"511 characters at the end", "A\n" + a511, {"A", a511}},
    {"later piece beginning with the comment keyword skipped",
     a511 + "COMMENT tail\nNEXT\n",
     {a511, "NEXT"}},
    {"later piece beginning with NUL skipped",
     a511 + std::string("\0tail\nNEXT\n", 11),
     {a511, "NEXT"}},
    {"carriage return inside a line cuts it", "ab\rcd\nNEXT\n", {"ab", "NEXT"}},
    {"last line without a line end", "A\nlast", {"A", "last"}},
    {"empty input", "", {}},
    {"only comments", "COMMENT a\nCOMMENT b\n", {}},
};

TEST(ReadLine, DeliversMeaningfulLinesWithoutLineEnds) {
    for (const ReadLineCase &c : read_line_cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> block = block_of(c.input);
        LineReader reader;
        line_reader_open(&reader, block.data(), c.input.size());
        std::vector<std::string> lines;
        while (const char *line = read_line(&reader))
            lines.push_back(text_of(line));
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(line_reader_bytes_left(&reader), 0u);
    }
}

// A line that ends in a line feed is not copied: its text is read where it
// lies. Only a piece without one is: a piece cut at 511 characters, and a last
// line without a line end, whose text would run on past the block.
TEST(ReadLine, ReadsLinesInPlaceAndCopiesOnlyPiecesWithoutALineFeed) {
    const std::string input = "first\n" + std::string(600, 'c') + "\nlast";
    std::vector<unsigned char> block = block_of(input);
    const char *start = reinterpret_cast<const char *>(block.data());
    LineReader reader;
    line_reader_open(&reader, block.data(), input.size());
    EXPECT_EQ(read_line(&reader), start);
    EXPECT_EQ(read_line(&reader), reader.cut_piece);
    EXPECT_EQ(read_line(&reader), start + 6 + 511);
    EXPECT_EQ(read_line(&reader), reader.cut_piece);
    EXPECT_STREQ(reader.cut_piece, "last");
    EXPECT_EQ(read_line(&reader), nullptr);
}

// read_line's steps done with the C library's own line input, fgets. *piece
// becomes the offset of the last piece read.
char *fgets_read_line(FILE *stream, char *buffer, long *piece) {
    for (;;) {
        long start = std::ftell(stream);
        if (std::fgets(buffer, line_buffer_size, stream) == nullptr)
            return nullptr;
        *piece = start;
        if (buffer[0] == '\0' || std::strncmp(buffer, "COMMENT", 7) == 0)
            continue;
        size_t length = std::strlen(buffer);
        for (size_t i = 0; i < length; ++i) {
            if (buffer[i] == '\r' || buffer[i] == '\n')
                buffer[i] = '\0';
        }
        return buffer;
    }
}

// A stream over the bytes of text, for fgets.
FILE *text_stream(const std::string &text) {
    // A temporary file rather than fmemopen: the text may hold NUL bytes.
    FILE *stream = std::tmpfile();
    if (stream == nullptr)
        return nullptr;
    std::fwrite(text.data(), 1, text.size(), stream);
    std::rewind(stream);
    return stream;
}

// Texts built from the characters that matter to line reading, at lengths
// around the 511-character limit: after every call the text equals the one
// that fgets leaves, as many bytes have been read as fgets took, and the line
// is the number of line feeds before the piece, plus one.
TEST(ReadLine, GivesTheTextsAndOffsetsOfLineInputByTheCLibrary) {
    std::vector<std::string> inputs = {
        std::string(510, 'a') + "\n",
        std::string(511, 'a') + "\r\n",
        std::string(512, 'a'),
        std::string(1022, 'b') + "\nCOMMENT" + std::string(600, 'c'),
        std::string("x\0y\r\nCOMMENT\0\n\0\nz", 17),
        "\r\r\n\rA\rB\n\n",
        "COMMENT",
    };
    const char alphabet[] = {'a', ' ', '\n', '\r', '\0', 'C', 'O', 'M', 'E', 'N', 'T'};
    uint32_t state = 12345;
    for (int i = 0; i < 300; ++i) {
        std::string text;
        state = state * 1103515245u + 12345u;
        size_t length = (state >> 8) % 1600;
        for (size_t k = 0; k < length; ++k) {
            state = state * 1103515245u + 12345u;
            uint32_t pick = (state >> 16) % 40;
            // Mostly plain letters, so that long lines occur as well.
            text += pick < sizeof alphabet ? alphabet[pick] : 'a';
        }
        inputs.push_back(text);
    }
    for (const std::string &input : inputs) {
        SCOPED_TRACE(testing::PrintToString(input.substr(0, 40)));
        std::vector<unsigned char> block = block_of(input);
        LineReader ours;
        line_reader_open(&ours, block.data(), input.size());
        FILE *theirs = text_stream(input);
        ASSERT_NE(theirs, nullptr);
        char theirs_buffer[line_buffer_size];
        long piece = -1;
        for (int call = 0;; ++call) {
            const char *ours_line = read_line(&ours);
            char *theirs_line = fgets_read_line(theirs, theirs_buffer, &piece);
            ASSERT_EQ(ours_line != nullptr, theirs_line != nullptr) << "call " << call;
            ASSERT_EQ(line_reader_offset(&ours), static_cast<uint64_t>(std::ftell(theirs)))
                << "call " << call;
            // Asked for at every other line only, so that line feeds are
            // counted over more than one line at a time too.
            if (call % 2 == 0 || ours_line == nullptr) {
                uint32_t line =
                    piece < 0 ? 0 : 1 + std::count(input.begin(), input.begin() + piece, '\n');
                ASSERT_EQ(line_reader_position(&ours).line, line) << "call " << call;
            }
            if (ours_line == nullptr)
                break;
            ASSERT_EQ(text_of(ours_line), std::string(theirs_line)) << "call " << call;
        }
        std::fclose(theirs);
    }
}

TEST(ReadLine, CountsEveryLineOfTheFileOnce) {
    struct Numbered {
        uint64_t line;
        bool continued;
        std::string text;
    };
    struct Case {
        const char *what;
        std::string input;
        std::vector<Numbered> lines;
        uint32_t at_end; // position.line once the input has ended
    };
    const Case cases[] = {
        {"comment and NUL lines count",
         std::string("A\nCOMMENT x\n\0zz\nB\n", 18),
         {{1, false, "A"}, {4, false, "B"}},
         4},
        {"a line of NUL bytes counts",
         std::string("STARTFONT 2.1\n\0\0\0\nFONT x\n", 25),
         {{1, false, "STARTFONT 2.1"}, {3, false, "FONT x"}},
         3},
        {"pieces of a long line are one line",
         std::string(600, 'b') + "\nC\n",
         {{1, false, std::string(511, 'b')}, {1, true, std::string(89, 'b')}, {2, false, "C"}},
         2},
        {"the line feed behind 511 characters is the same line",
         a511 + "\nNEXT\n",
         {{1, false, a511}, {1, true, ""}, {2, false, "NEXT"}},
         2},
        {"a skipped piece belongs to its line",
         a511 + "COMMENT tail\nNEXT\n",
         {{1, false, a511}, {2, false, "NEXT"}},
         2},
        {"a skipped first piece, the next piece continues it",
         std::string(1, '\0') + std::string(600, 'e') + "\nF\n",
         {{1, true, std::string(90, 'e')}, {2, false, "F"}},
         2},
        {"three pieces",
         std::string(1100, 'd') + "\nE",
         {{1, false, std::string(511, 'd')},
          {1, true, std::string(511, 'd')},
          {1, true, std::string(78, 'd')},
          {2, false, "E"}},
         2},
        {"carriage return and line feed end a line",
         "A\r\n\r\nB\r\n",
         {{1, false, "A"}, {2, false, ""}, {3, false, "B"}},
         3},
        {"a carriage return alone ends none", "A\rB\nC\n", {{1, false, "A"}, {2, false, "C"}}, 2},
        {"last line without a line end", "A\nlast", {{1, false, "A"}, {2, false, "last"}}, 2},
        {"comments up to the end", "A\nCOMMENT a\nCOMMENT b\n", {{1, false, "A"}}, 3},
        {"empty input", "", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> block = block_of(c.input);
        LineReader reader;
        line_reader_open(&reader, block.data(), c.input.size());
        std::vector<Numbered> lines;
        while (const char *line = read_line(&reader)) {
            LinePosition position = line_reader_position(&reader);
            lines.push_back({position.line, position.continued, text_of(line)});
        }
        EXPECT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size() && i < c.lines.size(); ++i) {
            EXPECT_EQ(lines[i].line, c.lines[i].line) << "line " << i;
            EXPECT_EQ(lines[i].continued, c.lines[i].continued) << "line " << i;
            EXPECT_EQ(lines[i].text, c.lines[i].text) << "line " << i;
        }
        EXPECT_EQ(line_reader_position(&reader).line, c.at_end);
        // Asked for only at the end, the position is the same.
        line_reader_open(&reader, block.data(), c.input.size());
        while (read_line(&reader) != nullptr) {
        }
        EXPECT_EQ(line_reader_position(&reader).line, c.at_end);
    }
}

// Line numbers go on past 2^32: a file may hold more lines than 32 bits
// count. The reader stands as if 2^32 - 1 lines came before the block's.
TEST(ReadLine, CountsLinesPastThirtyTwoBits) {
    const std::string text = "A\n\n\nB\nCOMMENT x\nC";
    std::vector<unsigned char> block = block_of(text);
    LineReader reader;
    line_reader_open(&reader, block.data(), text.size());
    const uint64_t before = UINT32_MAX;
    reader.lines_before = before;
    std::vector<uint64_t> numbers;
    while (read_line(&reader) != nullptr)
        numbers.push_back(line_reader_position(&reader).line);
    EXPECT_EQ(numbers,
              (std::vector<uint64_t>{before + 1, before + 2, before + 3, before + 4, before + 6}));
}

TEST(StringTests, IsInteger) {
    struct Case {
        const char *text;
        int expected;
    };
    const Case cases[] = {
        {"", 0},
        {"-", 1},
        {"+", 1},
        {"+12", 1},
        {"-0", 1},
        {"007", 1},
        {" 5", 0},
        {"5 ", 0},
        {"1.5", 0},
        {"1e3", 0},
        {"0x1F", 0},
        {"--1", 0},
        {"1-", 0},
        {"abc", 0},
        {"\xB2", 0},
        {"1\xB9", 0}, // bytes above 127 are no digits
        {"1234567890123456789012345", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(is_integer(c.text), c.expected) << '"' << c.text << '"';
}

TEST(StringTests, HexByte) {
    struct Case {
        const char *text;
        int expected;
    };
    const Case cases[] = {
        {"ff", 255}, {"FF", 255}, {"0a", 10}, {"A0", 160}, {"9F", 159},  {"g0", 0},
        {"0g", 0},   {"fG", 0},   {"a", 0},   {"", 0},     {"abc", 171}, {"00", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hex_byte(c.text), c.expected) << '"' << c.text << '"';
}

// Every pair of bytes against the C library: two hexadecimal digits as its
// character test sees them, read as one base-16 number; anything else is 0.
TEST(StringTests, HexByteOfEveryPairMatchesTheCLibrary) {
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const char text[3] = {static_cast<char>(first), static_cast<char>(second), '\0'};
            long expected =
                std::isxdigit(first) && std::isxdigit(second) ? std::strtol(text, nullptr, 16) : 0;
            ASSERT_EQ(hex_byte(text), expected) << first << " " << second;
        }
    }
}

TEST(StringTests, HexByteReadsNothingBehindABadFirstCharacter) {
    // An array of exactly one byte: reading a second would leave it (the
    // sanitizer build catches that).
    const char bad[1] = {'g'};
    EXPECT_EQ(hex_byte(bad), 0);
}

// take_exact_line takes a line only where read_line would return that very line
// of the keyword alone, and then leaves the reader where read_line leaves it.
TEST(TakeExactLine, TakesOnlyTheKeywordAndALineFeed) {
    struct Case {
        std::string block;
        bool taken;
    };
    const Case cases[] = {
        {"ENDCHAR\nSTARTCHAR a\n", true},
        {"ENDCHAR\n", true},
        {"ENDCHAR", false},
        {"ENDCHAR\r\n", false},
        {"ENDCHARX\n", false},
        {"ENDCHAR \n", false},
        {"ENDCHA\n", false},
        {"ENDCHA", false},
        {std::string("ENDCHAR\0\n", 9), false},
        {"COMMENT\nENDCHAR\n", false},
        {"\nENDCHAR\n", false},
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.block);
        const unsigned char *data = reinterpret_cast<const unsigned char *>(c.block.data());
        LineReader exact;
        LineReader general;
        line_reader_open(&exact, data, c.block.size());
        line_reader_open(&general, data, c.block.size());
        const char *taken = take_exact_line(&exact, "ENDCHAR");
        EXPECT_EQ(taken != nullptr, c.taken);
        if (taken == nullptr) {
            EXPECT_EQ(exact.next, exact.start);
            EXPECT_EQ(exact.piece, nullptr);
            continue;
        }
        EXPECT_EQ(taken, read_line(&general));
        EXPECT_EQ(exact.piece, general.piece);
        EXPECT_EQ(exact.piece_length, general.piece_length);
        EXPECT_EQ(exact.next, general.next);
    }
}

TEST(StringTests, StartsWithAndStrEquals) {
    struct Case {
        const char *text;
        const char *other;
        int starts;
        int equals;
    };
    const Case cases[] = {
        {"abc", "", 1, 0},
        {"", "", 1, 1},
        {"ab", "abc", 0, 0},
        {"ENDPROPERTIESX", "ENDPROPERTIES", 1, 0},
        {"ENDFONT", "ENDFONT", 1, 1},
        {"endfont", "ENDFONT", 0, 0},
        {"2.10", "2.1", 1, 0},
        {"2.1", "2.10", 0, 0},
        {" SIZE", "SIZE", 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(starts_with(c.text, c.other), c.starts) << c.text << " / " << c.other;
        EXPECT_EQ(str_equals(c.text, c.other), c.equals) << c.text << " / " << c.other;
    }
}

} // namespace
