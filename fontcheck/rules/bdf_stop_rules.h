// The rules of the text reader's stops: the line where it refused a BDF file,
// and why.
#pragma once

#include <iterator>

#include "fontcheck/rules/rule_unit.h"

// Describes, as constant data, each place where the strict BDF reader gives up, roughly in the
// order a file is read: header, properties, CHARS, the lines of a glyph, ENDFONT, and last the
// memory allowance for bitmaps. Every unit is an error and pairs a rule with an edit of the small
// font and the messages it brings. The stop comes first in those messages, followed by findings of
// other rules such as chars-count or bitmap-rows, even where these name an earlier line. A change
// to the wording of those rules, or to the small font, therefore reaches these texts too.
inline constexpr RuleUnit bdf_stop_units[] = {
    {RULE_EXPECTED_STARTFONT,
     {"expected-startfont", SEVERITY_ERROR, "missing or malformed STARTFONT line",
      "missing or malformed STARTFONT lines", 1},
     "The file does not begin with STARTFONT 2.1; a PCF file with damaged first bytes is read as "
     "BDF and refused here.",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "=1 STARTFONT 2.2",
       "font.bdf:1: error: expected a STARTFONT 2.1 line, found \"STARTFONT 2.2\" "
       "[expected-startfont]\n"}}},
    {RULE_EXPECTED_FONT,
     {"expected-font", SEVERITY_ERROR, "missing or malformed FONT line",
      "missing or malformed FONT lines", 1},
     "No FONT line with a name after STARTFONT.",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "=2 FONT",
       "font.bdf:2: error: expected a FONT line, found \"FONT\" [expected-font]\n"}}},
    {RULE_EXPECTED_SIZE,
     {"expected-size", SEVERITY_ERROR, "missing or malformed SIZE line",
      "missing or malformed SIZE lines", 1},
     "No SIZE line with a point size of at least 1 and two equal resolutions.",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "=3 SIZE 12 75 100",
       "font.bdf:3: error: expected a SIZE line with a point size of at least 1 and two equal "
       "resolutions, found \"SIZE 12 75 100\" [expected-size]\n"}}},
    {RULE_EXPECTED_FONTBOUNDINGBOX,
     {"expected-fontboundingbox", SEVERITY_ERROR, "missing or malformed FONTBOUNDINGBOX line",
      "missing or malformed FONTBOUNDINGBOX lines", 1},
     "No FONTBOUNDINGBOX line of four numbers after SIZE.",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "+4 ",
       "font.bdf:4: error: expected a FONTBOUNDINGBOX line, found an empty line (a blank line "
       "counts as a line here) [expected-fontboundingbox]\n"
       "font.bdf:4: note: delete line 4\n"}}},
    {RULE_EXPECTED_STARTPROPERTIES,
     {"expected-startproperties", SEVERITY_ERROR, "missing or malformed STARTPROPERTIES line",
      "missing or malformed STARTPROPERTIES lines", 1},
     "No STARTPROPERTIES line after FONTBOUNDINGBOX.",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "+5 ",
       "font.bdf:5: error: expected a STARTPROPERTIES line, found an empty line (a blank line "
       "counts as a line here) [expected-startproperties]\n"
       "font.bdf:5: note: delete line 5\n"}}},
    {RULE_EXPECTED_PROPERTY,
     {"expected-property", SEVERITY_ERROR, "malformed property line", "malformed property lines",
      1},
     "A property line that holds one word, or more than two without quotes.",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "=6 COPYRIGHT public domain",
       "font.bdf:6: error: expected a property line (a name and an integer or quoted value) or "
       "ENDPROPERTIES, found \"COPYRIGHT public domain\" [expected-property]\n"
       "font.bdf:8: error: the properties lack FONT_ASCENT, which the reader needs "
       "[missing-property]\n"
       "font.bdf:8: note: add FONT_ASCENT 3 before line 8 (from FONTBOUNDINGBOX)\n"}}},
    {RULE_EXPECTED_ENDPROPERTIES,
     {"expected-endproperties", SEVERITY_ERROR, "missing ENDPROPERTIES line",
      "missing ENDPROPERTIES lines", 1},
     "More property lines than STARTPROPERTIES declares.",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "=5 STARTPROPERTIES 1",
       "font.bdf:7: error: expected an ENDPROPERTIES line, the declared properties being given, "
       "found \"FONT_DESCENT 1\" [expected-endproperties]\n"
       "font.bdf:5: error: STARTPROPERTIES says fewer properties than the section's 2 lines "
       "[property-lines]\n"
       "font.bdf:5: note: change line 5 to STARTPROPERTIES 2\n"}}},
    {RULE_MISSING_ASCENT_DESCENT,
     {"missing-ascent-descent", SEVERITY_ERROR, "missing FONT_ASCENT or FONT_DESCENT",
      "missing FONT_ASCENT or FONT_DESCENT properties", 1},
     "The property section ends without FONT_ASCENT or FONT_DESCENT.",
     {{"font.bdf", EXAMPLE_SMALL_BDF,
       "=5 STARTPROPERTIES 1\n"
       "-7",
       "font.bdf:7: error: FONT_ASCENT and FONT_DESCENT are required properties "
       "[missing-ascent-descent]\n"
       "font.bdf:7: note: add FONT_DESCENT 1 before line 7 (from FONTBOUNDINGBOX)\n"}}},
    {RULE_EXPECTED_CHARS,
     {"expected-chars", SEVERITY_ERROR, "missing or malformed CHARS line",
      "missing or malformed CHARS lines", 1},
     "No CHARS line with a count of at least 1 after the properties.",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "-9",
       "font.bdf:9: error: expected a CHARS line with a count of at least 1, found \"STARTCHAR A\" "
       "[expected-chars]\n"
       "font.bdf:9: error: no CHARS line; the file has 2 glyph sections [chars-count]\n"
       "font.bdf:9: note: add CHARS 2 before line 9\n"}}},
    {RULE_EXPECTED_STARTCHAR,
     {"expected-startchar", SEVERITY_ERROR, "missing or malformed STARTCHAR line",
      "missing or malformed STARTCHAR lines", 1},
     "Fewer glyph sections than CHARS declares, or a section that does not begin with STARTCHAR "
     "and a name.",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "=9 CHARS 3",
       "font.bdf:33: error: expected a STARTCHAR line, found \"ENDFONT\" [expected-startchar]\n"
       "font.bdf:9: error: CHARS says 3, the file has 2 glyph sections [chars-count]\n"
       "font.bdf:9: note: change line 9 to CHARS 2\n"}}},
    {RULE_EXPECTED_ENCODING,
     {"expected-encoding", SEVERITY_ERROR, "missing or malformed ENCODING line",
      "missing or malformed ENCODING lines", 1},
     "No ENCODING line after STARTCHAR.",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "-11",
       "font.bdf:11: error: expected an ENCODING line, found \"SWIDTH 500 0\" "
       "[expected-encoding]\n"}}},
    {RULE_EXPECTED_CODE,
     {"expected-code", SEVERITY_ERROR, "code below -1", "codes below -1", 1},
     "An ENCODING line with a code below -1.",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "=11 ENCODING -2",
       "font.bdf:11: error: expected an ENCODING line with codes of -1 or more, found \"ENCODING "
       "-2\" [expected-code]\n"}}},
    {RULE_EXPECTED_SWIDTH,
     {"expected-swidth", SEVERITY_ERROR, "missing or malformed SWIDTH line",
      "missing or malformed SWIDTH lines", 1},
     "No SWIDTH line of two numbers, the second 0.",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "-12",
       "font.bdf:12: error: expected an SWIDTH line of two numbers, the second 0, found \"DWIDTH 4 "
       "0\" [expected-swidth]\n"
       "font.bdf:12: note: add SWIDTH 480 0 before line 12 (from DWIDTH 4 at 8 points, 75 dpi)\n"
       "font.bdf: note: every glyph's SWIDTH is its DWIDTH times 72000 / (8 points * 75 dpi), "
       "rounded: give each glyph that lacks one its own\n"}}},
    {RULE_EXPECTED_DWIDTH,
     {"expected-dwidth", SEVERITY_ERROR, "missing or malformed DWIDTH line",
      "missing or malformed DWIDTH lines", 1},
     "No DWIDTH line of two numbers, the second 0.",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "=13 DWIDTH 4 1",
       "font.bdf:13: error: expected a DWIDTH line of two numbers, the second 0, found \"DWIDTH 4 "
       "1\" [expected-dwidth]\n"}}},
    {RULE_EXPECTED_BBX,
     {"expected-bbx", SEVERITY_ERROR, "missing or malformed BBX line",
      "missing or malformed BBX lines", 1},
     "No BBX line of four numbers, width and height not negative.",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "=14 BBX 4 -2 0 0",
       "font.bdf:14: error: expected a BBX line of four numbers, width and height not negative, "
       "found \"BBX 4 -2 0 0\" [expected-bbx]\n"}}},
    {RULE_METRICS_OUT_OF_RANGE,
     {"metrics-out-of-range", SEVERITY_ERROR, "glyph with metrics out of range",
      "glyphs with metrics out of range", 1},
     "The glyph's DWIDTH or bounding box puts a metric outside the 16-bit range.",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "=14 BBX 4 4 40000 -1",
       "font.bdf:14: error: glyph metrics out of range: each must fit 16 bits "
       "[metrics-out-of-range]\n"}}},
    {RULE_EXPECTED_ATTRIBUTES_OR_BITMAP,
     {"expected-attributes-or-bitmap", SEVERITY_ERROR, "missing BITMAP line",
      "missing BITMAP lines", 1},
     "No ATTRIBUTES or BITMAP line after BBX.",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "=15 VVECTOR 1 2",
       "font.bdf:15: error: expected an ATTRIBUTES or BITMAP line, found \"VVECTOR 1 2\" "
       "[expected-attributes-or-bitmap]\n"}}},
    {RULE_EXPECTED_BITMAP,
     {"expected-bitmap", SEVERITY_ERROR, "missing BITMAP line after ATTRIBUTES",
      "missing BITMAP lines after ATTRIBUTES", 1},
     "No BITMAP line after an ATTRIBUTES line.",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "=27 ATTRIBUTES 0000",
       "font.bdf:27: error: expected a BITMAP line, found \"ATTRIBUTES 0000\" "
       "[expected-bitmap]\n"}}},
    {RULE_EXPECTED_BITMAP_ROW,
     {"expected-bitmap-row", SEVERITY_ERROR, "missing bitmap row", "missing bitmap rows", 1},
     "The file ends inside a bitmap; any line is taken as a row, so only the end stops here.",
     {{"font.bdf", EXAMPLE_SMALL_BDF,
       "-17\n"
       "-18\n"
       "-19\n"
       "-20\n"
       "-21\n"
       "-22\n"
       "-23\n"
       "-24\n"
       "-25\n"
       "-26\n"
       "-27\n"
       "-28\n"
       "-29\n"
       "-30\n"
       "-31\n"
       "-32\n"
       "-33",
       "font.bdf:16: error: expected a bitmap row, found the end of the file "
       "[expected-bitmap-row]\n"
       "font.bdf:16: note: add ENDCHAR after line 16\n"
       "font.bdf:16: note: add ENDFONT after line 16\n"}}},
    {RULE_EXPECTED_ENDCHAR,
     {"expected-endchar", SEVERITY_ERROR, "missing ENDCHAR line", "missing ENDCHAR lines", 1},
     "A glyph with more bitmap rows than its BBX height; with fewer, the ENDCHAR line is taken as "
     "a row.",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "+20 00",
       "font.bdf:20: error: expected an ENDCHAR line, found \"00\" [expected-endchar]\n"
       "font.bdf:21: error: glyph A (line 10): 5 rows, BBX says 4 [bitmap-rows]\n"}}},
    {RULE_EXPECTED_ENDFONT,
     {"expected-endfont", SEVERITY_ERROR, "missing ENDFONT line", "missing ENDFONT lines", 1},
     "More glyph sections than CHARS declares, or another line in place of ENDFONT.",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "=9 CHARS 1",
       "font.bdf:21: error: expected an ENDFONT line, after as many glyphs as CHARS declares, "
       "found \"STARTCHAR B\" [expected-endfont]\n"
       "font.bdf:9: error: CHARS says 1, the file has 2 glyph sections [chars-count]\n"
       "font.bdf:9: note: change line 9 to CHARS 2\n"}}},
    {RULE_BITMAP_ALLOWANCE,
     {"bitmap-allowance", SEVERITY_ERROR, "glyph beyond the bitmap allowance",
      "glyphs beyond the bitmap allowance", 1},
     "The bitmap of a glyph would pass the allowance for the input read so far (see textprobe(1)).",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "=14 BBX 30000 30000 0 -1",
       "font.bdf:15: error: glyph bitmaps need more memory than the file justifies: twice the "
       "bytes read so far plus 8 MiB, or 64 times the file's size as stored plus 16 MiB if that is "
       "less [bitmap-allowance]\n"
       "font.bdf:20: error: glyph A (line 10): 4 rows, BBX says 30000 [bitmap-rows]\n"
       "font.bdf:16: warning: glyph A (line 10): bitmap row of 2 digits, BBX width 30000 needs "
       "7500 [row-width]\n"
       "font.bdf:17: warning: glyph A (line 10): bitmap row of 2 digits, BBX width 30000 needs "
       "7500 [row-width]\n"
       "font.bdf:18: warning: glyph A (line 10): bitmap row of 2 digits, BBX width 30000 needs "
       "7500 [row-width]\n"
       "font.bdf:14: warning: glyph A (line 10): BBX 30000 30000 0 -1 reaches outside "
       "FONTBOUNDINGBOX 4 4 0 -1 (line 4) [bounding-box]\n"
       "font.bdf: warning: 1 more row of the wrong width [row-width]\n"}}},
};

inline constexpr RuleFamily bdf_stop_rules = {
    "BDF files: where the reader stopped", bdf_stop_units, std::size(bdf_stop_units),
    "textprobe refuses the whole file at this line and prints nothing of it; a program that reads "
    "BDF as strictly does not load the font.",
    "Give the line the reader expected at this place (the message names it), or delete the line "
    "it found there; the findings after it, with their notes, name the other faults of the file."};
