// What a font may be read with but probably does not mean: each warning with
// its count, its first instance and its lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "allocation_failures.h"
#include "bdf_test_support.h"

namespace {

// The warnings given, one clause per kind, in a fixed order; empty for none.
std::string describe(const BdfWarnings &w) {
    // A clause is added only where its count is not zero, or for the property count where differs
    // is set, so the other fields of a warning that was not given are never looked at.
    std::vector<std::string> clauses;
    if (w.code_twice.count != 0)
        clauses.push_back("code twice: " + std::to_string(w.code_twice.count) + ", code " +
                          std::to_string(w.code_twice.code) + ", lines " +
                          std::to_string(w.code_twice.earlier_line) + " and " +
                          std::to_string(w.code_twice.later_line));
    if (w.code_not_shown.count != 0)
        clauses.push_back("not shown: " + std::to_string(w.code_not_shown.count) + ", code " +
                          std::to_string(w.code_not_shown.code) + ", line " +
                          std::to_string(w.code_not_shown.line));
    if (w.property_count.differs)
        clauses.push_back("property count: declared " + std::to_string(w.property_count.declared) +
                          ", given " + std::to_string(w.property_count.given) + ", line " +
                          std::to_string(w.property_count.line));
    if (w.property_twice.count != 0)
        clauses.push_back("property twice: " + std::to_string(w.property_twice.count) + ", " +
                          w.property_twice.name + (w.property_twice.name_cut ? " (cut)" : "") +
                          ", line " + std::to_string(w.property_twice.line));
    if (w.name_cut.count != 0)
        clauses.push_back("name cut: " + std::to_string(w.name_cut.count) + ", line " +
                          std::to_string(w.name_cut.line));
    // The separator goes before each clause but the first, so one warning reads as its clause
    // alone and no warning as an empty string.
    std::string text;
    for (const std::string &clause : clauses)
        text += (text.empty() ? "" : "; ") + clause;
    return text;
}

const std::string two_properties = "FONT_ASCENT 8\nFONT_DESCENT 2\n";

// A glyph section of eight lines.
std::string section(const std::string &name, const std::string &encoding) {
    return glyph_section(name, encoding, "6 0", "1 1 0 0", "80\n");
}

// Sections that follow two property lines: the first begins at line 10, the
// next ones every eight lines.
std::string font_of(const std::vector<std::string> &encodings) {
    std::string sections;
    for (const std::string &encoding : encodings)
        sections += section("g", encoding);
    // The declared number of sections is taken from the list, so it agrees with what follows. All
    // sections share the name "g", which brings no warning of its own.
    return font_with(two_properties, 2, sections, static_cast<int>(encodings.size()));
}

// warnings is the whole text expected from describe, so a case also fails on a warning of a kind
// it does not name.
struct WarningCase {
    const char *what;
    std::string text;
    std::string warnings;
};

std::vector<WarningCase> warning_cases() {
    const std::string long_property = std::string(90, 'P') + " 1\n";
    return {
        {"none", minimal_bdf, ""},
        {"a code given twice", font_of({"65", "65"}), "code twice: 1, code 65, lines 10 and 18"},
        {"the first of several kept", font_of({"65", "66", "65", "66"}),
         "code twice: 2, code 65, lines 10 and 26"},
        {"the second number gives the same code", font_of({"65", "-1 65"}),
         "code twice: 1, code 65, lines 10 and 18"},
        {"a code beyond 16 bits replaces nothing", font_of({"65", "65601"}),
         "not shown: 1, code 65601, line 18"},
        {"codes beyond 16 bits", font_of({"65601", "70000", "65"}),
         "not shown: 2, code 65601, line 10"},
        {"sections without a code", font_of({"-1", "-1"}), ""},
        {"fewer properties than declared", font_with(two_properties, 3, section("g", "65"), 1),
         "property count: declared 3, given 2, line 5"},
        {"a blank line is no property",
         font_with("FONT_ASCENT 8\n\nFONT_DESCENT 2\n", 3, section("g", "65"), 1),
         "property count: declared 3, given 2, line 5"},
        {"a property given twice",
         font_with(two_properties + "FONT_ASCENT 9\n", 3, section("g", "65"), 1),
         "property twice: 1, FONT_ASCENT, line 8"},
        {"a long name given twice",
         font_with(two_properties + long_property + long_property, 4, section("g", "65"), 1),
         "property twice: 1, " + std::string(80, 'P') + " (cut), line 9"},
        {"a glyph name of 100 characters",
         font_with(two_properties, 2, section(std::string(100, 'n'), "65"), 1),
         "name cut: 1, line 10"},
        {"a glyph name of 99 characters",
         font_with(two_properties, 2, section(std::string(99, 'n') + " more", "65"), 1), ""},
        {"comment lines count",
         edited(font_of({"65", "65"}), "ENDPROPERTIES", "ENDPROPERTIES\nCOMMENT x\nCOMMENT y\n"),
         "code twice: 1, code 65, lines 12 and 20"},
    };
}

TEST(BdfWarnings, EachKindWithItsCountFirstInstanceAndLines) {
    for (const WarningCase &c : warning_cases()) {
        SCOPED_TRACE(c.what);
        BdfReadResult result;
        Font *font = read_bdf_text(c.text, &result);
        // A warning never refuses the font: each case must give a font and a complete read besides
        // its warnings.
        EXPECT_NE(font, nullptr);
        EXPECT_EQ(result.stop.status, BDF_COMPLETE);
        EXPECT_EQ(describe(result.warnings), c.warnings);
        font_free(font);
    }
}

TEST(BdfWarnings, ThoseBeforeAFailureStay) {
    BdfReadResult result;
    Font *font = read_bdf_text(
        font_with(two_properties + "FONT_ASCENT 9\n", 3, section("g", "65"), 0), &result);
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(result.stop.expected, BDF_CHARS);
    EXPECT_EQ(describe(result.warnings), "property twice: 1, FONT_ASCENT, line 8");
}

// The table of lines of the stored codes is the reader's only allocation for
// warnings. Without it a code given twice still counts, without its earlier
// line; the font is read as before.
TEST(BdfWarnings, WithoutMemoryForTheLinesOfCodesTheEarlierLineIsUnknown) {
    const std::string text = font_of({"65", "65"});
    BdfReadResult result;
    Font *font = nullptr;
    // A first read with nothing failing counts the allocations, so that the loop below can fail
    // each of them in turn.
    long allocations = allocations_of([&] { font = read_bdf_text(text, &result); });
    ASSERT_NE(font, nullptr);
    font_free(font);
    int unknown = 0;
    fail_each_allocation(
        allocations, [&] { font = read_bdf_text(text, &result); },
        [&](long) {
            // Most failures may leave no font, and those runs are passed over here. Lines are
            // numbered from 1, so an earlier line of 0 can only mean that it is not known. The
            // later line, 18, is still told, because it is the line being read when the repeat is
            // found.
            if (font != nullptr && result.warnings.code_twice.earlier_line == 0) {
                ++unknown;
                EXPECT_EQ(describe(result.warnings), "code twice: 1, code 65, lines 0 and 18");
                // The glyph must still be found under its code: only the warning loses a detail.
                EXPECT_NE(glyph_get(font, 0, 65), nullptr);
            }
            font_free(font);
        });
    // Exactly one of the failed allocations may have this effect. None would mean that the table's
    // failure was not reached or that it cost the font; more would mean that another allocation
    // also loses the line.
    EXPECT_EQ(unknown, 1);
}

} // namespace
