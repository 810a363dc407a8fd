// One JSON object a line: file, line, severity, rule, message and notes, and
// for the totals the counts as numbers.
#include <cstdio>
#include <cstring>

#include "fontcheck/findings.h"
#include "fontcheck/printer.h"

namespace {

const char hex[] = "0123456789abcdef";

// A JSON string: the quote and the backslash escaped, and every byte outside
// printable ASCII as \u00XX, so that the output is ASCII, hence valid UTF-8,
// whatever bytes a file name holds (each such byte becomes the code point of
// its value).
void print_string(FILE *out, const char *text, size_t length) {
    std::fputc('"', out);
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            std::fputc('\\', out);
            std::fputc(c, out);
        } else if (c < 0x20 || c > 0x7e) {
            std::fprintf(out, "\\u00%c%c", hex[c >> 4], hex[c & 15]);
        } else {
            std::fputc(c, out);
        }
    }
    std::fputc('"', out);
}

void print_line_number(FILE *out, uint32_t line) {
    if (line == 0)
        std::fputs("null", out);
    else
        std::fprintf(out, "%u", static_cast<unsigned>(line));
}

void print_line(FILE *out, const PrintedLine &line, const NoteList &notes) {
    std::fputs("{\"file\":", out);
    print_string(out, line.path, std::strlen(line.path));
    std::fputs(",\"line\":", out);
    print_line_number(out, line.line);
    std::fprintf(out, ",\"severity\":\"%s\",\"rule\":", line.kind);
    if (line.rule != nullptr)
        std::fprintf(out, "\"%s\"", line.rule);
    else
        std::fputs("null", out);
    std::fputs(",\"message\":", out);
    print_string(out, line.text, line.length);
    std::fputs(",\"notes\":[", out);
    for (uint32_t i = 0; i < notes.count; ++i) {
        PrintedNote note = note_at(notes, i);
        std::fputs(i == 0 ? "{\"line\":" : ",{\"line\":", out);
        print_line_number(out, note.line);
        std::fputs(",\"message\":", out);
        print_string(out, note.text, note.length);
        std::fputc('}', out);
    }
    std::fputs("]}\n", out);
}

void print_end(FILE *out, const RunTotals &t, const char *text, bool show_totals) {
    if (!show_totals)
        return;
    std::fputs("{\"file\":null,\"line\":null,\"severity\":\"totals\",\"rule\":null,\"message\":",
               out);
    print_string(out, text, std::strlen(text));
    std::fprintf(out,
                 ",\"notes\":[],\"files\":%u,\"ok\":%u,\"with_warnings\":%u,\"refused\":%u,"
                 "\"unreadable\":%u}\n",
                 t.files, t.ok, t.warned, t.refused, t.unreadable);
}

} // namespace

const Printer json_printer = {"json", print_line, print_end};
