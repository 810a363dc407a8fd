// The line reader and the string tests the BDF reader builds on.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "bdf_test_support.h"
#include "line_reader.h"

namespace {

struct ReadLineCase {
    const char *what;
    std::string input;
    std::vector<std::string> lines; // every line read_line returns, in order
};

const std::string a511(511, 'a');

const ReadLineCase read_line_cases[] = {
    {"line feed alone is an empty line", "\nNEXT\n", {"", "NEXT"}},
    {"carriage return and line feed alone is an empty line", "\r\nNEXT\r\n", {"", "NEXT"}},
    {"line ends removed either way", "A\r\nB\nC\r\n", {"A", "B", "C"}},
    {"line starting with NUL skipped", std::string("\0abc\nNEXT\n", 10), {"NEXT"}},
    {"comment lines skipped", "COMMENT\nCOMMENT text\nCOMMENTS\nCOMMENTARY x\r\nKEEP\n", {"KEEP"}},
    {"comment keyword not at the start, or in lower case, kept",
     " COMMENT x\ncomment y\n\tCOMMENT\nComment\n",
     {" COMMENT x", "comment y", "\tCOMMENT", "Comment"}},
    {"600 characters in two pieces",
     std::string(600, 'b') + "\n",
     {std::string(511, 'b'), std::string(89, 'b')}},
    {"511 characters then the line feed alone", a511 + "\nNEXT\n", {a511, "", "NEXT"}},
    {"later piece beginning with the comment keyword skipped",
     a511 + "COMMENT tail\nNEXT\n",
     {a511, "NEXT"}},
    {"carriage return inside a line cuts it", "ab\rcd\nNEXT\n", {"ab", "NEXT"}},
    {"last line without a line end", "A\nlast", {"A", "last"}},
    {"empty input", "", {}},
    {"only comments", "COMMENT a\nCOMMENT b\n", {}},
};

TEST(ReadLine, DeliversMeaningfulLinesWithoutLineEnds) {
    for (const ReadLineCase &c : read_line_cases) {
        SCOPED_TRACE(c.what);
        FILE *stream = text_stream(c.input);
        ASSERT_NE(stream, nullptr);
        char buffer[line_buffer_size];
        std::vector<std::string> lines;
        while (char *line = read_line(stream, buffer)) {
            EXPECT_EQ(line, buffer);
            lines.push_back(line);
        }
        std::fclose(stream);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(ReadLine, AtEndOfInputTheBufferHoldsTheLastSkippedLineAsRead) {
    struct Case {
        const char *what;
        std::string input;
        std::string left;
    };
    const Case cases[] = {
        {"comment with line end", "KEEP\nCOMMENT one\nCOMMENT two\n", "COMMENT two\n"},
        {"comment without line end", "KEEP\nCOMMENT last", "COMMENT last"},
        {"nothing read: previous line", "KEEP\n", "KEEP"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FILE *stream = text_stream(c.input);
        ASSERT_NE(stream, nullptr);
        char buffer[line_buffer_size];
        ASSERT_NE(read_line(stream, buffer), nullptr);
        EXPECT_STREQ(buffer, "KEEP");
        EXPECT_EQ(read_line(stream, buffer), nullptr);
        EXPECT_EQ(std::string(buffer), c.left);
        std::fclose(stream);
    }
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
