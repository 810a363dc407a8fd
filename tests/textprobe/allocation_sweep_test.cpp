// Makes each allocation of reading a small font fail in turn. Every run must
// end as the failure handling says: no font at all, with the stop saying that
// memory ran out, and nothing left allocated. A font is never returned with a
// property, a string value or a glyph less: every allocation of the reader
// holds something the font needs, the properties it supplies included.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "allocation_failures.h"
#include "bdf_test_support.h"

namespace {

const char sweep_font[] = "STARTFONT 2.1\n"
                          "FONT Sweep\n"
                          "SIZE 12 75 75\n"
                          "FONTBOUNDINGBOX 8 8 0 -1\n"
                          "STARTPROPERTIES 3\n"
                          "FONT_ASCENT 7\n"
                          "FAMILY_NAME \"Sweep\"\n"
                          "FONT_DESCENT 1\n"
                          "ENDPROPERTIES\n"
                          "CHARS 3\n"
                          "STARTCHAR x\n"
                          "ENCODING 120\n"
                          "SWIDTH 500 0\n"
                          "DWIDTH 6 0\n"
                          "BBX 5 3 0 0\n"
                          "BITMAP\n"
                          "88\n"
                          "50\n"
                          "88\n"
                          "ENDCHAR\n"
                          "STARTCHAR space\n"
                          "ENCODING 32\n"
                          "SWIDTH 500 0\n"
                          "DWIDTH 6 0\n"
                          "BBX 0 0 0 0\n"
                          "BITMAP\n"
                          "ENDCHAR\n"
                          "STARTCHAR alpha\n"
                          "ENCODING 945\n"
                          "SWIDTH 500 0\n"
                          "DWIDTH 7 0\n"
                          "BBX 9 2 0 -1\n"
                          "BITMAP\n"
                          "FF80\n"
                          "8080\n"
                          "ENDCHAR\n"
                          "ENDFONT\n";

// Every present glyph with its metrics and bitmap bytes.
std::vector<std::string> glyph_lines(Font *font) {
    std::vector<std::string> lines;
    for (int32_t row = 0; row < 256; ++row) {
        for (int32_t col = 0; col < 256; ++col) {
            Glyph *glyph = glyph_get(font, row, col);
            if (glyph == nullptr)
                continue;
            const CharMetrics &m = glyph->metrics;
            std::string line = std::to_string(row) + "," + std::to_string(col) + ":";
            for (int16_t v :
                 {m.left_bearing, m.right_bearing, m.width, m.ascent, m.descent, m.attributes})
                line += " " + std::to_string(v);
            int32_t size = (m.ascent + m.descent) * bitmap_stride(m.left_bearing, m.right_bearing);
            for (int32_t i = 0; i < size; ++i)
                line += " " + std::to_string(glyph->bitmap[i]);
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(AllocationSweep, EveryFailedAllocationEndsAsTheFailureHandlingSays) {
    BdfReadResult result;
    Font *reference = nullptr;
    long allocations = allocations_of([&] { reference = read_bdf_text(sweep_font, &result); });
    ASSERT_NE(reference, nullptr);
    const std::vector<std::string> reference_props = property_lines(reference);
    const std::vector<std::string> reference_glyphs = glyph_lines(reference);
    ASSERT_EQ(reference_glyphs.size(), 3u);
    // FAMILY_NAME from the file, and the six the reader supplies.
    ASSERT_EQ(reference_props.size(), 9u);
    font_free(reference);

    Font *font = nullptr;
    int nulls = 0, whole = 0;
    fail_each_allocation(
        allocations, [&] { font = read_bdf_text(sweep_font, &result); },
        [&](long failed) {
            SCOPED_TRACE(failed);
            if (font == nullptr) {
                EXPECT_EQ(result.stop.status, BDF_OUT_OF_MEMORY);
                ++nulls;
                return;
            }
            // Only the table behind the warnings is bookkeeping the font can
            // do without.
            EXPECT_EQ(property_lines(font), reference_props);
            EXPECT_EQ(glyph_lines(font), reference_glyphs);
            ++whole;
            font_free(font);
        });
    EXPECT_LE(whole, 1);
    EXPECT_EQ(nulls + whole, allocations);
}

} // namespace
