// The rules of the binary reader's stops: why it refused a PCF file, and
// where.
#pragma once

#include <iterator>

#include "fontcheck/rules/rule_unit.h"

// Lists the conditions under which the binary reader gives up on a PCF file, all of them errors.
// The entries go from the header through the directory to the properties, metrics, bitmaps and
// encodings tables, and the family at the end binds them to one explanation. Each example starts
// from raw hex bytes or from edits to the small sample font, and states the full message with the
// place of the failure. Where a message gives a table offset and a position inside it, the sum is
// the file offset: 0x48 and 0x11 give 0x59 for property 1.
inline constexpr RuleUnit pcf_stop_units[] = {
    {RULE_NO_VERSION,
     {"no-version", SEVERITY_ERROR, "file too short for its version",
      "files too short for their version", 1},
     "The binary reader's stop at a file shorter than the magic; fontcheck reads such a file as "
     "BDF, so only the reader's own check meets it.",
     {{"font.pcf", EXAMPLE_HEX, "0166",
       "font.pcf: error: failed to read version: the file ends after 2 of the 4 bytes of the magic "
       "(at file offset 0x0) [no-version]\n",
       "-q", RUN_BINARY_READER}}},
    {RULE_NO_TABLE_COUNT,
     {"no-table-count", SEVERITY_ERROR, "file too short for its table count",
      "files too short for their table count", 1},
     "The file ends inside the table count.",
     {{"font.pcf", EXAMPLE_HEX, "016663700400",
       "font.pcf: error: failed to read ntables: the file ends after 2 of the 4 bytes of the table "
       "count (at file offset 0x4) [no-table-count]\n"}}},
    {RULE_VERSION_MISMATCH,
     {"version-mismatch", SEVERITY_ERROR, "wrong magic", "wrong magics", 1},
     "The binary reader's stop at another magic; fontcheck reads such a file as BDF, so only the "
     "reader's own check meets it.",
     {{"font.pcf", EXAMPLE_HEX, "0166637104000000",
       "font.pcf: error: PCF version mismatch: the magic reads 0x71636601, not 0x70636601 (at file "
       "offset 0x0) [version-mismatch]\n",
       "-q", RUN_BINARY_READER}}},
    {RULE_NO_TABLES,
     {"no-tables", SEVERITY_ERROR, "empty table directory", "empty table directories", 1},
     "The table count is 0.",
     {{"font.pcf", EXAMPLE_HEX, "0166637000000000",
       "font.pcf: error: no tables: the table count is 0 (at file offset 0x4) [no-tables]\n"}}},
    {RULE_DIRECTORY_CUT_SHORT,
     {"directory-cut-short", SEVERITY_ERROR, "directory cut short", "directories cut short", 1},
     "The file ends inside the table directory.",
     {{"font.pcf", EXAMPLE_HEX, "0166637004000000010000",
       "font.pcf: error: prematured EOF: directory entry 0 of 4 ends after 3 of its 16 bytes (at "
       "file offset 0x8) [directory-cut-short]\n"}}},
    {RULE_TABLE_NOT_ALLOCATED,
     {"table-not-allocated", SEVERITY_ERROR, "table that could not be held",
      "tables that could not be held", 1},
     "A table the reader needs declares more bytes than can be held.",
     {{"font.pcf", EXAMPLE_SMALL_PCF, "@0x10 a0860100",
       "font.pcf: error: failed to alloc. data block: directory entry 0 declares 100000 bytes, "
       "more than the file's 246 (properties table at offset 0x48, at 0x0 inside it) "
       "[table-not-allocated]\n"}}},
    {RULE_MISSING_PROPERTIES,
     {"missing-properties", SEVERITY_ERROR, "missing properties table", "missing properties tables",
      1},
     "The directory has no properties table.",
     {{"font.pcf", EXAMPLE_SMALL_PCF, "@0x8 02",
       "font.pcf: error: no Property Block: the 4 directory entries read hold no table of type 1 "
       "(properties table) [missing-properties]\n"}}},
    {RULE_BAD_PROPERTIES_FORMAT,
     {"bad-properties-format", SEVERITY_ERROR, "bad properties format", "bad properties formats",
      1},
     "The properties table has a layout kind other than 0.",
     {{"font.pcf", EXAMPLE_SMALL_PCF,
       "@0xd 01\n"
       "@0x49 01",
       "font.pcf: error: bad format in Props: the format word 0x0000010e gives layout kind 0x100; "
       "the table has only kind 0 (properties table at offset 0x48, at 0x0 inside it) "
       "[bad-properties-format]\n"}}},
    {RULE_BAD_PROPERTIES_SIZE,
     {"bad-properties-size", SEVERITY_ERROR, "bad size in the properties table",
      "bad sizes in the properties table", 1},
     "A count, offset or string of the properties table reaches outside it.",
     {{"font.pcf", EXAMPLE_SMALL_PCF, "@0x5b 1f40",
       "font.pcf: error: bad size in Props: property 1's name offset 0x1f40 is outside the 36-byte "
       "string area (properties table at offset 0x48, at 0x11 inside it) "
       "[bad-properties-size]\n"}}},
    {RULE_MISSING_METRICS,
     {"missing-metrics", SEVERITY_ERROR, "missing metrics table", "missing metrics tables", 1},
     "The directory has no metrics table.",
     {{"font.pcf", EXAMPLE_SMALL_PCF, "@0x18 02",
       "font.pcf: error: no Metrics Block: the 4 directory entries read hold no table of type 4 "
       "(metrics table) [missing-metrics]\n"}}},
    {RULE_BAD_METRICS_FORMAT,
     {"bad-metrics-format", SEVERITY_ERROR, "bad metrics format", "bad metrics formats", 1},
     "The metrics table has a layout kind other than full or compressed.",
     {{"font.pcf", EXAMPLE_SMALL_PCF,
       "@0x1d 02\n"
       "@0x95 02",
       "font.pcf: error: bad metrics format: the format word 0x0000020e gives layout kind 0x200; "
       "the table has kind 0 or 0x100 (metrics table at offset 0x94, at 0x0 inside it) "
       "[bad-metrics-format]\n"}}},
    {RULE_BAD_METRICS_SIZE,
     {"bad-metrics-size", SEVERITY_ERROR, "bad size in the metrics table",
      "bad sizes in the metrics table", 1},
     "The metrics table is too small for the count it declares.",
     {{"font.pcf", EXAMPLE_SMALL_PCF, "@0x9b 5f",
       "font.pcf: error: bad size in Metrics: the table holds 32 bytes, 95 entries of 12 bytes "
       "need 1148 (metrics table at offset 0x94, at 0x8 inside it) [bad-metrics-size]\n"}}},
    {RULE_MISSING_BITMAPS,
     {"missing-bitmaps", SEVERITY_ERROR, "missing bitmaps table", "missing bitmaps tables", 1},
     "The directory has no bitmaps table.",
     {{"font.pcf", EXAMPLE_SMALL_PCF, "@0x28 02",
       "font.pcf: error: no Bitmap Block: the 4 directory entries read hold no table of type 8 "
       "(bitmaps table) [missing-bitmaps]\n"}}},
    {RULE_BAD_BITMAPS_FORMAT,
     {"bad-bitmaps-format", SEVERITY_ERROR, "bad bitmaps format", "bad bitmaps formats", 1},
     "The bitmaps table has a layout kind other than 0.",
     {{"font.pcf", EXAMPLE_SMALL_PCF,
       "@0x2d 01\n"
       "@0xb5 01",
       "font.pcf: error: bad Bitmap Format: the format word 0x0000010e gives layout kind 0x100; "
       "the table has only kind 0 (bitmaps table at offset 0xb4, at 0x0 inside it) "
       "[bad-bitmaps-format]\n"}}},
    {RULE_GLYPH_COUNT_MISMATCH,
     {"glyph-count-mismatch", SEVERITY_ERROR, "glyph count that differs",
      "glyph counts that differ", 1},
     "The bitmaps table counts other glyphs than the metrics table.",
     {{"font.pcf", EXAMPLE_SMALL_PCF, "@0xbb 03",
       "font.pcf: error: unmatched Metrics/Glyph counts: the table has 3 glyphs, the metrics table "
       "2 (bitmaps table at offset 0xb4, at 0x4 inside it) [glyph-count-mismatch]\n"}}},
    {RULE_BAD_BITMAPS_SIZE,
     {"bad-bitmaps-size", SEVERITY_ERROR, "bad size in the bitmaps table",
      "bad sizes in the bitmaps table", 1},
     "The bitmaps table is too small for its offsets and bitmap data, or its bitmaps pass their "
     "allowance.",
     {{"font.pcf", EXAMPLE_SMALL_PCF,
       "@0xc7 64\n"
       "@0xcb 64\n"
       "@0xcf 64\n"
       "@0xd3 64",
       "font.pcf: error: bad size in Bitmaps: the table holds 48 bytes, 100 bytes of bitmap data "
       "need 132 (bitmaps table at offset 0xb4, at 0x20 inside it) [bad-bitmaps-size]\n"}}},
    {RULE_MISSING_ENCODINGS,
     {"missing-encodings", SEVERITY_ERROR, "missing encodings table", "missing encodings tables",
      1},
     "The directory has no encodings table.",
     {{"font.pcf", EXAMPLE_SMALL_PCF, "@0x38 02",
       "font.pcf: error: no Encoding Block: the 4 directory entries read hold no table of type 32 "
       "(encodings table) [missing-encodings]\n"}}},
    {RULE_BAD_ENCODINGS_FORMAT,
     {"bad-encodings-format", SEVERITY_ERROR, "bad encodings format", "bad encodings formats", 1},
     "The encodings table has a layout kind other than 0.",
     {{"font.pcf", EXAMPLE_SMALL_PCF,
       "@0x3d 01\n"
       "@0xe5 01",
       "font.pcf: error: bad encoding format: the format word 0x0000010e gives layout kind 0x100; "
       "the table has only kind 0 (encodings table at offset 0xe4, at 0x0 inside it) "
       "[bad-encodings-format]\n"}}},
    {RULE_BAD_ENCODINGS_SIZE,
     {"bad-encodings-size", SEVERITY_ERROR, "bad size in the encodings table",
      "bad sizes in the encodings table", 1},
     "The encodings table is too small for the rows and columns it declares.",
     {{"font.pcf", EXAMPLE_SMALL_PCF, "@0xef ff",
       "font.pcf: error: bad size in Encodings: the table holds 18 bytes, 512 index entries of 2 "
       "bytes need 1038 (encodings table at offset 0xe4, at 0xe inside it) "
       "[bad-encodings-size]\n"}}},
};

// Unlike the warning families, this one speaks of a file refused as a whole, so its advice has a
// second part: when the file was cut short or damaged in transfer, a new copy is enough and no
// rebuild from source is needed. The text has to suit every entry above, from a file of 2 bytes to
// a table with a wrong count.
inline constexpr RuleFamily pcf_stop_rules = {
    "PCF files: where the reader stopped", pcf_stop_units, std::size(pcf_stop_units),
    "binprobe refuses the whole file and explains why in one line: a table the font needs is "
    "missing, of a format the reader does not know, or does not fit the file.",
    "Make the PCF file again from its source with bdftopcf; a file cut short or damaged on its way "
    "is copied again."};
