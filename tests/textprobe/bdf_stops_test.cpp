// Where and why the reader stops: the line of the file, what was due there and
// the text found, for each way a font fails, and the same outcome with or
// without a result record.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "allocation_failures.h"
#include "bdf_fault_cases.h"
#include "bdf_test_support.h"
#include "captured_output.h"
#include "fontmodel/memory_testing.h"

namespace {

std::string with(const std::string &line, const std::string &replacement) {
    return minimal_bdf_with(line, replacement);
}

void expect_stop(const BdfStop &stop, const BdfFaultCase &c) {
    EXPECT_EQ(stop.status, c.expected == read_to_the_end ? BDF_COMPLETE : BDF_REFUSED);
    if (c.expected != read_to_the_end) {
        EXPECT_EQ(stop.expected, c.expected);
    }
    EXPECT_EQ(stop.line, c.line);
    EXPECT_EQ(stop.at_end, c.at_end);
    EXPECT_EQ(std::string(stop.found, stop.found_length), c.found);
    EXPECT_EQ(stop.found_cut, c.found_cut);
}

TEST(BdfStops, EachFailureTellsItsLineWhatWasDueAndWhatWasFound) {
    for (const BdfFaultCase &c : bdf_fault_cases()) {
        SCOPED_TRACE(c.name);
        BdfReadResult result;
        std::memset(&result, 0x5A, sizeof result);
        Font *font = read_bdf_text(c.text, &result);
        EXPECT_EQ(font != nullptr, c.expected == read_to_the_end);
        expect_stop(result.stop, c);
        font_free(font);
    }
}

// Asking for the stop changes nothing in what is read.
TEST(BdfStops, TheFontIsTheSameWithAndWithoutAResult) {
    for (const BdfFaultCase &c : bdf_fault_cases()) {
        SCOPED_TRACE(c.name);
        BdfReadResult result;
        Font *with_result = read_bdf_text(c.text, &result);
        Font *without = read_bdf_text(c.text);
        ASSERT_EQ(with_result != nullptr, without != nullptr);
        if (without != nullptr) {
            EXPECT_EQ(report_text(with_result), report_text(without));
        }
        font_free(with_result);
        font_free(without);
    }
}

TEST(BdfStops, TheFoundTextIsCutTo80Bytes) {
    const std::string size_line = "SIZE 12 75 75" + std::string(200, ' ') + "x";
    BdfReadResult result;
    Font *font = read_bdf_text(with("SIZE 12 75 75", "SIZ" + size_line.substr(4) + "\n"), &result);
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(result.stop.expected, BDF_SIZE);
    EXPECT_EQ(std::string(result.stop.found), ("SIZ" + size_line.substr(4)).substr(0, 80));
    EXPECT_TRUE(result.stop.found_cut);

    // Exactly 80 bytes are not cut.
    const std::string eighty = "SIZ" + std::string(77, '9');
    font = read_bdf_text(with("SIZE 12 75 75", eighty + "\n"), &result);
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(std::string(result.stop.found), eighty);
    EXPECT_EQ(result.stop.found_length, 80u);
    EXPECT_FALSE(result.stop.found_cut);
}

// The line found keeps its NUL bytes, up to its first carriage return or line
// feed; the reader took the line's text only up to the first NUL.
TEST(BdfStops, TheFoundTextKeepsNulBytes) {
    struct Case {
        const char *what;
        std::string line;
        std::string found;
        bool cut;
    };
    const Case cases[] = {
        {"NUL inside", std::string("SIZE\0 12 75 75\n", 15), std::string("SIZE\0 12 75 75", 14),
         false},
        {"NUL then a carriage return", std::string("SIZ\0x\ry\n", 9), std::string("SIZ\0x", 5),
         false},
        {"NUL early in a long line", "S" + std::string(1, '\0') + std::string(100, 'z') + "\n",
         ("S" + std::string(1, '\0') + std::string(100, 'z')).substr(0, 80), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BdfReadResult result;
        Font *font = read_bdf_text(with("SIZE 12 75 75", c.line), &result);
        EXPECT_EQ(font, nullptr);
        EXPECT_EQ(result.stop.expected, BDF_SIZE);
        EXPECT_EQ(result.stop.line, 3u);
        EXPECT_EQ(std::string(result.stop.found, result.stop.found_length), c.found);
        EXPECT_EQ(result.stop.found[result.stop.found_length], '\0');
        EXPECT_EQ(result.stop.found_cut, c.cut);
    }
}

// Every allocation that fails the font is told as memory that ran out, at the
// line where it was made; fonts read all the same end at their ENDFONT line.
TEST(BdfStops, AFailedAllocationIsMemoryThatRanOut) {
    const std::string text = with("FONT_DESCENT 0", "FONT_DESCENT 0\nFAMILY_NAME \"M\"\n");
    const std::string font_text = edited(text, "STARTPROPERTIES 2", "STARTPROPERTIES 3\n");
    BdfReadResult result;
    Font *font = nullptr;
    long allocations = allocations_of([&] { font = read_bdf_text(font_text, &result); });
    ASSERT_NE(font, nullptr);
    font_free(font);
    int failed = 0;
    fail_each_allocation(
        allocations, [&] { font = read_bdf_text(font_text, &result); },
        [&](long) {
            if (font == nullptr) {
                ++failed;
                EXPECT_EQ(result.stop.status, BDF_OUT_OF_MEMORY);
                EXPECT_FALSE(result.stop.at_end);
            } else {
                EXPECT_EQ(result.stop.status, BDF_COMPLETE);
                EXPECT_EQ(result.stop.line, 20u);
            }
            font_free(font);
        });
    EXPECT_GT(failed, 0);
    // The first allocation is the font itself: no line has been read yet.
    mem_fail_at(1);
    EXPECT_EQ(read_bdf_text(font_text, &result), nullptr);
    mem_fail_at(0);
    EXPECT_EQ(result.stop.status, BDF_OUT_OF_MEMORY);
    EXPECT_EQ(result.stop.line, 0u);
    EXPECT_STREQ(result.stop.found, "");
}

// A box 65535 pixels wide and 4000 rows high needs 32 MiB for a file of 12 KB.
TEST(BdfStops, TheBitmapAllowanceStopsAtTheBitmapLine) {
    std::string rows;
    for (int i = 0; i < 4000; ++i)
        rows += "01\n";
    BdfReadResult result;
    Font *font =
        read_bdf_text(font_with("FONT_ASCENT 1\nFONT_DESCENT 0\n", 2,
                                glyph_section("c", "99", "1 0", "65535 4000 -32768 0", rows), 1),
                      &result);
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(result.stop.expected, BDF_BITMAP_ALLOWANCE);
    EXPECT_EQ(result.stop.line, 15u);
    EXPECT_STREQ(result.stop.found, "BITMAP");
}

} // namespace
