// The rules of what the binary reader takes in a PCF file but other PCF
// readers and converters refuse or misread; each message says which.
#pragma once

#include <iterator>

#include "fontcheck/rules/rule_unit.h"

// Describes files that the binary reader accepts while other PCF software refuses or misdraws
// them, which is why the rules here are warnings. Each entry ties a message to byte edits of the
// small sample font that provoke it, and the family below gathers the entries under one shared
// explanation and remedy. The offsets hold for that sample's present layout only: 0xf5 is the last
// byte of its 246, the low half of the index for code 0x0042, so writing 07 there names glyph 7 in
// a font of 2 glyphs.
inline constexpr RuleUnit pcf_other_reader_units[] = {
    {RULE_ENCODING_PAST_GLYPHS,
     {"encoding-past-glyphs", SEVERITY_WARNING, "code past the glyphs", "codes past the glyphs", 1},
     "Codes of the encodings table that name a glyph number the metrics table does not have: "
     "the code is left out, and converters to BDF refuse the file.",
     {{"font.pcf", EXAMPLE_SMALL_PCF, "@0xf5 07",
       "font.pcf: warning: encodings table: 1 code names a glyph past the glyphs of the metrics "
       "table (first: code 0x0042, glyph 7): binprobe leaves it out, and converters to BDF such as "
       "pcf2bdf "
       "refuse the whole file [encoding-past-glyphs]\n"}}},
    {RULE_BITMAP_PAD,
     {"bitmap-pad", SEVERITY_WARNING, "bitmap table off its pad", "bitmap tables off their pad", 1},
     "A bitmaps table that does not fit the glyph pad its format names: glyph offsets laid out "
     "for another pad, a data size smaller than what the glyphs take with a pad, or rows "
     "that read as padded wider than the format says (with every byte of the wider pad zero).",
     {{"font.pcf", EXAMPLE_SMALL_PCF, "@0xc4 00000003",
       "font.pcf: warning: bitmaps table: the data size given for glyph pad 1 is 3 bytes, but "
       "the glyphs padded to 1 take 4: other PCF readers draw the glyphs cut and shifted, or "
       "refuse the file [bitmap-pad]\n"},
      {"font.pcf", EXAMPLE_SMALL_PCF, "@0xd8 00\n@0xe0 00",
       "font.pcf: warning: bitmaps table: the rows read as padded to 8 bytes, but the format "
       "names glyph pad 4 (all 14 bytes the wider pad adds are zero): binprobe and other PCF "
       "readers draw the glyphs cut and shifted, and some refuse the file [bitmap-pad]\n"}}},
};

// The remedy names the default glyph pad because a rebuild with another pad changes the row layout
// that bitmap-pad is about.
inline constexpr RuleFamily pcf_other_reader_rules = {
    "PCF files: what other readers refuse or misread", pcf_other_reader_units,
    std::size(pcf_other_reader_units),
    "binprobe reads the file, but other PCF readers and converters to BDF refuse it or draw "
    "its glyphs otherwise, so the font looks right here and wrong where it is used.",
    "Make the PCF file again from its BDF source with bdftopcf and its default glyph pad."};
