// Makes each allocation of reading a small font fail in turn. Every run must
// end as the failure handling says: no font at all, or the complete font with
// one optional property silently absent (or, when only its string value could
// not be copied, reading as the integer 0), and nothing left allocated once the
// font is freed.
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

std::string name_of(const std::string &property_line) {
    return property_line.substr(0, property_line.find(" : "));
}

// The one property of reference that got lost in got: absent, or a string
// property (one of strings) turned into the integer 0. Empty when got is not
// such a loss of one property.
std::string lost_property(const std::vector<std::string> &reference,
                          const std::set<std::string> &strings,
                          const std::vector<std::string> &got) {
    for (size_t i = 0; i < reference.size(); ++i) {
        std::vector<std::string> absent = reference;
        absent.erase(absent.begin() + static_cast<long>(i));
        std::vector<std::string> zeroed = reference;
        zeroed[i] = name_of(reference[i]) + " : 0";
        if (got == absent || (strings.count(name_of(reference[i])) != 0 && got == zeroed))
            return name_of(reference[i]);
    }
    return "";
}

TEST(AllocationSweep, EveryFailedAllocationEndsAsTheFailureHandlingSays) {
    Font *reference = nullptr;
    long allocations = allocations_of([&] { reference = read_bdf_text(sweep_font); });
    ASSERT_NE(reference, nullptr);
    const std::vector<std::string> reference_props = property_lines(reference);
    const std::vector<std::string> reference_glyphs = glyph_lines(reference);
    std::set<std::string> strings;
    for (int32_t i = 0; i < reference->prop_count; ++i) {
        if (reference->props[i].string_value != nullptr)
            strings.insert(reference->props[i].name);
    }
    ASSERT_EQ(reference_glyphs.size(), 3u);
    font_free(reference);

    std::set<std::string> lost;
    int nulls = 0;
    Font *font = nullptr;
    fail_each_allocation(
        allocations, [&] { font = read_bdf_text(sweep_font); },
        [&](long) {
            if (font == nullptr) {
                ++nulls;
                return;
            }
            EXPECT_STREQ(font->name, "Sweep");
            EXPECT_EQ(glyph_lines(font), reference_glyphs);
            std::string name = lost_property(reference_props, strings, property_lines(font));
            EXPECT_NE(name, "") << "not one optional property lost";
            EXPECT_NE(name, "FONT_ASCENT");
            EXPECT_NE(name, "FONT_DESCENT");
            lost.insert(name);
            font_free(font);
        });
    // Each optional property, and none of the required ones, can be lost alone.
    EXPECT_EQ(lost, (std::set<std::string>{"FAMILY_NAME", "FONT", "POINT_SIZE", "RESOLUTION",
                                           "X_HEIGHT", "QUAD_WIDTH", "WEIGHT"}));
    EXPECT_GT(nulls, 0);
}

} // namespace
