// The rules of what the binary reader passes over in a PCF file it accepts.
#pragma once

#include <iterator>

#include "fontcheck/rules/rule_unit.h"

// Covers damage the binary reader tolerates: it carries on with what it has and reports a warning.
// The entries supply the wording and a sample edit with its output, and the family after them
// gives the common consequence and cure. An expected output holds everything the run prints, so
// the directory-ends-early example also carries the missing-encodings error, whose rule is in the
// family of reader stops. A change to that error's text has to be made here too.
inline constexpr RuleUnit pcf_reader_warning_units[] = {
    {RULE_DIRECTORY_ENDS_EARLY,
     {"directory-ends-early", SEVERITY_WARNING, "directory that ends early",
      "directories that end early", 1},
     "The table directory ended early, after the entries of the tables that were read.",
     {{"font.pcf", EXAMPLE_SMALL_PCF, "@0x40 a0860100",
       "font.pcf: warning: failed to alloc. data block: the table directory ends early: directory "
       "entry 3 declares 100000 bytes, more than the file's 246 (encodings table at offset 0xe4, "
       "at 0x0 inside it) [directory-ends-early]\n"
       "font.pcf: error: no Encoding Block: the 3 directory entries read hold no table of type 32 "
       "(encodings table) [missing-encodings]\n"}}},
    {RULE_TABLE_CUT_SHORT,
     {"table-cut-short", SEVERITY_WARNING, "table cut short", "tables cut short", 1},
     "A table the reader reads is cut short by the end of the file; the missing bytes read as "
     "zero.",
     {{"font.pcf", EXAMPLE_SMALL_PCF, "@0x40 1a",
       "font.pcf: warning: encodings table at offset 0xe4 is cut short by the end of the file: 18 "
       "of 26 bytes; the rest reads as zero [table-cut-short]\n"}}},
    {RULE_SECOND_TABLE,
     {"second-table", SEVERITY_WARNING, "table ignored", "tables ignored", 1},
     "A second table of a type the reader reads; only the first is read.",
     {{"font.pcf", EXAMPLE_PROBE_PCF, "@0x58 04",
       "font.pcf: warning: second metrics table at offset 0xdd8 is ignored [second-table]\n"}}},
    {RULE_GLYPH_SKIPPED,
     {"glyph-skipped", SEVERITY_WARNING, "kind of skipped glyph", "kinds of skipped glyphs", 4},
     "Glyphs the encodings table names but that cannot be read, one line for each reason; a "
     "glyph number past the metrics table has a rule of its own, encoding-past-glyphs.",
     {{"font.pcf", EXAMPLE_SMALL_PCF, "@0xc0 fffffff0",
       "font.pcf: warning: 1 glyph skipped: rows outside the bitmap data (first: code 0x0042, "
       "glyph 1) [glyph-skipped]\n"}}},
};

// These consequences are about lost content, not refusal: a font with such a warning can still be
// reported on, with glyphs absent or bytes taken as zero.
inline constexpr RuleFamily pcf_reader_warning_rules = {
    "PCF files: what the reader passed over", pcf_reader_warning_units,
    std::size(pcf_reader_warning_units),
    "The reader reads the file but passes over part of it: bytes past the end read as zero, a "
    "second table is ignored, glyphs are missing from the report.",
    "Make the PCF file again from its source with bdftopcf."};
