// The rules of a file as a whole: what keeps it from being read at all, and
// the refusal by --strict.
#pragma once

#include <iterator>

#include "fontcheck/rules/rule_unit.h"

// Lists, as constant data, the errors that concern a file as a whole: it cannot be opened or read,
// its compressed data is damaged or expands too far, a stream or an allocation passes its limit,
// or --strict turns it down. The examples differ in their input, which may be no file, a folder,
// bytes in hexadecimal, a run of zeros or the small font, and the second string is read to suit
// that kind. The family at the end binds the units to their shared explanation.
inline constexpr RuleUnit file_units[] = {
    {RULE_CANNOT_OPEN,
     {"cannot-open", SEVERITY_ERROR, "file that cannot be opened", "files that cannot be opened",
      1},
     "The file cannot be opened; it counts as unreadable.",
     {{"missing.bdf", EXAMPLE_NOTHING, "",
       "missing.bdf: error: cannot open: No such file or directory [cannot-open]\n"}}},
    {RULE_CANNOT_READ,
     {"cannot-read", SEVERITY_ERROR, "file that cannot be read", "files that cannot be read", 1},
     "The file opens but cannot be read: a folder, or a standard input that is closed.",
     {{"fonts", EXAMPLE_FOLDER, "", "fonts: error: cannot read: Is a directory [cannot-read]\n"}}},
    {RULE_BAD_COMPRESSED_DATA,
     {"bad-compressed-data", SEVERITY_ERROR, "damaged gzip member", "damaged gzip members", 1},
     "The gzip data is damaged or cut short, or something other than zero bytes follows it.",
     {{"font.bdf.gz", EXAMPLE_HEX, "1f8b08000000000000032b2e4a2c2a0100",
       "font.bdf.gz: error: bad compressed data: the data is damaged or cut short, a checksum or "
       "length is wrong, or something other than a gzip member or zero bytes follows it "
       "[bad-compressed-data]\n"}}},
    {RULE_COMPRESSED_TOO_LARGE,
     {"compressed-too-large", SEVERITY_ERROR, "file that expands too far",
      "files that expand too far", 1},
     "The file would expand beyond what its size allows (see textprobe(1)).",
     {{"font.bdf.gz", EXAMPLE_ZEROS, "20971520 32768",
       "font.bdf.gz: error: compressed data too large: it expands beyond 14155776 bytes, 1/3 of "
       "what its memory budget of 50855936 bytes (16 times its 32768 bytes plus 48 MiB) leaves "
       "after 8 MiB [compressed-too-large]\n"}}},
    {RULE_INPUT_TOO_LARGE,
     {"input-too-large", SEVERITY_ERROR, "stream too large", "streams too large", 1},
     "A pipe or device delivered more than can be held.",
     {{"-", EXAMPLE_ZEROS, "1073741825",
       "-: error: more than 1073741824 bytes from a pipe or device [input-too-large]\n"}}},
    {RULE_OUT_OF_MEMORY,
     {"out-of-memory", SEVERITY_ERROR, "allocation that failed", "allocations that failed", 1},
     "An allocation failed, or the file passed its memory budget (see binprobe(1)).",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "",
       "font.bdf: error: failed to alloc. compressed data: memory ran out [out-of-memory]\n", "-q",
       RUN_NO_MEMORY, 1}}},
    {RULE_STRICT,
     {"strict", SEVERITY_ERROR, "refusal by --strict", "refusals by --strict", 1},
     "With --strict, in place of the summary of a file accepted with warnings.",
     {{"font.bdf", EXAMPLE_SMALL_BDF, "=22 ENCODING 65",
       "font.bdf:21: warning: code 0x0041 given twice: this glyph replaces the one at line 10 "
       "[code-twice]\n"
       "font.bdf: error: refused by --strict: 1 warning [strict]\n",
       "--strict"}},
     "--strict holds a file to no warnings, as a build that must stay clean asks.",
     "Mend what the warnings before it name, or drop their rules with --ignore."},
};

// These texts are about a file that could not be taken in, which does not fit --strict: there the
// file is read and accepted, then refused for its warnings. That is why the strict unit ends with
// a reason and advice of its own, and a new unit of that sort needs the same.
inline constexpr RuleFamily file_rules = {
    "The file as a whole", file_units, std::size(file_units),
    "Nothing of the file is read: the probes print only their message, and fontcheck counts the "
    "file as unreadable (exit status 2) or refused.",
    "Name a file that exists and can be read, and give the font whole: a compressed file that is "
    "damaged or expands too far is made again with gzip from the font it should hold."};
