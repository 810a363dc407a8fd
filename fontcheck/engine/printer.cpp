/*
 * Turns a format's name or value into its printer and holds the helpers that printers share. The
 * value is the index into one table, so a name is looked up by its position there and printer_for
 * takes the same number back to the printer. Escaping for JSON and the order of the statistics are
 * decided here once, while each format supplies its own way to write a count.
 */
#include "fontcheck/engine/printer.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "fontcheck/engine/findings.h"

namespace {

// One printer for each OutputFormat, in its order.
const Printer *const printers[] = {&gnu_printer, &json_printer, &sarif_printer};
// This checks only the number of rows; rows in another order than the enum would still compile and
// give the wrong printer.
static_assert(std::size(printers) == FORMAT_COUNT, "one printer for each format");

} // namespace

void print_json_string(FILE *out, const char *text, size_t length) {
    static const char hex[] = "0123456789abcdef";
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

PrintedNote note_at(const NoteList &notes, uint32_t index) {
    return notes.notes[index];
}

const char *edit_kind_name(int kind) {
    static const char *const names[] = {"delete", "insert", "replace"};
    return kind >= 0 && kind < 3 ? names[kind] : "replace";
}

const Printer &printer_for(OutputFormat format) {
    return *printers[format >= 0 && format < FORMAT_COUNT ? format : FORMAT_GNU];
}

bool format_from_name(const char *name, OutputFormat *format) {
    for (size_t i = 0; i < std::size(printers); ++i) {
        if (std::strcmp(printers[i]->name, name) == 0) {
            *format = static_cast<OutputFormat>(i);
            return true;
        }
    }
    return false;
}

void print_rule_counts(const PrintTarget &target, const RunEnd &end,
                       void (*print)(FILE *out, const RuleInfo &rule, unsigned long long count)) {
    const uint64_t *counts = end.rule_counts;
    if (counts == nullptr)
        return;
    int rules[RULE_COUNT];
    size_t found = 0;
    for (int rule = 0; rule < RULE_COUNT; ++rule) {
        if (counts[rule] != 0)
            rules[found++] = rule;
    }
    // Equal counts fall back to the names, so the order is the same in each run: counts of 2, 5
    // and 2 put the 5 first and the two others alphabetically.
    std::sort(rules, rules + found, [counts](int a, int b) {
        if (counts[a] != counts[b])
            return counts[a] > counts[b];
        return std::strcmp(rule_info(static_cast<Rule>(a)).name,
                           rule_info(static_cast<Rule>(b)).name) < 0;
    });
    for (size_t i = 0; i < found; ++i)
        print(target.out, rule_info(static_cast<Rule>(rules[i])), counts[rules[i]]);
}
