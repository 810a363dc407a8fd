// The rules of the lint of BDF files: what the readers accept but a font
// developer must hear (the name and SPACING rules check PCF files too).
#pragma once

#include <iterator>

#include "fontcheck/rules/rule_unit.h"

inline constexpr RuleUnit bdf_lint_units[] = {
    {RULE_BAD_HEX_DIGIT,
     {"bad-hex-digit", SEVERITY_WARNING, "line with bad hexadecimal digits",
      "lines with bad hexadecimal digits", 3},
     "A bitmap row or ATTRIBUTES value with a character that is not a hexadecimal digit (its pair "
     "reads as 00).",
     {{"font.bdf", EXAMPLE_PROBE_BDF, "=41 zz",
       "font.bdf:41: warning: glyph exclam (line 34): bitmap row \"zz\" holds a character that is "
       "not a hexadecimal digit; its pair reads as 00 [bad-hex-digit]\n"}},
     nullptr,
     "Write the row in hexadecimal digits (0-9, A-F), two for each 8 pixels of the BBX width."},
    {RULE_ROW_WIDTH,
     {"row-width", SEVERITY_WARNING, "row of the wrong width", "rows of the wrong width", 3},
     "A bitmap row of more or fewer digits than its BBX width needs.",
     {{"font.bdf", EXAMPLE_PROBE_BDF, "=42 8000",
       "font.bdf:42: warning: glyph exclam (line 34): bitmap row of 4 digits, BBX width 1 needs 2 "
       "[row-width]\n"}},
     nullptr,
     "Give every bitmap row as many digits as its BBX width needs: two for each 8 pixels, rounded "
     "up."},
    {RULE_OPEN_STRING,
     {"open-string", SEVERITY_WARNING, "open string", "open strings", 3},
     "A string value without its closing quote.",
     {{"font.bdf", EXAMPLE_PROBE_BDF, "=8 FOUNDRY \"Probe",
       "font.bdf:8: warning: the string value of FOUNDRY has no closing quote: bdftopcf refuses "
       "the file [open-string]\n"
       "font.bdf:8: note: add \" at the end of line 8\n"}},
     nullptr,
     "Close the string with a double quote, as the note says."},
    {RULE_DEFAULT_CHAR,
     {"default-char", SEVERITY_WARNING, "default character", "default characters", 1},
     "DEFAULT_CHAR naming no glyph (0, what tools write when a font names none, is let be).",
     {{"font.bdf", EXAMPLE_PROBE_BDF, "=22 DEFAULT_CHAR 1",
       "font.bdf:22: warning: DEFAULT_CHAR 1 names no glyph of the font [default-char]\n"}},
     nullptr,
     "Set DEFAULT_CHAR to the code of a glyph the font has, or delete the property."},
    {RULE_FONT_EXTENTS,
     {"font-extents", SEVERITY_WARNING, "font extent", "font extents", 2},
     "FONT_ASCENT and FONT_DESCENT that leave no line height, are negative, or stand the other way "
     "round from the glyphs.",
     {{"font.bdf", EXAMPLE_PROBE_BDF,
       "=23 FONT_ASCENT 2\n"
       "=24 FONT_DESCENT 7",
       "font.bdf:23: warning: FONT_ASCENT 2 and FONT_DESCENT 7 stand the other way round from the "
       "glyphs, which reach 7 above the baseline and 2 below [font-extents]\n"
       "font.bdf:24: note: FONT_DESCENT is given here\n"}},
     nullptr,
     "Give FONT_ASCENT the height above the baseline and FONT_DESCENT the depth below it, as far "
     "as the glyphs reach."},
    {RULE_BOUNDING_BOX,
     {"bounding-box", SEVERITY_WARNING, "glyph outside the bounding box",
      "glyphs outside the bounding box", 3},
     "A glyph with ink reaching outside FONTBOUNDINGBOX (a glyph without ink there is let be).",
     {{"font.bdf", EXAMPLE_PROBE_BDF, "=6 FONTBOUNDINGBOX 5 8 0 -2",
       "font.bdf:38: warning: glyph exclam (line 34): BBX 1 7 2 0 reaches outside FONTBOUNDINGBOX "
       "5 8 0 -2 (line 6) [bounding-box]\n"
       "font.bdf:52: warning: glyph parenleft (line 48): BBX 3 7 1 0 reaches outside "
       "FONTBOUNDINGBOX 5 8 0 -2 (line 6) [bounding-box]\n"
       "font.bdf:66: warning: glyph parenright (line 62): BBX 3 7 1 0 reaches outside "
       "FONTBOUNDINGBOX 5 8 0 -2 (line 6) [bounding-box]\n"
       "font.bdf: warning: 46 more glyphs outside the bounding box [bounding-box]\n"}},
     nullptr,
     "Widen FONTBOUNDINGBOX to hold every glyph, or mend the BBX of the glyph named."},
    {RULE_XLFD_FIELD,
     {"xlfd-field", SEVERITY_WARNING, "name field", "name fields", 8},
     "A field of the XLFD font name against its property (in PCF files too).",
     {{"font.bdf", EXAMPLE_PROBE_BDF, "=14 PIXEL_SIZE 10",
       "font.bdf:4: warning: the font name gives PIXEL_SIZE 9, the property 10 [xlfd-field]\n"
       "font.bdf:14: note: the PIXEL_SIZE property is given here\n"}},
     nullptr,
     "Make the field of the FONT name and the property agree, changing whichever is wrong."},
    {RULE_SPACING_WIDTH,
     {"spacing-width", SEVERITY_WARNING, "glyph of another width", "glyphs of other widths", 1},
     "SPACING \"M\" or \"C\" over glyphs of different widths (in PCF files too); in a cell "
     "font, glyphs a whole number of cells wide (dual-width fonts) are let be.",
     {{"font.bdf", EXAMPLE_PROBE_BDF,
       "=4 FONT -Probe-Sample-Medium-R-Normal--9-80-75-75-M-58-ISO8859-1\n"
       "=17 SPACING \"M\"",
       "font.bdf:51: warning: SPACING \"M\", but glyph parenleft (line 48) is 6 wide, the glyph at "
       "line 27 4 [spacing-width]\n"}},
     nullptr,
     "Give every glyph the same DWIDTH, or set SPACING, and the name's field with it, to \"P\"."},
    {RULE_SWIDTH_DWIDTH,
     {"swidth-dwidth", SEVERITY_WARNING, "SWIDTH that disagrees", "SWIDTHs that disagree", 3},
     "In a font whose glyphs mostly have the SWIDTH their DWIDTH gives, a glyph that does not.",
     {{"font.bdf", EXAMPLE_PROBE_BDF, "=50 SWIDTH 480 0",
       "font.bdf:50: warning: glyph parenleft (line 48): SWIDTH 480, while DWIDTH 6 at 8 points "
       "and 75 dpi gives 720, as in most glyphs of the font [swidth-dwidth]\n"
       "font.bdf:50: note: change line 50 to SWIDTH 720 0\n"}},
     nullptr,
     "Give the glyph the SWIDTH its DWIDTH makes, as the note says."},
    {RULE_GLYPH_NAME_TWICE,
     {"glyph-name-twice", SEVERITY_WARNING, "glyph name given twice", "glyph names given twice", 3},
     "A glyph name that claims a code of its own (uni0021, u1F600) given to two different glyphs.",
     {{"font.bdf", EXAMPLE_PROBE_BDF,
       "=34 STARTCHAR uni0021\n"
       "=48 STARTCHAR uni0021",
       "font.bdf:48: warning: glyph name uni0021 is given to another glyph at line 34 "
       "[glyph-name-twice]\n"}},
     nullptr,
     "Give each glyph a name of its own; a name such as uni0041 belongs to the glyph of that "
     "code."},
    {RULE_LAST_LINE_END,
     {"last-line-end", SEVERITY_WARNING, "last line without a line end",
      "last lines without a line end", 1},
     "The file's last line has no line end: the readers here take it, bdftopcf and FreeType "
     "refuse the file.",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "!",
       "font.bdf:33: warning: the last line has no line end: bdftopcf and FreeType refuse the "
       "file [last-line-end]\n"
       "font.bdf:33: note: add a line end at the end of line 33\n"}},
     nullptr,
     "End the last line with a line feed."},
    {RULE_QUOTED_INTEGER,
     {"quoted-integer", SEVERITY_WARNING, "quoted integer property", "quoted integer properties",
      3},
     "A quoted value of a property that is an integer (FONT_ASCENT \"16\"): bdftopcf refuses "
     "the font's extents given so, FreeType reads no number from the others.",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "=6 FONT_ASCENT \"3\"",
       "font.bdf:6: warning: the value of FONT_ASCENT is quoted, but the property is an integer: "
       "bdftopcf refuses the file [quoted-integer]\n"
       "font.bdf:6: note: change line 6 to FONT_ASCENT 3\n"}},
     nullptr,
     "Write the number without the quotes, as the note says."},
    {RULE_SIZE_RESOLUTION,
     {"size-resolution", SEVERITY_WARNING, "resolution that differs from SIZE",
      "resolutions that differ from SIZE", 2},
     "RESOLUTION_X or RESOLUTION_Y against the resolution of the SIZE line: FreeType sizes the "
     "font by the property, textprobe by SIZE.",
     {{"font.bdf", EXAMPLE_SMALL_BDF,
       "=5 STARTPROPERTIES 3\n"
       "+8 RESOLUTION_X 100",
       "font.bdf:8: warning: RESOLUTION_X 100, but SIZE gives 75 dpi: FreeType sizes the font by "
       "the property, textprobe by SIZE [size-resolution]\n"}},
     nullptr,
     "Make SIZE and the properties give one resolution, changing whichever is wrong."},
    {RULE_AFTER_ENDFONT,
     {"after-endfont", SEVERITY_WARNING, "text after ENDFONT", "texts after ENDFONT", 1},
     "Anything after the ENDFONT line, where the font has ended: every reader passes over it. "
     "Only its first line is looked at.",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "+34 STARTCHAR C",
       "font.bdf:34: warning: text after ENDFONT, which every reader passes over: \"STARTCHAR "
       "C\" [after-endfont]\n"
       "font.bdf:34: note: delete line 34 and everything after it\n"},
      {"font.bdf", EXAMPLE_SMALL_BDF, "+34 ",
       "font.bdf:34: warning: a blank line after ENDFONT, which every reader passes over "
       "[after-endfont]\n"
       "font.bdf:34: note: delete line 34 and everything after it\n"}},
     nullptr,
     "Delete everything after the ENDFONT line, or, where it belongs to the font, move it in."},
};

// Binds the table above to one heading, with a reason and an advice worded for the whole group,
// where each unit words its own case. The initialisers go by position, so the pointer and its
// count must stay together and in this order. std::size takes the count from the array's type, so
// a unit added to or removed from the table needs no edit here; it would not compile on a bare
// pointer, which is why the table has to be a complete array declared before this line. Being
// inline, both are one object across all sources that include the header, so the pointer held here
// is the same everywhere.
inline constexpr RuleFamily bdf_lint_rules = {
    "BDF files: the lint", bdf_lint_units, std::size(bdf_lint_units),
    "The readers accept the file, but the font is likely not what its author meant: other tools "
    "may read it otherwise, or draw it wrong.",
    "Change the line the finding names, as its note says where it has one."};
