// The GNU form that editors and build logs recognise:
// "FILE:LINE: KIND: TEXT [rule]", each note on a line of its own after it.
// In colour, as compilers mark them: the location bold, the kind and the rule
// in the kind's colour.
#include <cstdio>
#include <cstring>

#include "fontcheck/engine/findings.h"
#include "fontcheck/engine/printer.h"

namespace {

const char hex[] = "0123456789abcdef";

// A file name on one line: bytes outside printable ASCII as \xhh, and the
// backslash doubled, so that no name can end a line or send a terminal
// sequence, and no escape in a name can be taken for one of these.
void print_path(FILE *out, const char *path) {
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(path); *p != 0; ++p) {
        if (*p == '\\') {
            std::fputs("\\\\", out);
        } else if (*p < 0x20 || *p > 0x7e) {
            std::fputc('\\', out);
            std::fputc('x', out);
            std::fputc(hex[*p >> 4], out);
            std::fputc(hex[*p & 15], out);
        } else {
            std::fputc(*p, out);
        }
    }
}

// A message's text: the texts already show a file's bytes escaped, so only a
// byte outside printable ASCII is escaped here, which keeps every line one line.
void print_text(FILE *out, const char *text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c > 0x7e)
            std::fprintf(out, "\\x%c%c", hex[c >> 4], hex[c & 15]);
        else
            std::fputc(c, out);
    }
}

const char bold[] = "\033[1m";
const char plain[] = "\033[0m";

// The colour of a kind of line, as compilers give it.
const char *kind_colour(const char *kind) {
    if (std::strcmp(kind, "error") == 0)
        return "\033[1;31m";
    if (std::strcmp(kind, "warning") == 0)
        return "\033[1;35m";
    if (std::strcmp(kind, "note") == 0)
        return "\033[1;36m";
    return "\033[1;32m";
}

void print_start(const PrintTarget &target, const char *path, uint64_t line, const char *kind) {
    FILE *out = target.out;
    if (target.colour)
        std::fputs(bold, out);
    print_path(out, path);
    if (line != 0)
        std::fprintf(out, ":%llu", static_cast<unsigned long long>(line));
    std::fputc(':', out);
    if (target.colour)
        std::fprintf(out, "%s %s%s:%s ", plain, kind_colour(kind), kind, plain);
    else
        std::fprintf(out, " %s: ", kind);
}

void print_line(const PrintTarget &target, const PrintedLine &line, const NoteList &notes) {
    FILE *out = target.out;
    print_start(target, line.path, line.line, line.kind);
    print_text(out, line.text, line.length);
    if (line.rule == nullptr)
        std::fputc('\n', out);
    else if (target.colour)
        std::fprintf(out, " [%s%s%s]\n", kind_colour(line.kind), line.rule, plain);
    else
        std::fprintf(out, " [%s]\n", line.rule);
    for (uint32_t i = 0; i < notes.count; ++i) {
        PrintedNote note = note_at(notes, i);
        print_start(target, line.path, note.line, "note");
        print_text(out, note.text, note.length);
        std::fputc('\n', out);
    }
}

void print_begin(const PrintTarget &) {}

void print_rule_count(FILE *out, const RuleInfo &rule, unsigned long long count) {
    std::fprintf(out, "%7llu %-7s %s\n", count, severity_name(rule.severity), rule.name);
}

// The totals line, then for --statistics a line for each rule with findings:
// its count, severity and name.
void print_end(const PrintTarget &target, const RunEnd &end) {
    if (end.show_totals)
        std::fprintf(target.out, "%s\n", end.text);
    print_rule_counts(target, end, print_rule_count);
}

} // namespace

const Printer gnu_printer = {"gnu", print_begin, print_line, print_end};
