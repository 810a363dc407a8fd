// The GNU form that editors and build logs recognise:
// "FILE:LINE: KIND: TEXT [rule]", each note on a line of its own after it.
#include <cstdio>

#include "fontcheck/findings.h"
#include "fontcheck/printer.h"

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

void print_start(FILE *out, const char *path, uint32_t line, const char *kind) {
    print_path(out, path);
    if (line != 0)
        std::fprintf(out, ":%u", static_cast<unsigned>(line));
    std::fprintf(out, ": %s: ", kind);
}

void print_line(FILE *out, const PrintedLine &line, const NoteList &notes) {
    print_start(out, line.path, line.line, line.kind);
    print_text(out, line.text, line.length);
    if (line.rule != nullptr)
        std::fprintf(out, " [%s]\n", line.rule);
    else
        std::fputc('\n', out);
    for (uint32_t i = 0; i < notes.count; ++i) {
        PrintedNote note = note_at(notes, i);
        print_start(out, line.path, note.line, "note");
        print_text(out, note.text, note.length);
        std::fputc('\n', out);
    }
}

void print_end(FILE *out, const RunTotals &, const char *text, bool show_totals) {
    if (show_totals)
        std::fprintf(out, "%s\n", text);
}

} // namespace

const Printer gnu_printer = {"gnu", print_line, print_end};
