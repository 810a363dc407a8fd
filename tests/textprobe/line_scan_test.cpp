// The pattern scanner against the C library's formatted input, and its defined
// answers where formatted input has none.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "textprobe/line_scan.h"
#include "textprobe/line_scan_internal.h"

namespace {

// sscanf reports "input ended before the first value" as EOF; the scanner as 0.
int values_of(int sscanf_result) {
    // For "CHARS %d", sscanf gives EOF on "CHARS", where the text runs out, but 0 on "CHARS x",
    // where a character does not match. The scanner does not tell the two apart, so both become 0
    // here, while counts of 0 and more pass through unchanged.
    return sscanf_result < 0 ? 0 : sscanf_result;
}

// The pattern goes to sscanf as it stands, so it must be a valid format string. The text is a
// std::string so that a case can be built from repeated characters.
struct PatternCase {
    const char *pattern;
    std::string text;
};

// 150 characters, more than the 99 that "%99s" may store, so the case that uses it has its name
// cut. It must stay defined above word_cases: both are initialized at run time, in the order of
// their definitions.
const std::string long_name = "x" + std::string(149, 'n');

// Every pattern the reader uses, on in-range text of many shapes.
const PatternCase integer_cases[] = {
    {"CHARS %d", "CHARS 12"},
    {"CHARS %d", "CHARS -5"},
    {"CHARS %d", "CHARS +7"},
    {"CHARS %d", "CHARS 0003"},
    {"CHARS %d", "CHARS 12abc"},
    {"CHARS %d", "CHARS  \t\v\f 3"},
    {"CHARS %d", "CHARS12"},
    {"CHARS %d", "CHARS"},
    {"CHARS %d", "CHARS   "},
    {"CHARS %d", "CHARS x"},
    {"CHARS %d", "CHARS -"},
    {"CHARS %d", "CHARS - 5"},
    {"CHARS %d", "CHARS 2147483647"},
    {"CHARS %d", "CHARS -2147483648"},
    {"CHARS %d", "CHARS " + std::string(400, '0') + "9"},
    {"CHARS %d", "CHARSX 1"},
    {"CHARS %d", " CHARS 1"},
    {"CHARS %d", "chars 1"},
    {"CHARS %d", ""},
    {"ENCODING %d %d", "ENCODING 65"},
    {"ENCODING %d %d", "ENCODING -1 300"},
    {"ENCODING %d %d", "ENCODING 65 -1"},
    {"ENCODING %d %d", "ENCODING 1 2 3"},
    {"ENCODING %d %d", "ENCODING 1,2"},
    {"ENCODING %d %d", "ENCODING 1 x"},
    {"ENCODING %d %d", "ENCODING 1-2"},
    {"SWIDTH %d %d", "SWIDTH 500 0"},
    {"DWIDTH %d %d", "DWIDTH 8"},
    {"BBX %d %d %d %d", "BBX 6 10 1 -2"},
    {"BBX %d %d %d %d", "BBX 6 10 1"},
    {"BBX %d %d %d %d", "BBX6\t10 1 -2 junk"},
    {"BBX %d %d %d %d", "BBX 6 10 1 +-2"},
    {"STARTPROPERTIES %d", "STARTPROPERTIES 24"},
    {"STARTPROPERTIES %d", "STARTPROPERTIESX 24"},
};

TEST(ScanPattern, IntegersAsFormattedInputReadsThem) {
    for (const PatternCase &c : integer_cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on \"" + c.text + "\"");
        // None of the integer cases contains -7, so a slot that still holds it was not written.
        int32_t ours[4] = {-7, -7, -7, -7};
        int theirs[4] = {-7, -7, -7, -7};
        int ours_read =
            scan_pattern(c.text.c_str(), c.pattern, &ours[0], &ours[1], &ours[2], &ours[3]);
        // Four pointers are passed whatever the pattern; sscanf ignores arguments beyond its
        // directives. For "ENCODING %d %d" the last two slots must therefore keep their -7.
        int theirs_read =
            std::sscanf(c.text.c_str(), c.pattern, &theirs[0], &theirs[1], &theirs[2], &theirs[3]);
        EXPECT_EQ(ours_read, values_of(theirs_read));
        // The loop covers the slots beyond the returned count too. On "ENCODING 65" both calls
        // return 1, and slots 1 to 3 must still be -7 in both arrays, so a value stored but not
        // counted shows up.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(ours[i], theirs[i]) << "value " << i;
    }
}

// "KEYWORD %d %d" as scan_numbers takes it: the keyword and the count.
struct NumbersPattern {
    std::string keyword;
    int count;
};

// "BBX %d %d %d %d" gives the keyword "BBX" and a count of 4. A pattern without a blank, such as
// "%511s%511s%511s", becomes the keyword as a whole, with a count of 0. A "%f" is not counted, so
// "SIZE %f%d%d" gives 2; callers have to leave out such patterns themselves.
NumbersPattern numbers_pattern(const char *pattern) {
    std::string text = pattern;
    NumbersPattern parsed{text.substr(0, text.find(' ')), 0};
    // Each search resumes at the 'd' of the directive just found, so that directive is not counted
    // again.
    for (size_t at = text.find("%d"); at != std::string::npos; at = text.find("%d", at + 1))
        ++parsed.count;
    return parsed;
}

TEST(ScanNumbers, MatchesFormattedInputOnEveryIntegerPattern) {
    for (const PatternCase &c : integer_cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on \"" + c.text + "\"");
        NumbersPattern numbers = numbers_pattern(c.pattern);
        int32_t ours[4] = {-7, -7, -7, -7};
        int theirs[4] = {-7, -7, -7, -7};
        // scan_numbers stores into one array instead of separate pointers. The array needs room
        // for the count it is given, which is at most 4 in integer_cases.
        int ours_read = scan_numbers(c.text.c_str(), numbers.keyword.c_str(), numbers.count, ours);
        int theirs_read =
            std::sscanf(c.text.c_str(), c.pattern, &theirs[0], &theirs[1], &theirs[2], &theirs[3]);
        EXPECT_EQ(ours_read, values_of(theirs_read));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(ours[i], theirs[i]) << "value " << i;
    }
}

// The short path for the common form of a number (one blank, an optional minus,
// up to nine digits) against the general path, at the edges of that form and
// beyond them: both must store the same values and stop at the same number.
TEST(ScanIntegers, ShortPathAgreesWithTheGeneralOne) {
    // The list goes by the number of digits as well as by value: "999999999" has nine digits and
    // "1000000000" ten, while "0000000001" has ten although its value is 1. Some entries carry
    // their own line end or blank, such as "12\n9" and "4\t5", so the text changes in the middle
    // of the entry.
    const char *const numbers[] = {
        "0",          "7",           "-0",         "-7",          "+7",          "007",
        "-007",       "999999999",   "-999999999", "1000000000",  "-1000000000", "0000000001",
        "2147483647", "-2147483648", "2147483648", "-2147483649", "99999999999", "-",
        "+",          "--1",         "-+1",        "1-",          "3x",          "x3",
        "",           "12\r",        "12\n9",      "4\t5",        "6\v",         "8\f9",
    };
    // The empty string joins the number to the 5 before it: with "7" the text is " 57 6 -8", which
    // holds three numbers instead of four.
    const char *const blanks[] = {" ", "  ", "\t", " \t", "\v", "\f", "", "\r", "\n"};
    for (const char *blank : blanks) {
        for (const char *number : numbers) {
            // The number between two in the common form, so that a path that
            // stops or resumes in the wrong place is seen in the values after.
            std::string text = std::string(" 5") + blank + number + " 6 -8";
            SCOPED_TRACE("\"" + text + "\"");
            // A count below the numbers on the line checks that both paths stop when they have
            // enough. With " 5 0 6 -8" and a count of 2, slots 2 and 3 must stay -7.
            for (int count = 1; count <= 4; ++count) {
                int32_t short_path[4] = {-7, -7, -7, -7};
                int32_t general[4] = {-7, -7, -7, -7};
                // The two paths are compared only with each other; no expected value is written
                // down here, so a mistake they share would pass this test.
                EXPECT_EQ(scan_integers(text.c_str(), count, short_path),
                          scan_integers_general(text.c_str(), count, general));
                for (int i = 0; i < 4; ++i)
                    EXPECT_EQ(short_path[i], general[i]) << "value " << i << " of " << count;
            }
        }
    }
}

// take_number_line against read_line and scan_numbers on the same block: where
// it takes a line it must store what they store and leave the reader where they
// leave it; where it declines it must take nothing. Each line is followed by a
// line that must come next, and by as much of the block as the case gives, so
// that lines near the end of the block are tried too.
TEST(TakeNumberLine, TakesWhatReadLineAndScanNumbersTake) {
    // The first line is in the common form, and many of the others depart from it in one place,
    // such as a second blank, a tab, a plus sign or a ten-digit number. The list does not say
    // which lines must be taken: the loop accepts either answer and checks what follows from it.
    const char *const lines[] = {
        "BBX 6 10 1 -2",
        "BBX 6 10 1",
        "BBX 6 10 1 -2 7",
        "BBX 6 10 1 -2 ",
        "BBX",
        "BBX 6  10 1 -2",
        "BBX 6\t10 1 -2",
        "BBX 6 10 1 +2",
        "BBX 6 10 1 -2\r",
        "BBX6 10 1 -2",
        "BBX 1234567890 1",
        "BBX 999999999 -999999999 0 0",
        "BBX -",
        "BBX 6 x",
        "BBXX 6",
        "BB 6",
        "COMMENT BBX 6",
        "",
        " BBX 6",
        "BBX 6 10 1 -2junk",
        "BBX 0006 -0 0 0",
        "BBX 2147483648",
        "bbx 6 10 1 -2",
    };
    const std::string after = "ENDCHAR\n";
    // The common form, far from the end of the block, is taken.
    const std::string common = "BBX 6 10 1 -2\n" + after + std::string(64, 'x');
    LineReader reader;
    line_reader_open(&reader, reinterpret_cast<const unsigned char *>(common.data()),
                     common.size());
    int32_t values[4] = {-7, -7, -7, -7};
    // The loop below also accepts a declined line, so a take_number_line that declined everything
    // would pass it. This assertion is what requires the one-pass reading to happen at all.
    ASSERT_EQ(take_number_line(&reader, "BBX", 4, values), 4);
    EXPECT_EQ(values[3], -2);
    for (const char *line : lines) {
        // The padding sets how many bytes follow the line. "BBX 6 10 1 -2" is 13 bytes and its
        // line feed and the ENDCHAR line add 9, so the blocks are 22, 62, 68, 69 and 222 bytes
        // long. The values 46 and 47 differ by a single byte.
        for (size_t padding : {size_t(0), size_t(40), size_t(46), size_t(47), size_t(200)}) {
            std::string block = std::string(line) + "\n" + after + std::string(padding, 'x');
            SCOPED_TRACE("\"" + std::string(line) + "\" and " + std::to_string(padding));
            // Both readers are opened on the same bytes because their pointers are compared
            // further down. With two copies of the block, equal positions would have different
            // addresses.
            const unsigned char *data = reinterpret_cast<const unsigned char *>(block.data());
            LineReader fast;
            LineReader general;
            line_reader_open(&fast, data, block.size());
            line_reader_open(&general, data, block.size());
            int32_t fast_values[4] = {-7, -7, -7, -7};
            int32_t general_values[4] = {-7, -7, -7, -7};
            int taken = take_number_line(&fast, "BBX", 4, fast_values);
            const char *text = read_line(&general);
            // The ENDCHAR line behind each case leaves read_line something to return even when the
            // case's own line is empty.
            ASSERT_NE(text, nullptr);
            int stored = scan_numbers(text, "BBX", 4, general_values);
            // A negative result means declined; 0 or more is the number of values stored.
            // next_number_line in the BDF reader relies on this: after a negative result it reads
            // the same line again with read_line and scan_numbers, which works only if the reader
            // has not moved.
            if (taken < 0) {
                EXPECT_EQ(fast.next, fast.start) << "declined but took";
                for (int32_t value : fast_values)
                    EXPECT_EQ(value, -7);
                continue;
            }
            EXPECT_EQ(taken, stored);
            // Only the slots that the count covers are compared when a line was taken. The BDF
            // reader likewise looks at the count before it uses a value; read_width, for example,
            // tests for 2 before it reads values[1].
            for (int i = 0; i < stored; ++i)
                EXPECT_EQ(fast_values[i], general_values[i]) << "value " << i;
            // After a taken line the BDF reader uses piece as its current line, and piece_length
            // when it quotes that line in a stop. Both must therefore be as read_line leaves them,
            // not just the position of the next line.
            EXPECT_EQ(fast.piece, general.piece);
            EXPECT_EQ(fast.piece_length, general.piece_length);
            EXPECT_EQ(fast.next, general.next);
            // Reading on shows that the state left behind is usable: had the reader stopped a byte
            // early or late, the next text would not begin with "ENDCHAR".
            const char *next = read_line(&fast);
            ASSERT_NE(next, nullptr);
            EXPECT_TRUE(std::strncmp(next, "ENDCHAR", 7) == 0);
        }
    }
}

// Where formatted input has no defined result, the answer of scan_pattern.
TEST(ScanNumbers, StopsAtNumbersBeyond32BitsLikeThePatternScanner) {
    // Each text has one number outside the 32-bit range, placed first, second or last, so that the
    // stop comes before, between and after values that can be stored.
    const PatternCase cases[] = {
        {"CHARS %d", "CHARS 2147483648"},
        {"ENCODING %d %d", "ENCODING 65 4294967296"},
        {"BBX %d %d %d %d", "BBX 1 2 3 -9999999999"},
        {"BBX %d %d %d %d", "BBX -2147483649 1 2 3"},
    };
    for (const PatternCase &c : cases) {
        SCOPED_TRACE(c.text);
        NumbersPattern numbers = numbers_pattern(c.pattern);
        int32_t ours[4] = {-7, -7, -7, -7};
        int32_t pattern[4] = {-7, -7, -7, -7};
        // The scanners are held against each other here. IntegerBeyond32BitsStopsTheMatch fixes
        // the counts for the first three of these texts as 0, 1 and 3.
        EXPECT_EQ(scan_numbers(c.text.c_str(), numbers.keyword.c_str(), numbers.count, ours),
                  scan_pattern(c.text.c_str(), c.pattern, &pattern[0], &pattern[1], &pattern[2],
                               &pattern[3]));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(ours[i], pattern[i]) << "value " << i;
    }
}

// "12.5.5" gives 12.5 and then stops, as "%d" cannot begin at the second point, so the count is 1.
// "12e" begins like a number with an exponent but has no exponent digits, which the C standard
// makes a matching failure rather than the value 12.
const char *const float_texts[] = {
    "SIZE 12 75 75",
    "SIZE 14.7 75 75",
    "SIZE .5 1 1",
    "SIZE 5. 1 1",
    "SIZE -3 1 1",
    "SIZE +2.5e1 1 1",
    "SIZE 1.5E-1 1 1",
    "SIZE 12e 75 75",
    "SIZE 12e+ 75 75",
    "SIZE 12E-x",
    "SIZE 1e400 1 1",
    "SIZE 1e-50 1 1",
    "SIZE . 1 1",
    "SIZE - 1 1",
    "SIZE 12",
    "SIZE",
    "SIZE12 75 75",
    "SIZE 12.5.5 75 75",
    "SIZE 1e5x 1 1",
    "SIZE 0.1000000000000000055511151231257827 1 1",
    "SIZE 00012.50 3 4",
    "SIZE\t7\t8\t9",
    "SIZE 3.4028236e38 1 1",
};

TEST(ScanPattern, FloatsAsFormattedInputReadsThem) {
    for (const char *text : float_texts) {
        SCOPED_TRACE(text);
        float ours_size = -7, theirs_size = -7;
        int32_t ours[2] = {-7, -7};
        int theirs[2] = {-7, -7};
        int ours_read = scan_pattern(text, "SIZE %f%d%d", &ours_size, &ours[0], &ours[1]);
        int theirs_read = std::sscanf(text, "SIZE %f%d%d", &theirs_size, &theirs[0], &theirs[1]);
        EXPECT_EQ(ours_read, values_of(theirs_read));
        // The bytes are compared, so a float that differs in its last bit fails; no rounding
        // tolerance is given.
        EXPECT_EQ(std::memcmp(&ours_size, &theirs_size, sizeof ours_size), 0)
            << ours_size << " against " << theirs_size;
        EXPECT_EQ(ours[0], theirs[0]);
        EXPECT_EQ(ours[1], theirs[1]);
    }
}

// Some texts sit at the widths: 99 letters fill "%99s" exactly and 511 fill "%511s". A blank in a
// pattern also matches no blank at all, so "STARTFONT2.1" yields "2.1" and "FONTX" yields "X".
const PatternCase word_cases[] = {
    {"STARTFONT %511s", "STARTFONT 2.1"},
    {"STARTFONT %511s", "STARTFONT2.1"},
    {"STARTFONT %511s", "STARTFONT 2.1 extra words"},
    {"STARTFONT %511s", "STARTFONTS 2.1"},
    {"STARTFONT %511s", "STARTFONT"},
    {"STARTFONT %511s", "STARTFONT \t "},
    {"STARTCHAR %99s", "STARTCHAR " + long_name},
    {"STARTCHAR %99s", "STARTCHAR " + std::string(99, 'q') + " next"},
    {"STARTCHAR %99s", "STARTCHAR x"},
    {"FONT %511[^\n]", "FONT -Misc-Fixed-Medium  "},
    {"FONT %511[^\n]", "FONTX"},
    {"FONT %511[^\n]", "FONT"},
    {"FONT %511[^\n]", "FONT   "},
    {"FONT %511[^\n]", "FONT\tname with\tblanks"},
    {"%511s%511s%511s", "NAME \"v\""},
    {"%511s%511s%511s", "NAME 12"},
    {"%511s%511s%511s", "NAME"},
    {"%511s%511s%511s", ""},
    {"%511s%511s%511s", " \t "},
    {"%511s%511s%511s", "A B C D"},
    {"%511s%511s%511s", "\tA\tB  "},
    {"%511s%511s%511s", std::string(511, 'w')},
};

TEST(ScanPattern, WordsAsFormattedInputReadsThem) {
    for (const PatternCase &c : word_cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on \"" + c.text + "\"");
        // 512 bytes hold the widest word, 511 characters, and its terminator. No case contains
        // "?", so a buffer that still reads "?" was not written.
        char ours[3][512] = {"?", "?", "?"};
        char theirs[3][512] = {"?", "?", "?"};
        int ours_read = scan_pattern(c.text.c_str(), c.pattern, ours[0], ours[1], ours[2]);
        int theirs_read = std::sscanf(c.text.c_str(), c.pattern, theirs[0], theirs[1], theirs[2]);
        EXPECT_EQ(ours_read, values_of(theirs_read));
        for (int i = 0; i < 3; ++i)
            EXPECT_STREQ(ours[i], theirs[i]) << "value " << i;
    }
}

// "KEYWORD %Ns" as scan_word_after takes it: the keyword and the width.
TEST(ScanWordAfter, MatchesThePatternScannerOnEveryKeywordWordPattern) {
    for (const PatternCase &c : word_cases) {
        std::string pattern = c.pattern;
        // Two kinds of pattern drop out here: the three-word one has no blank before a percent
        // sign, and the FONT one ends in ']' because it reads to the end of the line.
        size_t directive = pattern.find(" %");
        if (directive == std::string::npos || pattern.back() != 's')
            continue;
        SCOPED_TRACE(pattern + " on \"" + c.text + "\"");
        std::string keyword = pattern.substr(0, directive);
        // For "STARTCHAR %99s" the blank is at 9, so the number starts at 11, and stoul stops at
        // the 's' with 99. The width does not count the terminator, which needs one more byte in
        // the buffer.
        size_t width = std::stoul(pattern.substr(directive + 2));
        char ours[512] = "?";
        char theirs[512] = "?";
        EXPECT_EQ(scan_word_after(c.text.c_str(), keyword.c_str(), width, ours),
                  scan_pattern(c.text.c_str(), c.pattern, theirs));
        EXPECT_STREQ(ours, theirs);
    }
}

// A line's text ends at its first NUL, carriage return or line feed: what
// follows one of them is never read, though it would give further values.
TEST(ScanPattern, TheTextEndsAtACarriageReturnOrLineFeed) {
    std::vector<PatternCase> cases(std::begin(integer_cases), std::end(integer_cases));
    cases.insert(cases.end(), std::begin(word_cases), std::end(word_cases));
    for (const char *text : float_texts)
        cases.push_back({"SIZE %f%d%d", text});
    for (const PatternCase &c : cases) {
        for (const char *end : {"\r", "\n", "\r\n"}) {
            // Formatted input would skip the line end as blank space: on "CHARS" followed by "\n
            // 9" it would store 9. The scanner has to answer as it does for "CHARS" alone.
            std::string longer = c.text + end + " 9 9 9 w\n";
            SCOPED_TRACE(std::string(c.pattern) + " on " + testing::PrintToString(longer));
            // Room for every kind of value the patterns store.
            union Value {
                int32_t number;
                float real;
                char word[512];
            };
            // A pointer to a union is also the address of each of its members, so the same call
            // serves patterns that store integers, floats or words.
            Value ours[4], alone[4];
            // The unions are compared whole, so bytes that no value covers must start out equal. A
            // "%d" writes 4 of the 512 bytes, and the rest would otherwise be indeterminate.
            std::memset(ours, 0, sizeof ours);
            std::memset(alone, 0, sizeof alone);
            EXPECT_EQ(
                scan_pattern(longer.c_str(), c.pattern, &ours[0], &ours[1], &ours[2], &ours[3]),
                scan_pattern(c.text.c_str(), c.pattern, &alone[0], &alone[1], &alone[2],
                             &alone[3]));
            EXPECT_EQ(std::memcmp(ours, alone, sizeof ours), 0);
            NumbersPattern numbers = numbers_pattern(c.pattern);
            // scan_numbers reads integers only. Word patterns have no "%d", and "SIZE %f%d%d" has
            // a float in front that the count of 2 leaves out, so neither can be put to it.
            if (std::string(c.pattern).find("%d") == std::string::npos ||
                std::string(c.pattern).find("%f") != std::string::npos)
                continue;
            int32_t ours_numbers[4] = {-7, -7, -7, -7};
            int32_t alone_numbers[4] = {-7, -7, -7, -7};
            EXPECT_EQ(
                scan_numbers(longer.c_str(), numbers.keyword.c_str(), numbers.count, ours_numbers),
                scan_numbers(c.text.c_str(), numbers.keyword.c_str(), numbers.count,
                             alone_numbers));
            EXPECT_EQ(std::memcmp(ours_numbers, alone_numbers, sizeof ours_numbers), 0);
        }
    }
}

// The text up to the bad number still counts: "ENCODING 65 4294967296" returns 1. The second
// number is 2 to the power of 32, which would turn into 0 if its upper bits were dropped.
TEST(ScanPattern, IntegerBeyond32BitsStopsTheMatch) {
    struct Case {
        const char *pattern;
        const char *text;
        int values;
    };
    const Case cases[] = {
        {"CHARS %d", "CHARS 2147483648", 0},
        {"CHARS %d", "CHARS -2147483649", 0},
        {"CHARS %d", "CHARS 99999999999999999999999999", 0},
        {"ENCODING %d %d", "ENCODING 65 4294967296", 1},
        {"BBX %d %d %d %d", "BBX 1 2 3 -9999999999", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        int32_t v[4] = {-7, -7, -7, -7};
        EXPECT_EQ(scan_pattern(c.text, c.pattern, &v[0], &v[1], &v[2], &v[3]), c.values);
        // Starting at the expected count, this checks that the number that stopped the match was
        // not stored, nor anything behind it.
        for (int i = c.values; i < 4; ++i)
            EXPECT_EQ(v[i], -7) << "value " << i << " stored";
    }
}

// sscanf accepts infinities, NaNs and hexadecimal floats, so it cannot serve as the reference here
// and the answers are written out. In "0x10" the scanner reads the 0 and stops at the 'x', which
// gives one value, 0.
TEST(ScanPattern, FloatReadsDecimalFormsOnly) {
    struct Case {
        const char *text;
        int values;
        float size;
    };
    const float untouched = -7;
    const Case cases[] = {
        {"SIZE inf 75 75", 0, untouched}, {"SIZE -infinity 75 75", 0, untouched},
        {"SIZE nan 75 75", 0, untouched}, {"SIZE NAN(1) 75 75", 0, untouched},
        {"SIZE 0x10 75 75", 1, 0.0f},     {"SIZE -0X1p3 75 75", 1, -0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        float size = untouched;
        int32_t x = 0, y = 0;
        EXPECT_EQ(scan_pattern(c.text, "SIZE %f%d%d", &size, &x, &y), c.values);
        // Comparing bytes tells -0.0 from 0.0, which == does not; the "-0X1p3" case needs that to
        // show that the sign was kept.
        EXPECT_EQ(std::memcmp(&size, &c.size, sizeof size), 0) << size;
    }
}

// Unlike the pattern scanner, which stops at a number beyond 32 bits, decimal_value gives the
// nearest limit. The BDF reader uses it for integer properties, so a property of 2147483648 is
// stored as 2147483647, while a CHARS line with that number is refused.
TEST(DecimalValue, SaturatesOutside32Bits) {
    struct Case {
        const char *text;
        int32_t value;
    };
    const Case cases[] = {
        {"0", 0},
        {"-", 0},
        {"+", 0},
        {"007", 7},
        {"+42", 42},
        {"-000000000000000000000042", -42},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", INT32_MAX},
        {"-2147483649", INT32_MIN},
        {"99999999999999999999999999999999", INT32_MAX},
        {"-99999999999999999999999999999999", INT32_MIN},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decimal_value(c.text), c.value) << c.text;
}

// Converting a double outside the range of the target integer is undefined in C++, so the limits,
// the infinities and NaN each need a fixed answer.
TEST(TruncateToInt32, TruncatesTowardZeroAndSaturates) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int32_t expected;
    };
    // The first value is what the BDF reader computes for "SIZE 14.7": the nearest float lies just
    // below 14.7, and ten times it truncates to 146, not 147. 2147483647.9 and -2147483648.9 are
    // in range once the fraction is dropped.
    const Case cases[] = {
        {146.99999809265137, 146},
        {-0.9, 0},
        {-1.5, -1},
        {2147483647.9, INT32_MAX},
        {2147483648.0, INT32_MAX},
        {1e300, INT32_MAX},
        {inf, INT32_MAX},
        {-2147483648.9, INT32_MIN},
        {-2147483649.0, INT32_MIN},
        {-inf, INT32_MIN},
        {std::nan(""), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(truncate_to_int32(c.value), c.expected) << c.value;
}

} // namespace
