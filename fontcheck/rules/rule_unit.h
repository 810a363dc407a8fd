// A rule of fontcheck as one unit: its name, severity and nouns, a one-line
// summary, and examples of an input and the lines fontcheck gives it. The
// examples are run by the tests, and the manual page's list of rules is
// checked against the units.
#pragma once

#include <cstddef>

#include "fontcheck/engine/findings.h"

// Where an example's file comes from.
enum ExampleInput {
    EXAMPLE_SMALL_BDF, // small_bdf_font (example_fonts.h), changed by the edits
    EXAMPLE_PROBE_BDF, // samples/probe6x9.bdf, changed by the edits
    EXAMPLE_SMALL_PCF, // small_pcf_font (example_fonts.h), changed by the edits
    EXAMPLE_PROBE_PCF, // samples/probe6x9.pcf, changed by the edits
    EXAMPLE_HEX,       // the bytes the edits give in hexadecimal
    EXAMPLE_ZEROS,     // "N" zero bytes; for a .gz name "N S": compressed, zero bytes up to S
    EXAMPLE_NOTHING,   // no file of the name
    EXAMPLE_FOLDER,    // a folder of the name
};

// How an example is checked.
enum ExampleRun {
    RUN_PROGRAM,       // fontcheck with the options and the file name
    RUN_NO_MEMORY,     // the file checked with allocation number `allocation` failing
    RUN_BINARY_READER, // the bytes handed straight to the check of binary fonts
};

// The edits change a text font line by line, each line of them one change,
// numbered by the lines of the unchanged font (1 is the first): "=N TEXT"
// puts TEXT in place of line N, "+N TEXT" puts it before line N (one past
// the last line: at the end), "-N" deletes line N, and "!" leaves the last
// line without its line end. They change a binary font
// byte by byte: "@0xOFFSET HEX" writes the bytes at the offset, "#N" cuts
// the file to N bytes.
struct RuleExample {
    const char *file; // the name fontcheck is given; "-": through a pipe; ".gz": compressed
    ExampleInput input;
    const char *edits;
    const char *lines;          // what fontcheck prints, every line ended by a line feed
    const char *options = "-q"; // by default no summary line for an accepted file
    ExampleRun run = RUN_PROGRAM;
    long allocation = 0;
};

const size_t rule_example_room = 2;

struct RuleUnit {
    Rule rule;
    RuleInfo info;
    const char *summary;
    RuleExample examples[rule_example_room]; // file null after the last
    const char *why = nullptr; // why it matters, where the family's word does not say it
    const char *fix = nullptr; // how to mend it, where the family's word does not say it
};

// The rules of one section of the manual page, with what holds for all of
// them unless a unit says otherwise.
struct RuleFamily {
    const char *title;
    const RuleUnit *units;
    size_t count;
    const char *why; // why a finding of the family matters
    const char *fix; // how to mend one
};

// Every family, in the order of the manual page.
extern const RuleFamily *const rule_families[];
extern const size_t rule_family_count;

// The unit of a rule and its family.
const RuleUnit &rule_unit(Rule rule);
const RuleFamily &rule_family(Rule rule);
// Why a finding of the rule matters, and how to mend it: the unit's own
// words, else its family's.
const char *rule_why(Rule rule);
const char *rule_fix(Rule rule);
