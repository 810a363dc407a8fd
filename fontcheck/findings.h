// The findings of one file: each kind has a stable rule name, a severity and
// the nouns of its "N more ..." line; the findings are collected as they are
// found and printed in the order found.
#pragma once

#include <cstddef>
#include <cstdint>

// What a finding is.
enum Severity { SEVERITY_ERROR, SEVERITY_WARNING };

// Every kind of finding, each with a stable rule name (printed as "[rule-name]"),
// a severity, and singular and plural nouns for the "N more ..." line.
enum Rule {
    // Departures from the BDF format after the text reader's stop.
    RULE_CHARS_COUNT,
    RULE_MISSING_LINE,
    RULE_UNEXPECTED_LINE,
    RULE_BAD_VALUE,
    RULE_BAD_PROPERTY,
    RULE_PROPERTY_COUNT,
    RULE_MISSING_PROPERTY,
    RULE_MISSING_ENCODING,
    RULE_MISSING_SWIDTH,
    RULE_MISSING_DWIDTH,
    RULE_MISSING_BBX,
    RULE_MISSING_BITMAP,
    RULE_MISSING_ENDCHAR,
    RULE_BITMAP_ROWS,
    RULE_BLANK_LINE,
    // What the readers accept but a font developer must hear.
    RULE_BAD_HEX_DIGIT,
    RULE_ROW_WIDTH,
    RULE_OPEN_STRING,
    RULE_DEFAULT_CHAR,
    RULE_FONT_EXTENTS,
    RULE_BOUNDING_BOX,
    RULE_XLFD_FIELD,
    RULE_SPACING_WIDTH,
    RULE_SWIDTH_DWIDTH,
    RULE_GLYPH_NAME_TWICE,
    RULE_TABLE_PAST_END,
    RULE_ACCELERATOR_BOUNDS,
    RULE_TABLE_GLYPH_COUNT,
    RULE_COUNT
};
struct RuleInfo {
    const char *name;
    Severity severity;
    const char *one;
    const char *many;
    unsigned shown;
};
const RuleInfo &rule_info(Rule rule); // one table, checked against RULE_COUNT
bool rule_from_name(const char *name, Rule *rule);

// The findings of one file, collected as they are found and printed at the end of the file
// (GNU form by default, or one JSON object a line), in the order found.
struct FileFindings;

// Starts a finding of rule at line (0: the file as a whole) with a printf-style message.
// Returns false when the finding will not be shown (the rule is ignored with --ignore,
// or more than rule_info(rule).shown of it were already shown: then it is only counted,
// and one "N more <many>" line (or <one> for 1) follows at the end of the file).
bool add_finding(FileFindings *findings, Rule rule, uint32_t line, const char *format, ...)
    __attribute__((format(printf, 4, 5)));
// A note attached to the finding just added: "FILE:LINE: note: TEXT" in the GNU form
// (no LINE when 0), an entry of "notes" in JSON. Dropped when that finding is not shown.
void add_note(FileFindings *findings, uint32_t line, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

// ADAPTER: removed when the branches meet
// The findings of the file named path, printed on standard output; null when
// memory ran out. findings_close prints the "N more" lines, releases the
// record and returns how many warnings were found.
FileFindings *findings_open(const char *path);
unsigned findings_close(FileFindings *findings);
