// The rules of the lint of PCF files: the tables beyond those the reader
// reads, against the file and the glyphs.
#pragma once

#include <iterator>

#include "fontcheck/rules/rule_unit.h"

// Pairs each lint finding on a PCF file with its wording and a worked example: a sample font, an
// edit to it and the exact output. An edit "#4392" leaves 4392 bytes, so a table at 0x1120 (4384)
// keeps 8 of its 48. An edit "@0xf10 0000004a" overwrites bytes at that offset, turning the name
// count into 74 against 75 glyphs. The rule's name is repeated in brackets inside the expected
// output, so renaming a rule means changing both.
inline constexpr RuleUnit pcf_lint_units[] = {
    {RULE_TABLE_PAST_END,
     {"table-past-end", SEVERITY_WARNING, "table past the end", "tables past the end", 3},
     "A table of the directory, beyond those the reader reads, whose layout reaches past the end "
     "of the file.",
     {{"font.pcf", EXAMPLE_PROBE_PCF, "#4392",
       "font.pcf: warning: BDF accelerators table (directory entry 7) at offset 0x1120 is cut "
       "short by the end of the file: 8 of 48 bytes [table-past-end]\n"}}},
    {RULE_ACCELERATOR_BOUNDS,
     {"accelerator-bounds", SEVERITY_WARNING, "accelerator value", "accelerator values", 4},
     "The accelerators or BDF accelerators table against the glyphs: the bounds, the ink bounds, "
     "the constant-width flag.",
     {{"font.pcf", EXAMPLE_PROBE_PCF, "@0x2c6 0009",
       "font.pcf: warning: accelerators table: maxbounds: ascent 9 (the glyphs: 7) "
       "[accelerator-bounds]\n"}}},
    {RULE_TABLE_GLYPH_COUNT,
     {"table-glyph-count", SEVERITY_WARNING, "table count", "table counts", 3},
     "The glyph names, scalable widths or ink metrics table against the metrics table's glyph "
     "count.",
     {{"font.pcf", EXAMPLE_PROBE_PCF, "@0xf10 0000004a",
       "font.pcf: warning: glyph names table holds 74 names, the metrics table 75 glyphs "
       "[table-glyph-count]\n"}}},
};

// The array must come before this family, which takes its length from std::size, so a rule added
// above is counted without a second edit.
inline constexpr RuleFamily pcf_lint_rules = {
    "PCF files: the lint", pcf_lint_units, std::size(pcf_lint_units),
    "The reader accepts the file, but a table it does not read, or does not check, disagrees with "
    "the font, and other readers that use that table may draw the font wrong.",
    "Make the PCF file again from its source with bdftopcf, which writes these tables from the "
    "glyphs."};
