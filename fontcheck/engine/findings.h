// What fontcheck finds in a file, collected while the file is checked and
// printed at its end through the printer of the chosen format.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fontcheck/engine/fix_list.h"
#include "fontcheck/engine/printer.h"

// What a finding is. A note tells a limit of the report, not a fault of the
// font: it is printed, but neither warns nor, under --strict, refuses.
enum Severity { SEVERITY_ERROR, SEVERITY_WARNING, SEVERITY_NOTE };

// Every kind of finding, each with a stable rule name (printed as
// "[rule-name]"), a severity, and singular and plural nouns for the "N more
// ..." line. Each is one unit of fontcheck/rules/, with its summary and its
// examples.
enum Rule {
    // The file as a whole.
    RULE_CANNOT_OPEN,
    RULE_CANNOT_READ,
    RULE_BAD_COMPRESSED_DATA,
    RULE_COMPRESSED_TOO_LARGE,
    RULE_INPUT_TOO_LARGE,
    RULE_OUT_OF_MEMORY,
    RULE_STRICT,
    // Where the text reader stopped.
    RULE_EXPECTED_STARTFONT,
    RULE_EXPECTED_FONT,
    RULE_EXPECTED_SIZE,
    RULE_EXPECTED_FONTBOUNDINGBOX,
    RULE_EXPECTED_STARTPROPERTIES,
    RULE_EXPECTED_PROPERTY,
    RULE_EXPECTED_ENDPROPERTIES,
    RULE_MISSING_ASCENT_DESCENT,
    RULE_EXPECTED_CHARS,
    RULE_EXPECTED_STARTCHAR,
    RULE_EXPECTED_ENCODING,
    RULE_EXPECTED_CODE,
    RULE_EXPECTED_SWIDTH,
    RULE_EXPECTED_DWIDTH,
    RULE_EXPECTED_BBX,
    RULE_METRICS_OUT_OF_RANGE,
    RULE_EXPECTED_ATTRIBUTES_OR_BITMAP,
    RULE_EXPECTED_BITMAP,
    RULE_EXPECTED_BITMAP_ROW,
    RULE_EXPECTED_ENDCHAR,
    RULE_EXPECTED_ENDFONT,
    RULE_BITMAP_ALLOWANCE,
    // What the text reader passed over.
    RULE_PROPERTY_COUNT,
    RULE_PROPERTY_TWICE,
    RULE_GLYPH_NAME_CUT,
    RULE_CODE_TWICE,
    RULE_CODE_NOT_SHOWN,
    // Where the binary reader stopped.
    RULE_NO_VERSION,
    RULE_NO_TABLE_COUNT,
    RULE_VERSION_MISMATCH,
    RULE_NO_TABLES,
    RULE_DIRECTORY_CUT_SHORT,
    RULE_TABLE_NOT_ALLOCATED,
    RULE_MISSING_PROPERTIES,
    RULE_BAD_PROPERTIES_FORMAT,
    RULE_BAD_PROPERTIES_SIZE,
    RULE_MISSING_METRICS,
    RULE_BAD_METRICS_FORMAT,
    RULE_BAD_METRICS_SIZE,
    RULE_MISSING_BITMAPS,
    RULE_BAD_BITMAPS_FORMAT,
    RULE_GLYPH_COUNT_MISMATCH,
    RULE_BAD_BITMAPS_SIZE,
    RULE_MISSING_ENCODINGS,
    RULE_BAD_ENCODINGS_FORMAT,
    RULE_BAD_ENCODINGS_SIZE,
    // What the binary reader passed over.
    RULE_DIRECTORY_ENDS_EARLY,
    RULE_TABLE_CUT_SHORT,
    RULE_SECOND_TABLE,
    RULE_GLYPH_SKIPPED,
    // Departures from the BDF format after the text reader's stop.
    RULE_CHARS_COUNT,
    RULE_MISSING_LINE,
    RULE_UNEXPECTED_LINE,
    RULE_BAD_VALUE,
    RULE_BAD_PROPERTY,
    RULE_PROPERTY_LINES,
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
    RULE_LAST_LINE_END,
    RULE_QUOTED_INTEGER,
    RULE_SIZE_RESOLUTION,
    RULE_AFTER_ENDFONT,
    RULE_TABLE_PAST_END,
    RULE_ACCELERATOR_BOUNDS,
    RULE_TABLE_GLYPH_COUNT,
    // What the binary reader takes but other readers refuse or misread.
    RULE_ENCODING_PAST_GLYPHS,
    RULE_BITMAP_PAD,
    RULE_COUNT
};
struct RuleInfo {
    const char *name;
    Severity severity;
    const char *one;  // "code given twice", for "1 more code given twice"
    const char *many; // "codes given twice"
    unsigned shown;   // findings of the rule shown in one file; the rest are counted
};
const RuleInfo &rule_info(Rule rule); // from the rule's unit
bool rule_from_name(const char *name, Rule *rule);

// "error", "warning" or "note", as the lines give it.
const char *severity_name(Severity severity);

// How the findings of every file are printed and judged.
struct ReportOptions {
    OutputFormat format;
    bool quiet;               // no summary line for an accepted file, no totals line
    bool strict;              // a warning refuses the file
    bool ignored[RULE_COUNT]; // findings of these rules are dropped, and do not count
    uint32_t max_shown;       // findings of each rule shown in a file; 0: the rule's own number
    bool colour;              // the GNU form in colour
    uint64_t *rule_counts;    // null, or RULE_COUNT counts that each file's findings add to
    bool collect_fixes;       // keep every fix's edits, shown or not, for --fix and --diff
    bool silent;              // print nothing: the findings are only for their fixes
};

// How one file came out, for the exit status and the totals.
enum FileOutcome { FILE_OK, FILE_WARNED, FILE_REFUSED, FILE_UNREADABLE };

// One stored finding or note. Private to findings.cpp.
struct FindingEntry {
    bool is_note; // a note or an edit of the finding before it
    bool is_edit; // an edit of the finding's fix: edit, line, count and the text
    FixEditKind edit;
    uint64_t count;
    Rule rule;
    uint64_t line;
    uint32_t text_offset; // in FileFindings.text
    uint32_t text_length;
};

// Room for what one file gets printed; what does not fit is counted in its
// rule's "N more" line. Room for one verdict line is always kept.
const uint32_t findings_entry_room = 1024;
const uint32_t findings_text_room = 96 * 1024;
const uint32_t findings_message_size = 1024; // a longer message is cut, "..." at its end
// The edits of one finding printed with it; a fix of more (every blank line
// of a large font) is told by its note alone, and --fix still applies it.
const uint32_t findings_edits_shown = 32;

// The findings of one file, collected as they are found and printed at the end
// of the file (GNU form by default, or one JSON object a line), in the order
// found. Its fields are private to findings.cpp; it lives where the file is
// checked, begun with findings_begin and ended with findings_end.
struct FileFindings {
    const char *path;
    const ReportOptions *options;
    uint64_t found[RULE_COUNT]; // findings of each rule, shown or not; ignored ones left out
    uint32_t shown[RULE_COUNT]; // of them, the findings stored to be printed
    uint64_t first_not_shown[RULE_COUNT]; // the line of the first finding counted only; 0: none
    Rule seen_order[RULE_COUNT];          // the rules found, in the order of their first finding
    uint32_t rules_seen;
    bool note_kept;        // the last finding was stored: its notes go with it
    bool fix_open;         // the last finding counts: its fix's edits are kept
    bool fix_told;         // add_fix_note told the last finding's fix: its edits add no notes
    uint32_t edits_stored; // of the last finding's edits, those stored to be printed
    bool edits_dropped;    // it had more than findings_edits_shown: none is printed
    FixList fixes;         // every edit of every fix, when the options collect them
    bool has_verdict;      // a refusal or an unreadable file was added
    bool refused;          // the readers refused the file
    bool unreadable;       // the file could not be read at all
    FindingEntry entries[findings_entry_room];
    uint32_t entry_count;
    char text[findings_text_room];
    uint32_t text_used;
    char summary[256]; // the summary of an accepted file; "" for none
};

void findings_begin(FileFindings *findings, const char *path, const ReportOptions *options);
// Prints what the file got and releases what it held (the edits not taken too).
// Returns how it came out.
FileOutcome findings_end(FileFindings *findings);

// Starts a finding of rule at line (0: the file as a whole) with a printf-style message.
// Returns false when the finding will not be shown (the rule is ignored with --ignore,
// or more than rule_info(rule).shown of it were already shown, or max_shown when the
// options set it: then it is only counted, and one "N more <many>" line (or <one> for
// 1) follows at the end of the file).
bool add_finding(FileFindings *findings, Rule rule, uint64_t line, const char *format, ...)
    __attribute__((format(printf, 4, 5)));
// A note attached to the finding just added: "FILE:LINE: note: TEXT" in the GNU form
// (no LINE when 0), an entry of "notes" in JSON. Dropped when that finding is not shown.
void add_note(FileFindings *findings, uint64_t line, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

// The certain repair of the finding just added (a reader's stop included), as
// edits of the file's lines, numbered as the findings number them. Each edit
// is told as a note of its own ("delete line 5", "delete lines 5-7", "add
// ENDCHAR before line 9", "change line 3 to CHARS 12") unless add_fix_note
// told the whole fix first; JSON carries the edits as the line's "fix" member
// and SARIF as its fixes. An edit is kept for --fix even when its finding is
// only counted, and dropped with a finding whose rule is ignored. A text is
// one line without its line end; several inserts before one line keep their
// order. Where two repairs are plausible, add no edit: say why in a note.
void add_fix_delete(FileFindings *findings, uint64_t first_line, uint64_t count);
void add_fix_insert(FileFindings *findings, uint64_t before_line, const char *text);
void add_fix_replace(FileFindings *findings, uint64_t line, const char *text);
// A note that tells the fix whose edits follow, in place of a note for each.
void add_fix_note(FileFindings *findings, uint64_t line, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
// Moves the edits the file's fixes collected to out (initialised by the
// caller); the file's list is left empty. False when memory ran out while
// they were collected: then no edit may be applied.
bool findings_take_fixes(FileFindings *findings, FixList *out);

// count more findings of rule than were added, for a kind that the reader
// keeps only the first of: they appear in its "N more" line.
void add_unshown(FileFindings *findings, Rule rule, uint64_t count);

// The line that gives the verdict on a refused file: the reader's stop, or
// input that could not be expanded. Always shown, even when its rule is
// ignored, and the file counts as refused.
void add_refusal(FileFindings *findings, Rule rule, uint64_t line, const char *format, ...)
    __attribute__((format(printf, 4, 5)));
// The same for a file that could not be read at all: the file counts as unreadable.
void add_unreadable(FileFindings *findings, Rule rule, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

// A point in the findings of a file to go back to: what is added after it
// can be dropped again, as if it had never been added. For a check that
// learns only at its end whether the findings it added hold.
struct FindingsMark {
    uint64_t found[RULE_COUNT];
    uint32_t shown[RULE_COUNT];
    uint64_t first_not_shown[RULE_COUNT];
    uint32_t rules_seen;
    uint32_t entry_count;
    uint32_t text_used;
    size_t fix_count;
    bool note_kept, fix_open, has_verdict, refused, unreadable;
};
void findings_mark(const FileFindings *findings, FindingsMark *mark);
void findings_rewind(FileFindings *findings, const FindingsMark &mark);

// Findings kept aside from a file's, for a check whose findings must follow
// others not yet known (the lint's follow the reader's verdict, which comes
// when the reading is over): begun like the file's, with its name and
// options, and appended to it later. Nothing of it is printed by itself.
void findings_begin_aside(FileFindings *aside, const FileFindings *file);
// Drops what aside holds (its edits' memory too), for an aside whose
// findings are not appended.
void findings_drop_aside(FileFindings *aside);
// Adds to the file's last finding the fixes of aside's findings: the notes
// and edits of each finding of aside that has edits, and its collected edits.
// For findings that say again what the file's last finding says, such as the
// walk's at the line where the reader stopped.
void findings_append_fixes(FileFindings *file, const FileFindings *aside);
// How many findings and notes the list has stored so far.
uint32_t findings_entry_count(const FileFindings *findings);
// Adds the findings and notes of aside to file, in their order, as if they
// had been added there, and the findings it only counted. Before each entry of
// aside, and once after the last, before (when not null) is called with the
// entry's index, and may add findings of its own to file there.
void findings_append(FileFindings *file, const FileFindings *aside,
                     void (*before)(void *context, uint32_t index), void *context);

// The summary of an accepted file, printed after its findings unless quiet.
void set_summary(FileFindings *findings, const char *format, ...)
    __attribute__((format(printf, 2, 3)));

// What a run of several files came to, for the line that ends it.
struct RunTotals {
    uint32_t files;
    uint32_t ok;
    uint32_t warned;
    uint32_t refused;
    uint32_t unreadable;
};
void count_outcome(RunTotals *totals, FileOutcome outcome);
// What the chosen format prints before the first file.
void print_run_start(const ReportOptions &options);
// "6 files: 4 ok, 1 with warnings, 1 refused" (", 1 unreadable" when there
// are any), or its JSON object; nothing for a single file or when quiet.
// Then the count of each rule's findings, when the options count them.
void print_totals(const RunTotals &totals, const ReportOptions &options);
