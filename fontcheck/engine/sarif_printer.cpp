// One SARIF 2.1.0 log for the whole run, for code-scanning views: the rules
// with their summaries and fixes, then a result for each finding with its
// file, its line and its notes as related locations. The summaries of
// accepted files are no results, and are left out.
#include <cstdio>
#include <cstring>

#include "fontcheck/engine/findings.h"
#include "fontcheck/engine/fix_list.h"
#include "fontcheck/engine/printer.h"
#include "fontcheck/rules/rule_unit.h"

namespace {

// Whether a result has been written, for the commas between them. One run
// writes one log.
bool any_result = false;

// A file name as a URI reference: every byte but the unreserved ones and the
// slash percent-encoded, so that spaces, percent signs and any other byte of
// a name survive.
void print_uri(FILE *out, const char *path) {
    static const char hex[] = "0123456789ABCDEF";
    std::fputc('"', out);
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(path); *p != 0; ++p) {
        bool unreserved = (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') ||
                          (*p >= '0' && *p <= '9') || std::strchr("-._~/", *p) != nullptr;
        if (unreserved)
            std::fputc(*p, out);
        else
            std::fprintf(out, "%%%c%c", hex[*p >> 4], hex[*p & 15]);
    }
    std::fputc('"', out);
}

void print_text_member(FILE *out, const char *member, const char *text, size_t length) {
    std::fprintf(out, "\"%s\":{\"text\":", member);
    print_json_string(out, text, length);
    std::fputc('}', out);
}

void print_physical_location(FILE *out, const char *path, uint64_t line) {
    std::fputs("\"physicalLocation\":{\"artifactLocation\":{\"uri\":", out);
    print_uri(out, path);
    std::fputc('}', out);
    if (line != 0)
        std::fprintf(out, ",\"region\":{\"startLine\":%llu}",
                     static_cast<unsigned long long>(line));
    std::fputc('}', out);
}

void print_rule(FILE *out, Rule rule) {
    const RuleInfo &info = rule_info(rule);
    const char *summary = rule_unit(rule).summary;
    const char *fix = rule_fix(rule);
    std::fprintf(out, "{\"id\":\"%s\",", info.name);
    print_text_member(out, "shortDescription", summary, std::strlen(summary));
    std::fputc(',', out);
    print_text_member(out, "help", fix, std::strlen(fix));
    std::fprintf(out, ",\"defaultConfiguration\":{\"level\":\"%s\"}}",
                 severity_name(info.severity));
}

void print_begin(const PrintTarget &target) {
    FILE *out = target.out;
    any_result = false;
    std::fprintf(out,
                 "{\"$schema\":\"https://json.schemastore.org/sarif-2.1.0.json\","
                 "\"version\":\"2.1.0\",\"runs\":[{\"tool\":{\"driver\":{\"name\":\"fontcheck\","
                 "\"version\":\"%s\",\"rules\":[",
                 FONTPROBES_VERSION);
    for (int rule = 0; rule < RULE_COUNT; ++rule) {
        if (rule != 0)
            std::fputc(',', out);
        print_rule(out, static_cast<Rule>(rule));
    }
    std::fputs("]}},\"results\":[", out);
}

// A region of whole lines, first to last, with their line end: from the
// start of first to the start of the line after last. An empty one (last
// before first) is the point where first begins.
void print_line_region(FILE *out, uint64_t first, uint64_t after_last) {
    std::fprintf(out,
                 "\"deletedRegion\":{\"startLine\":%llu,\"startColumn\":1,\"endLine\":%llu,"
                 "\"endColumn\":1}",
                 static_cast<unsigned long long>(first),
                 static_cast<unsigned long long>(after_last));
}

// The line's fix as one SARIF fix: a replacement for each edit.
void print_fixes(FILE *out, const PrintedLine &line, const NoteList &notes) {
    std::fputs(",\"fixes\":[{", out);
    const char *description = notes.count != 0 ? notes.notes[0].text : line.text;
    size_t length = notes.count != 0 ? notes.notes[0].length : line.length;
    print_text_member(out, "description", description, length);
    std::fputs(",\"artifactChanges\":[{\"artifactLocation\":{\"uri\":", out);
    print_uri(out, line.path);
    std::fputs("},\"replacements\":[", out);
    for (uint32_t i = 0; i < notes.edit_count; ++i) {
        const PrintedEdit &edit = notes.edits[i];
        std::fputs(i == 0 ? "{" : ",{", out);
        uint64_t after = edit.kind == FIX_INSERT ? edit.line : edit.line + edit.count;
        print_line_region(out, edit.line, after);
        if (edit.kind != FIX_DELETE) {
            std::fputs(",\"insertedContent\":{\"text\":", out);
            char text[findings_message_size + 1];
            size_t length = edit.length < findings_message_size ? edit.length : 0;
            std::memcpy(text, edit.text, length);
            text[length] = '\n';
            print_json_string(out, text, length + 1);
            std::fputc('}', out);
        }
        std::fputc('}', out);
    }
    std::fputs("]}]}]", out);
}

void print_line(const PrintTarget &target, const PrintedLine &line, const NoteList &notes) {
    Rule rule;
    if (line.rule == nullptr || !rule_from_name(line.rule, &rule))
        return; // the summary of an accepted file
    FILE *out = target.out;
    if (any_result)
        std::fputc(',', out);
    any_result = true;
    std::fprintf(out, "{\"ruleId\":\"%s\",\"ruleIndex\":%d,\"level\":\"%s\",", line.rule,
                 static_cast<int>(rule), line.kind);
    print_text_member(out, "message", line.text, line.length);
    std::fputs(",\"locations\":[{", out);
    print_physical_location(out, line.path, line.line);
    std::fputs("}]", out);
    if (notes.count != 0) {
        std::fputs(",\"relatedLocations\":[", out);
        for (uint32_t i = 0; i < notes.count; ++i) {
            PrintedNote note = note_at(notes, i);
            std::fprintf(out, "%s{\"id\":%u,", i == 0 ? "" : ",", static_cast<unsigned>(i));
            print_physical_location(out, line.path, note.line);
            std::fputc(',', out);
            print_text_member(out, "message", note.text, note.length);
            std::fputc('}', out);
        }
        std::fputc(']', out);
    }
    if (notes.edit_count != 0)
        print_fixes(out, line, notes);
    if (line.more != 0) {
        std::fprintf(out, ",\"properties\":{\"count\":%llu",
                     static_cast<unsigned long long>(line.more));
        if (line.first_not_shown != 0)
            std::fprintf(out, ",\"firstNotShown\":%llu",
                         static_cast<unsigned long long>(line.first_not_shown));
        std::fputc('}', out);
    }
    std::fputc('}', out);
}

// The run was successful when every file could be read.
void print_end(const PrintTarget &target, const RunEnd &end) {
    std::fprintf(target.out, "],\"invocations\":[{\"executionSuccessful\":%s}]}]}\n",
                 end.totals->unreadable == 0 ? "true" : "false");
}

} // namespace

const Printer sarif_printer = {"sarif", print_begin, print_line, print_end};
