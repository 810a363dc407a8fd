// The line reader and the string tests the BDF reader builds on.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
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

// read_line's steps done with the C library's own line input, fgets.
char *fgets_read_line(FILE *stream, char *buffer) {
    for (;;) {
        if (std::fgets(buffer, line_buffer_size, stream) == nullptr)
            return nullptr;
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

// Texts built from the characters that matter to line reading, at lengths
// around the 511-character limit; the whole 512-byte buffer is compared after
// every call, the one at end of input too.
TEST(ReadLine, LeavesTheBufferAsLineInputByTheCLibraryDoes) {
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
        FILE *ours = text_stream(input);
        FILE *theirs = text_stream(input);
        ASSERT_NE(ours, nullptr);
        ASSERT_NE(theirs, nullptr);
        char ours_buffer[line_buffer_size];
        char theirs_buffer[line_buffer_size];
        std::memset(ours_buffer, '?', sizeof ours_buffer);
        std::memset(theirs_buffer, '?', sizeof theirs_buffer);
        for (int call = 0;; ++call) {
            char *ours_line = read_line(ours, ours_buffer);
            char *theirs_line = fgets_read_line(theirs, theirs_buffer);
            ASSERT_EQ(ours_line != nullptr, theirs_line != nullptr) << "call " << call;
            ASSERT_EQ(std::memcmp(ours_buffer, theirs_buffer, sizeof ours_buffer), 0)
                << "call " << call;
            if (ours_line == nullptr)
                break;
        }
        std::fclose(ours);
        std::fclose(theirs);
    }
}

// A stream that delivers "AB" and then fails, as a disk or network file may.
ssize_t failing_read(void *cookie, char *buffer, size_t size) {
    int *calls = static_cast<int *>(cookie);
    if ((*calls)++ > 0 || size < 2)
        return -1;
    buffer[0] = 'A';
    buffer[1] = 'B';
    return 2;
}

FILE *failing_stream(int *calls) {
    cookie_io_functions_t functions = {failing_read, nullptr, nullptr, nullptr};
    return fopencookie(calls, "r", functions);
}

// A read error ends the input even in the middle of a line, as it does for
// fgets: the characters read before it are not a line.
TEST(ReadLine, AReadErrorInsideALineEndsTheInput) {
    int ours_calls = 0, theirs_calls = 0;
    FILE *ours = failing_stream(&ours_calls);
    FILE *theirs = failing_stream(&theirs_calls);
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(theirs, nullptr);
    char ours_buffer[line_buffer_size] = "KEEP";
    char theirs_buffer[line_buffer_size] = "KEEP";
    EXPECT_EQ(read_line(ours, ours_buffer), nullptr);
    EXPECT_EQ(fgets_read_line(theirs, theirs_buffer), nullptr);
    std::fclose(ours);
    std::fclose(theirs);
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

// read_line_at returns what read_line returns, and numbers each line by the
// line of the file it comes from.
TEST(ReadLineAt, GivesTheLinesOfReadLine) {
    for (const ReadLineCase &c : read_line_cases) {
        SCOPED_TRACE(c.what);
        FILE *stream = text_stream(c.input);
        ASSERT_NE(stream, nullptr);
        char buffer[line_buffer_size];
        LinePosition position{};
        std::vector<std::string> lines;
        while (char *line = read_line_at(stream, buffer, &position))
            lines.push_back(line);
        std::fclose(stream);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(ReadLineAt, CountsEveryLineOfTheFileOnce) {
    struct Numbered {
        uint32_t line;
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
         {{1, "A"}, {4, "B"}},
         4},
        {"pieces of a long line are one line",
         std::string(600, 'b') + "\nC\n",
         {{1, std::string(511, 'b')}, {1, std::string(89, 'b')}, {2, "C"}},
         2},
        {"the line feed behind 511 characters is the same line",
         a511 + "\nNEXT\n",
         {{1, a511}, {1, ""}, {2, "NEXT"}},
         2},
        {"a skipped piece belongs to its line",
         a511 + "COMMENT tail\nNEXT\n",
         {{1, a511}, {2, "NEXT"}},
         2},
        {"three pieces",
         std::string(1100, 'd') + "\nE",
         {{1, std::string(511, 'd')},
          {1, std::string(511, 'd')},
          {1, std::string(78, 'd')},
          {2, "E"}},
         2},
        {"carriage return and line feed end a line",
         "A\r\n\r\nB\r\n",
         {{1, "A"}, {2, ""}, {3, "B"}},
         3},
        {"a carriage return alone ends none", "A\rB\nC\n", {{1, "A"}, {2, "C"}}, 2},
        {"last line without a line end", "A\nlast", {{1, "A"}, {2, "last"}}, 2},
        {"comments up to the end", "A\nCOMMENT a\nCOMMENT b\n", {{1, "A"}}, 3},
        {"empty input", "", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FILE *stream = text_stream(c.input);
        ASSERT_NE(stream, nullptr);
        char buffer[line_buffer_size];
        LinePosition position{};
        std::vector<Numbered> lines;
        while (char *line = read_line_at(stream, buffer, &position))
            lines.push_back({position.line, line});
        std::fclose(stream);
        EXPECT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size() && i < c.lines.size(); ++i) {
            EXPECT_EQ(lines[i].line, c.lines[i].line) << "line " << i;
            EXPECT_EQ(lines[i].text, c.lines[i].text) << "line " << i;
        }
        EXPECT_EQ(position.line, c.at_end);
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
