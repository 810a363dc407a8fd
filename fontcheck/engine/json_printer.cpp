// One JSON object a line: file, line, severity, rule, message and notes, and
// for the totals the counts as numbers.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "fontcheck/engine/findings.h"
#include "fontcheck/engine/fix_list.h"
#include "fontcheck/engine/printer.h"

namespace {

// Lines are counted from 1, so 0 is free to mean that there is no line, and it becomes null, which
// a reader of the output can't take for a real position.
void print_line_number(FILE *out, uint64_t line) {
    if (line == 0)
        std::fputs("null", out);
    else
        std::fprintf(out, "%llu", static_cast<unsigned long long>(line));
}

// The edits of the line's fix: each with its kind, line, and the count of
// lines deleted or the text of the line inserted or given.
void print_fix(FILE *out, const NoteList &notes) {
    // print_line calls this only when there are edits, so a line without a fix has no fix member
    // at all instead of an empty array.
    std::fputs(",\"fix\":[", out);
    for (uint32_t i = 0; i < notes.edit_count; ++i) {
        const PrintedEdit &edit = notes.edits[i];
        std::fprintf(out, "%s{\"edit\":\"%s\",\"line\":%llu", i == 0 ? "" : ",",
                     edit_kind_name(edit.kind), static_cast<unsigned long long>(edit.line));
        // A delete gives only how many lines go and closes its object here; the other kinds go on
        // to their text, which closes theirs.
        if (edit.kind == FIX_DELETE) {
            std::fprintf(out, ",\"count\":%llu}", static_cast<unsigned long long>(edit.count));
            continue;
        }
        std::fputs(",\"text\":", out);
        print_json_string(out, edit.text, edit.length);
        std::fputc('}', out);
    }
    std::fputc(']', out);
}

void print_line(const PrintTarget &target, const PrintedLine &line, const NoteList &notes) {
    FILE *out = target.out;
    std::fputs("{\"file\":", out);
    print_json_string(out, line.path, std::strlen(line.path));
    std::fputs(",\"line\":", out);
    print_line_number(out, line.line);
    // The kind and the rule are written without escaping, unlike the path and the messages, so
    // neither may hold a quote or a backslash.
    std::fprintf(out, ",\"severity\":\"%s\",\"rule\":", line.kind);
    if (line.rule != nullptr)
        std::fprintf(out, "\"%s\"", line.rule);
    else
        std::fputs("null", out);
    std::fputs(",\"message\":", out);
    print_json_string(out, line.text, line.length);
    std::fputs(",\"notes\":[", out);
    for (uint32_t i = 0; i < notes.count; ++i) {
        PrintedNote note = note_at(notes, i);
        std::fputs(i == 0 ? "{\"line\":" : ",{\"line\":", out);
        print_line_number(out, note.line);
        std::fputs(",\"message\":", out);
        print_json_string(out, note.text, note.length);
        std::fputc('}', out);
    }
    std::fputc(']', out);
    if (notes.edit_count != 0)
        print_fix(out, notes);
    // Only a line that stands for findings not shown gets these two members; first_not_shown is
    // null when no line is known for it.
    if (line.more != 0) {
        std::fprintf(out, ",\"count\":%llu,\"first_not_shown\":",
                     static_cast<unsigned long long>(line.more));
        print_line_number(out, line.first_not_shown);
    }
    std::fputs("}\n", out);
}

void print_begin(const PrintTarget &) {}

void print_rule_count(FILE *out, const RuleInfo &rule, unsigned long long count) {
    char message[160];
    // The count picks the wording: 1 gives "1 blank line" and 3 gives "3 blank lines".
    int length =
        std::snprintf(message, sizeof message, "%llu %s", count, count == 1 ? rule.one : rule.many);
    std::fprintf(out,
                 "{\"file\":null,\"line\":null,\"severity\":\"statistics\",\"rule\":\"%s\","
                 "\"message\":",
                 rule.name);
    // snprintf returns the length it wanted, not the length it wrote: a wanted 200 is cut to the
    // 159 bytes that fit before the closing 0 byte, and a failure gives an empty message.
    size_t shown = length < 0 ? 0 : std::min(static_cast<size_t>(length), sizeof message - 1);
    print_json_string(out, message, shown);
    std::fprintf(out, ",\"notes\":[],\"count\":%llu}\n", count);
}

// The totals object, then for --statistics an object for each rule with
// findings, its count as a number.
void print_end(const PrintTarget &target, const RunEnd &end) {
    FILE *out = target.out;
    // The totals are read only inside this branch, while the counts of the rules below are printed
    // whether or not it is taken.
    if (end.show_totals) {
        const RunTotals &t = *end.totals;
        std::fputs(
            "{\"file\":null,\"line\":null,\"severity\":\"totals\",\"rule\":null,\"message\":", out);
        print_json_string(out, end.text, std::strlen(end.text));
        std::fprintf(out,
                     ",\"notes\":[],\"files\":%u,\"ok\":%u,\"with_warnings\":%u,\"refused\":%u,"
                     "\"unreadable\":%u}\n",
                     t.files, t.ok, t.warned, t.refused, t.unreadable);
    }
    print_rule_counts(target, end, print_rule_count);
}

} // namespace

const Printer json_printer = {"json", print_begin, print_line, print_end};
