// Assembling a whole Font: its name, and every out-of-memory path.
#include <gtest/gtest.h>

#include <algorithm>

#include "allocation_failures.h"
#include "fontmodel/memory.h"
#include "fontmodel/memory_testing.h"
#include "pcf_test_support.h"

namespace {

TEST(ReadFont, OnlyANonEmptyStringPropertyNamesTheFont) {
    struct NameCase {
        std::vector<TestProperty> properties;
        const char *name; // null: no name
    };
    const NameCase cases[] = {
        {{string_property("FONT", "Sample")}, "Sample"},
        {{int_property("FONT", 12)}, nullptr},
        {{string_property("FONT", "")}, nullptr},
        {{string_property("FONT_NAME", "Sample")}, nullptr},
        {{}, nullptr},
    };
    for (const NameCase &c : cases) {
        TestFont font = sample_font();
        font.properties = c.properties;
        ReadOutcome read = read_pcf(pcf_font_file(font));
        ASSERT_NE(read.font, nullptr);
        if (c.name == nullptr)
            EXPECT_EQ(read.font->name, nullptr);
        else
            EXPECT_STREQ(read.font->name, c.name);
        font_free(read.font);
    }
}

TEST(ReadFont, ComputesTheBoundsOverEveryGlyph) {
    ReadOutcome read = read_pcf(pcf_font_file(sample_font()));
    ASSERT_NE(read.font, nullptr);
    std::string report = report_text(read.font);
    const std::string bounds = "minbound\nleft -1, right 0, ascent 0, descent -4, width 4\n"
                               "maxbound\nleft 2, right 19, ascent 9, descent 2, width 20\n";
    EXPECT_EQ(report.substr(report.find('\n') + 1, bounds.size()), bounds);
    font_free(read.font);
}

TEST(ReadFont, NoMemoryForTheFontFailsWithoutALine) {
    mem_fail_at(1);
    ReadOutcome read = read_pcf(pcf_font_file(sample_font()));
    mem_fail_at(0);
    EXPECT_EQ(read.font, nullptr);
    EXPECT_EQ(read.messages, "");
    EXPECT_EQ(read.result.stop.status, PCF_NO_MEMORY);
    EXPECT_EQ(read.result.stop.table_type, 0u);
    EXPECT_STREQ(read.result.stop.detail, "no memory for the Font");
}

// The sample font with its properties table last in the file and the end of
// the file cutting the name of its last property: that name is then copied to
// be terminated.
Bytes properties_cut_by_the_file_end() {
    std::vector<PcfTableBlob> blobs = pcf_tables(sample_font(), PcfLayout{});
    std::rotate(blobs.begin(), blobs.begin() + 1, blobs.end());
    Bytes file = pcf_file(blobs);
    file.resize(file.size() - 2); // the value's zero and the name's
    return file;
}

// Failing each allocation in turn: every run must end cleanly, with the font
// either missing or complete except for what could not be allocated, and
// nothing left allocated once the font is freed.
TEST(ReadFont, EveryAllocationFailureEndsCleanly) {
    for (const Bytes &file : {pcf_font_file(sample_font()), properties_cut_by_the_file_end()}) {
        std::string clean;
        long needed = allocations_of([&] { clean = probe(file); });
        ASSERT_GT(needed, 10);
        ASSERT_NE(clean.find("\nCOPYRIGHT : \n"), std::string::npos) << clean;
        int failed_reads = 0;
        ReadOutcome read{};
        // One beyond the allocations needed: that run fails nothing.
        fail_each_allocation(
            needed + 1, [&] { read = read_pcf(file); },
            [&](long n) {
                if (read.font == nullptr) {
                    ++failed_reads;
                    // The tables take no memory, so no failure has a line of its own.
                    EXPECT_EQ(read.messages, "") << "allocation " << n;
                    return;
                }
                std::string report = read.messages + report_text(read.font);
                font_free(read.font);
                if (n > needed)
                    EXPECT_EQ(report, clean);
                else
                    EXPECT_NE(report, clean) << "allocation " << n << " failed without a trace";
            });
        EXPECT_GT(failed_reads, 0);
    }
}

} // namespace
