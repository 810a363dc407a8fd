// How fontcheck's lines are written. Every output format is one Printer,
// given the same lines and notes, so that the findings never ask which format
// was chosen; a new format is a new Printer and a row of the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

enum OutputFormat { FORMAT_GNU, FORMAT_JSON, FORMAT_COUNT };

// A line of a file's own: a finding, a "more" line, the refusal by --strict
// or the summary of an accepted file.
struct PrintedLine {
    const char *path;
    uint32_t line;    // 0: the file as a whole
    const char *kind; // "error", "warning" or "ok"
    const char *rule; // null for a line of no rule, such as the summary
    const char *text; // the message, length bytes
    size_t length;
};

// A note that says more about the line before it.
struct PrintedNote {
    uint32_t line; // 0: none
    const char *text;
    size_t length;
};

// The notes of a line, as findings.cpp stores them.
struct FindingEntry;
struct NoteList {
    const FindingEntry *entries; // count notes in a row
    uint32_t count;
    const char *text; // the texts the entries point into
};
PrintedNote note_at(const NoteList &notes, uint32_t index);

struct RunTotals;

struct Printer {
    const char *name; // as --format names it
    // One line with its notes.
    void (*line)(FILE *out, const PrintedLine &line, const NoteList &notes);
    // The end of the run; its totals line (text) is printed when show_totals.
    void (*end_run)(FILE *out, const RunTotals &totals, const char *text, bool show_totals);
};

extern const Printer gnu_printer;
extern const Printer json_printer;

// The printer of a format; that of FORMAT_GNU for a value out of range.
const Printer &printer_for(OutputFormat format);
// The format --format names; false for a name of none.
bool format_from_name(const char *name, OutputFormat *format);
