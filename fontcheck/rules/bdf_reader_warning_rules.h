// The rules of what the text reader passes over in a BDF file it accepts.
#pragma once

#include <iterator>

#include "fontcheck/rules/rule_unit.h"

inline constexpr RuleUnit bdf_reader_warning_units[] = {
    {RULE_PROPERTY_COUNT,
     {"property-count", SEVERITY_WARNING, "STARTPROPERTIES count that differs",
      "STARTPROPERTIES counts that differ", 1},
     "STARTPROPERTIES declares another number of properties than the section gives.",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "=5 STARTPROPERTIES 3",
       "font.bdf:5: warning: STARTPROPERTIES declares 3 properties, the section gives 2: bdftopcf "
       "refuses the file [property-count]\n"
       "font.bdf:5: note: change line 5 to STARTPROPERTIES 2\n"}}},
    {RULE_PROPERTY_TWICE,
     {"property-twice", SEVERITY_WARNING, "property given twice", "properties given twice", 1},
     "A property given twice; the report keeps the later value.",
     {{"font.bdf", EXAMPLE_SMALL_BDF,
       "=5 STARTPROPERTIES 3\n"
       "+8 FONT_ASCENT 4",
       "font.bdf:8: warning: property \"FONT_ASCENT\" given twice: the later value is kept "
       "[property-twice]\n"}}},
    {RULE_GLYPH_NAME_CUT,
     {"glyph-name-cut", SEVERITY_WARNING, "glyph name cut", "glyph names cut", 1},
     "A glyph name longer than the report holds.",
     {{"font.bdf", EXAMPLE_SMALL_BDF,
       "=10 STARTCHAR "
       "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
       "nnnnnnnnnnnnnnnnnnnnnnnnnnnnn",
       "font.bdf:10: warning: glyph name cut to 99 characters [glyph-name-cut]\n"}}},
    {RULE_CODE_TWICE,
     {"code-twice", SEVERITY_WARNING, "code given twice", "codes given twice", 1},
     "Two glyph sections have one code; the report shows the later one.",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "=22 ENCODING 65",
       "font.bdf:21: warning: code 0x0041 given twice: this glyph replaces the one at line 10 "
       "[code-twice]\n"}}},
    {RULE_CODE_NOT_SHOWN,
     {"code-not-shown", SEVERITY_NOTE, "code above 65535", "codes above 65535", 1},
     "A code above 65535: the glyph section is read and checked, but the report has no place for "
     "it. A note on the report, not a fault of the font: the file stays accepted, --strict too.",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "=22 ENCODING 65601",
       "font.bdf:21: note: code 0x10041 is above 65535 and not shown [code-not-shown]\n"},
      {"font.bdf", EXAMPLE_SMALL_BDF, "=22 ENCODING 65601",
       "font.bdf:21: note: code 0x10041 is above 65535 and not shown [code-not-shown]\n"
       "font.bdf: ok: BDF 2.1, 2 glyphs, codes 0x0041-0x0041, 8 properties\n",
       "--strict"}},
     nullptr,
     "Nothing to mend in the font; a code above 65535 is shown by tools that draw all of Unicode."},
};

// The closing advice speaks of counts, repeated values and long names, which does not suit a code
// above 65535; that unit therefore ends with a text of its own, after a nullptr for the reason it
// leaves out.
inline constexpr RuleFamily bdf_reader_warning_rules = {
    "BDF files: what the reader passed over", bdf_reader_warning_units,
    std::size(bdf_reader_warning_units),
    "The reader reads the file but passes over part of it, so the report, and a font made from the "
    "file, differ from what its author wrote.",
    "Make the file say what it means once: the count it declares, one value for each property and "
    "code, glyph names the report can hold."};
