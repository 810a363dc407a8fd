// The rules of the faults of a refused BDF file after the reader's stop.
#pragma once

#include <iterator>

#include "fontcheck/rules/rule_unit.h"

inline constexpr RuleUnit bdf_fault_units[] = {
    {RULE_CHARS_COUNT,
     {"chars-count", SEVERITY_ERROR, "glyph count", "glyph counts", 1},
     "The CHARS count against the glyph sections the file holds.",
     {{"font.bdf", EXAMPLE_PROBE_BDF, "=26 CHARS 756",
       "font.bdf:1020: error: expected a STARTCHAR line, found \"ENDFONT\" [expected-startchar]\n"
       "font.bdf:26: error: CHARS says 756, the file has 75 glyph sections [chars-count]\n"
       "font.bdf:26: note: change line 26 to CHARS 75\n"}}},
    {RULE_MISSING_LINE,
     {"missing-line", SEVERITY_ERROR, "missing line", "missing lines", 3},
     "A header or section line missing.",
     {{"font.bdf", EXAMPLE_PROBE_BDF,
       "=1 STARTFONT 2.2\n"
       "-1020",
       "font.bdf:1: error: expected a STARTFONT 2.1 line, found \"STARTFONT 2.2\" "
       "[expected-startfont]\n"
       "font.bdf:1019: error: the file ends without its ENDFONT line [missing-line]\n"
       "font.bdf:1019: note: add ENDFONT after line 1019\n"}}},
    {RULE_UNEXPECTED_LINE,
     {"unexpected-line", SEVERITY_ERROR, "unexpected line", "unexpected lines", 3},
     "A line that has no place where it stands.",
     {{"font.bdf", EXAMPLE_PROBE_BDF,
       "=1 STARTFONT 2.2\n"
       "+37 DWIDTH1 4 0",
       "font.bdf:1: error: expected a STARTFONT 2.1 line, found \"STARTFONT 2.2\" "
       "[expected-startfont]\n"
       "font.bdf:37: error: \"DWIDTH1 4 0\" is not a line of a BDF 2.1 font [unexpected-line]\n"}}},
    {RULE_BAD_VALUE,
     {"bad-value", SEVERITY_ERROR, "line with bad values", "lines with bad values", 3},
     "A keyword line whose values the reader refuses.",
     {{"font.bdf", EXAMPLE_PROBE_BDF,
       "=1 STARTFONT 2.2\n"
       "=37 DWIDTH 4 1",
       "font.bdf:1: error: expected a STARTFONT 2.1 line, found \"STARTFONT 2.2\" "
       "[expected-startfont]\n"
       "font.bdf:37: error: \"DWIDTH 4 1\": DWIDTH needs two numbers, the second 0, the first "
       "within 16 bits [bad-value]\n"}}},
    {RULE_BAD_PROPERTY,
     {"bad-property", SEVERITY_ERROR, "bad property line", "bad property lines", 3},
     "A property line with no value, or one neither an integer nor quoted.",
     {{"font.bdf", EXAMPLE_PROBE_BDF,
       "=1 STARTFONT 2.2\n"
       "=9 FAMILY_NAME Sample",
       "font.bdf:1: error: expected a STARTFONT 2.1 line, found \"STARTFONT 2.2\" "
       "[expected-startfont]\n"
       "font.bdf:9: error: property line \"FAMILY_NAME Sample\": the value is neither an integer "
       "nor a quoted string [bad-property]\n"
       "font.bdf:9: note: put the value of line 9 in double quotes\n"}}},
    {RULE_PROPERTY_LINES,
     {"property-lines", SEVERITY_ERROR, "property count", "property counts", 1},
     "More property lines than STARTPROPERTIES declares.",
     {{"font.bdf", EXAMPLE_PROBE_BDF,
       "=9 FAMILY_NAME \"Sample\n"
       "+10 Serif\"",
       "font.bdf:10: error: expected a property line (a name and an integer or quoted value) or "
       "ENDPROPERTIES, found \"Serif\\\"\" [expected-property]\n"
       "font.bdf:7: error: STARTPROPERTIES says fewer properties than the section's 18 lines "
       "[property-lines]\n"
       "font.bdf:7: note: change line 7 to STARTPROPERTIES 18\n"
       "font.bdf:9: warning: the string value of FAMILY_NAME has no closing quote: bdftopcf "
       "refuses the file [open-string]\n"
       "font.bdf:9: note: join lines 9 and 10: the string goes on there\n"}}},
    {RULE_MISSING_PROPERTY,
     {"missing-property", SEVERITY_ERROR, "missing property", "missing properties", 2},
     "FONT_ASCENT or FONT_DESCENT missing, with the value FONTBOUNDINGBOX gives.",
     {{"font.bdf", EXAMPLE_PROBE_BDF,
       "=1 STARTFONT 2.2\n"
       "=7 STARTPROPERTIES 16\n"
       "-23",
       "font.bdf:1: error: expected a STARTFONT 2.1 line, found \"STARTFONT 2.2\" "
       "[expected-startfont]\n"
       "font.bdf:24: error: the properties lack FONT_ASCENT, which the reader needs "
       "[missing-property]\n"
       "font.bdf:24: note: add FONT_ASCENT 7 before line 24 (from FONTBOUNDINGBOX)\n"}}},
    {RULE_MISSING_ENCODING,
     {"missing-encoding", SEVERITY_ERROR, "glyph without ENCODING", "glyphs without ENCODING", 3},
     "A glyph without its ENCODING line.",
     {{"font.bdf", EXAMPLE_PROBE_BDF,
       "=1 STARTFONT 2.2\n"
       "-35",
       "font.bdf:1: error: expected a STARTFONT 2.1 line, found \"STARTFONT 2.2\" "
       "[expected-startfont]\n"
       "font.bdf:35: error: glyph exclam (line 34) has no ENCODING line [missing-encoding]\n"}}},
    {RULE_MISSING_SWIDTH,
     {"missing-swidth", SEVERITY_ERROR, "glyph without SWIDTH", "glyphs without SWIDTH", 3},
     "A glyph without its SWIDTH line; the note gives the value that DWIDTH, the point size and "
     "the resolution make.",
     {{"font.bdf", EXAMPLE_PROBE_BDF,
       "=1 STARTFONT 2.2\n"
       "-36",
       "font.bdf:1: error: expected a STARTFONT 2.1 line, found \"STARTFONT 2.2\" "
       "[expected-startfont]\n"
       "font.bdf:36: error: glyph exclam (line 34) has no SWIDTH line [missing-swidth]\n"
       "font.bdf:36: note: add SWIDTH 480 0 before line 36 (from DWIDTH 4 at 8 points, 75 dpi)\n"
       "font.bdf: note: every glyph's SWIDTH is its DWIDTH times 72000 / (8 points * 75 dpi), "
       "rounded: give each glyph that lacks one its own\n"}}},
    {RULE_MISSING_DWIDTH,
     {"missing-dwidth", SEVERITY_ERROR, "glyph without DWIDTH", "glyphs without DWIDTH", 3},
     "A glyph without its DWIDTH line.",
     {{"font.bdf", EXAMPLE_PROBE_BDF,
       "=1 STARTFONT 2.2\n"
       "-37",
       "font.bdf:1: error: expected a STARTFONT 2.1 line, found \"STARTFONT 2.2\" "
       "[expected-startfont]\n"
       "font.bdf:37: error: glyph exclam (line 34) has no DWIDTH line [missing-dwidth]\n"
       "font.bdf:37: note: add DWIDTH 4 0 before line 37 (from SWIDTH 480 at 8 points, 75 dpi)\n"
       "font.bdf: note: every glyph's DWIDTH is its SWIDTH times (8 points * 75 dpi) / 72000, "
       "rounded: give each glyph that lacks one its own\n"}}},
    {RULE_MISSING_BBX,
     {"missing-bbx", SEVERITY_ERROR, "glyph without BBX", "glyphs without BBX", 3},
     "A glyph without its BBX line.",
     {{"font.bdf", EXAMPLE_PROBE_BDF,
       "=1 STARTFONT 2.2\n"
       "-38",
       "font.bdf:1: error: expected a STARTFONT 2.1 line, found \"STARTFONT 2.2\" "
       "[expected-startfont]\n"
       "font.bdf:38: error: glyph exclam (line 34) has no BBX line [missing-bbx]\n"}}},
    {RULE_MISSING_BITMAP,
     {"missing-bitmap", SEVERITY_ERROR, "glyph without BITMAP", "glyphs without BITMAP", 3},
     "A glyph without its BITMAP line.",
     {{"font.bdf", EXAMPLE_PROBE_BDF,
       "=1 STARTFONT 2.2\n"
       "-39",
       "font.bdf:1: error: expected a STARTFONT 2.1 line, found \"STARTFONT 2.2\" "
       "[expected-startfont]\n"
       "font.bdf:39: error: glyph exclam (line 34) has no BITMAP line [missing-bitmap]\n"
       "font.bdf:39: note: add BITMAP before line 39\n"}}},
    {RULE_MISSING_ENDCHAR,
     {"missing-endchar", SEVERITY_ERROR, "glyph without ENDCHAR", "glyphs without ENDCHAR", 3},
     "A glyph without its ENDCHAR line.",
     {{"font.bdf", EXAMPLE_PROBE_BDF,
       "=1 STARTFONT 2.2\n"
       "-47",
       "font.bdf:1: error: expected a STARTFONT 2.1 line, found \"STARTFONT 2.2\" "
       "[expected-startfont]\n"
       "font.bdf:47: error: glyph exclam (line 34) has no ENDCHAR line [missing-endchar]\n"
       "font.bdf:47: note: add ENDCHAR before line 47\n"}}},
    {RULE_BITMAP_ROWS,
     {"bitmap-rows", SEVERITY_ERROR, "glyph with a wrong row count",
      "glyphs with a wrong row count", 3},
     "A bitmap of another number of rows than its BBX height.",
     {{"font.bdf", EXAMPLE_PROBE_BDF, "-40",
       "font.bdf:47: error: expected an ENDCHAR line, found \"STARTCHAR parenleft\" "
       "[expected-endchar]\n"
       "font.bdf:46: error: glyph exclam (line 34): 6 rows, BBX says 7 [bitmap-rows]\n"}}},
    {RULE_BLANK_LINE,
     {"blank-line", SEVERITY_ERROR, "blank line", "blank lines", 1},
     "Every blank line outside the property section, counted in one finding.",
     {{"font.bdf", EXAMPLE_PROBE_BDF,
       "+34 \n"
       "+48 \n"
       "+62 ",
       "font.bdf:34: error: expected a STARTCHAR line, found an empty line (a blank line counts as "
       "a line here) [expected-startchar]\n"
       "font.bdf:34: note: delete line 34\n"
       "font.bdf:49: error: 2 blank lines, where the format has none: lines 49, 64 [blank-line]\n"
       "font.bdf:49: note: delete every blank line outside the property section, from line 49 "
       "on\n"
       "font.bdf: note: bdftopcf and FreeType read a font with blank lines; textprobe refuses "
       "it\n"}}},
};

// Ties the table to the title that print_rule_explanation puts in its heading. std::size takes the
// count from the array, so a unit added above is listed without a change here, and the array must
// be defined first. The two closing texts speak for the whole family and must hold for a new unit
// as well. The last one allows for findings without a note, as in the examples of unexpected-line
// and bad-value, where the message alone tells what belongs on the line.
inline constexpr RuleFamily bdf_fault_rules = {
    "BDF files: after the reader's stop", bdf_fault_units, std::size(bdf_fault_units),
    "Each is one more reason the strict reader refuses the file, found after its stop so that one "
    "run names them all.",
    "Make the edit the finding's note gives, where it gives one; otherwise give the line the "
    "message names at its place."};
