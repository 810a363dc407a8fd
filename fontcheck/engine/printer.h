// How fontcheck's lines are written. Every output format is one Printer,
// given the same lines and notes, so that the findings never ask which format
// was chosen; a new format is a new Printer and a row of the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

enum OutputFormat { FORMAT_GNU, FORMAT_JSON, FORMAT_SARIF, FORMAT_COUNT };

// Where the lines go and how they look there.
struct PrintTarget {
    FILE *out;
    bool colour; // the GNU form marks location, kind and rule as compilers do
};

// A line of a file's own: a finding, a "more" line, the refusal by --strict
// or the summary of an accepted file.
struct PrintedLine {
    const char *path;
    uint64_t line;    // 0: the file as a whole
    const char *kind; // "error", "warning" or "ok"
    const char *rule; // null for a line of no rule, such as the summary
    const char *text; // the message, length bytes
    size_t length;
    uint64_t more;            // for a "more" line, the findings it counts; else 0
    uint64_t first_not_shown; // for a "more" line, the line of the first of them; 0: none
};

// A note that says more about the line before it.
struct PrintedNote {
    uint64_t line; // 0: none
    const char *text;
    size_t length;
};

// An edit of the line's fix (fontcheck/engine/fix_list.h).
struct PrintedEdit {
    int kind; // a FixEditKind
    uint64_t line;
    uint64_t count;
    const char *text;
    size_t length;
};
const char *edit_kind_name(int kind); // "delete", "insert" or "replace"

// The notes and the fix of a line, as findings.cpp gathers them.
struct NoteList {
    const PrintedNote *notes;
    uint32_t count;
    const PrintedEdit *edits; // the fix: none when edit_count is 0
    uint32_t edit_count;
};
PrintedNote note_at(const NoteList &notes, uint32_t index);

struct RunTotals;

// What the end of a run prints: the totals line (text) when show_totals, and
// for --statistics the count of each rule's findings (null: not asked for).
struct RunEnd {
    const RunTotals *totals;
    const char *text;
    bool show_totals;
    const uint64_t *rule_counts; // RULE_COUNT counts, or null
};

struct Printer {
    const char *name; // as --format names it
    // Before the first file.
    void (*begin_run)(const PrintTarget &target);
    // One line with its notes.
    void (*line)(const PrintTarget &target, const PrintedLine &line, const NoteList &notes);
    // After the last file.
    void (*end_run)(const PrintTarget &target, const RunEnd &end);
};

extern const Printer gnu_printer;
extern const Printer json_printer;
extern const Printer sarif_printer;

// A JSON string: the quote and the backslash escaped, and every byte outside
// printable ASCII as \u00XX, so that the output is ASCII, hence valid UTF-8,
// whatever bytes a file name holds (each such byte becomes the code point of
// its value).
void print_json_string(FILE *out, const char *text, size_t length);

// The --statistics lines of the end of a run, when it has counts: print for
// each rule with findings, most findings first, then by name.
struct RuleInfo;
void print_rule_counts(const PrintTarget &target, const RunEnd &end,
                       void (*print)(FILE *out, const RuleInfo &rule, unsigned long long count));

// The printer of a format; that of FORMAT_GNU for a value out of range.
const Printer &printer_for(OutputFormat format);
// The format --format names; false for a name of none.
bool format_from_name(const char *name, OutputFormat *format);
