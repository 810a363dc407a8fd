/*
 * Turns the rule units into text for the user. print_rule_list and print_rule_explanation write to
 * the given stream straight from the units' strings, while closest_rules prints nothing and fills
 * the caller's array with suggestions for a name that matches no rule. An example's edits and
 * output lines are stored as single strings joined by newlines; print_example cuts them apart by
 * pointer and length without copying, so the pieces carry no terminating zero. The functions keep
 * no state between calls, and going through all rules relies on the Rule values running from 0 to
 * RULE_COUNT - 1.
 */
#include "fontcheck/program/rule_help.h"

#include <algorithm>
#include <cstring>

#include "fontcheck/rules/rule_unit.h"

namespace {

// The width of the name column of the list: the longest name.
int name_width() {
    size_t width = 0;
    for (int rule = 0; rule < RULE_COUNT; ++rule)
        width = std::max(width, std::strlen(rule_info(static_cast<Rule>(rule)).name));
    // The cast is needed because printf's * takes its width as an int.
    return static_cast<int>(width);
}

// What an example's file starts from, in words.
const char *input_words(const RuleExample &example) {
    switch (example.input) {
    case EXAMPLE_SMALL_BDF:
        return "a small BDF font of two glyphs, A at line 10 and B at line 21";
    case EXAMPLE_PROBE_BDF:
        return "a copy of samples/probe6x9.bdf";
    case EXAMPLE_SMALL_PCF:
        return "a small PCF font of two glyphs";
    case EXAMPLE_PROBE_PCF:
        return "a copy of samples/probe6x9.pcf";
    case EXAMPLE_HEX:
        return "the bytes";
    case EXAMPLE_ZEROS:
        return "zero bytes:";
    case EXAMPLE_NOTHING:
        return "no file of that name";
    case EXAMPLE_FOLDER:
        return "a folder";
    }
    // Reached by a value that none of the cases names; the example then prints its file name with
    // no description after it.
    return "";
}

// One edit of an example in words: "=N TEXT", "+N TEXT", "-N", "@0xOFFSET HEX", "#N".
void print_edit(FILE *out, const char *edit, size_t length) {
    // The edit ends at length, not at a zero byte, so the search is bounded and the prints below
    // use %.*s. For "=26 CHARS 756", length 13, the space is at index 3: number is 2 digits ("26")
    // and with_length is 9 ("CHARS 756"). For "-1020" there is no space: number is 4 and with
    // points at the end, with_length 0.
    const char *space = static_cast<const char *>(std::memchr(edit, ' ', length));
    int number = static_cast<int>((space != nullptr ? space : edit + length) - edit - 1);
    const char *with = space != nullptr ? space + 1 : edit + length;
    int with_length = static_cast<int>(edit + length - with);
    switch (edit[0]) {
    case '=':
        // Empty text gets its own wording, or the line would end in a bare colon. An edit such as
        // "+34 ", with nothing after its space, takes the same path in the '+' case.
        if (with_length == 0)
            std::fprintf(out, "      line %.*s made empty\n", number, edit + 1);
        else
            std::fprintf(out, "      line %.*s changed to: %.*s\n", number, edit + 1, with_length,
                         with);
        break;
    case '+':
        if (with_length == 0)
            std::fprintf(out, "      before line %.*s: an empty line\n", number, edit + 1);
        else
            std::fprintf(out, "      before line %.*s: %.*s\n", number, edit + 1, with_length,
                         with);
        break;
    case '-':
        std::fprintf(out, "      line %.*s deleted\n", number, edit + 1);
        break;
    case '@':
        std::fprintf(out, "      at offset %.*s the bytes %.*s\n", number, edit + 1, with_length,
                     with);
        break;
    case '#':
        std::fprintf(out, "      cut to %.*s bytes\n", number, edit + 1);
        break;
    // An edit that starts with none of the known signs is shown as it stands, so nothing of the
    // example is lost.
    default:
        std::fprintf(out, "      %.*s\n", static_cast<int>(length), edit);
        break;
    }
}

// An example: the file it makes, the command and the lines fontcheck prints.
void print_example(FILE *out, const RuleExample &example) {
    // For these two inputs the edits string is the content itself, not a list of edits, so it goes
    // whole onto the first line and is not split.
    bool edits_are_data = example.input == EXAMPLE_HEX || example.input == EXAMPLE_ZEROS;
    std::fprintf(out, "  %s: %s", example.file, input_words(example));
    if (edits_are_data) {
        std::fprintf(out, " %s\n", example.edits);
    } else {
        std::fputs(example.edits[0] != '\0' ? ", with\n" : "\n", out);
        for (const char *edit = example.edits; *edit != '\0';) {
            const char *end = std::strchr(edit, '\n');
            size_t length = end != nullptr ? static_cast<size_t>(end - edit) : std::strlen(edit);
            print_edit(out, edit, length);
            // Steps over the newline only where there was one. After the last edit the pointer
            // stands on the terminating zero and the loop ends; one more step would read past the
            // string.
            edit += length + (end != nullptr ? 1 : 0);
        }
    }
    if (example.run == RUN_NO_MEMORY)
        std::fputs("  (memory made to run out)\n", out);
    std::fprintf(out, "  $ fontcheck %s %s\n", example.options, example.file);
    // Split as the edits are. Lines that end in a newline leave no empty line at the end, and the
    // two-space indent goes before each of them.
    for (const char *line = example.lines; *line != '\0';) {
        const char *end = std::strchr(line, '\n');
        size_t length = end != nullptr ? static_cast<size_t>(end - line) : std::strlen(line);
        std::fprintf(out, "  %.*s\n", static_cast<int>(length), line);
        line += length + (end != nullptr ? 1 : 0);
    }
}

// The edits of one character that turn a into b (insert, delete, replace),
// the fewest; names are short, so one row of the table is enough.
size_t edit_distance(const char *a, size_t a_length, const char *b) {
    // row[i] is the distance from the first i characters of a to the part of b taken so far. Index
    // a_length is used too, so a may have at most 127 characters. A longer one returns the sum of
    // both lengths, which is above the limit closest_rules starts from, so it matches no rule.
    size_t row[128];
    size_t b_length = std::strlen(b);
    if (a_length >= sizeof row / sizeof row[0])
        return a_length + b_length;
    for (size_t i = 0; i <= a_length; ++i)
        row[i] = i;
    for (size_t j = 1; j <= b_length; ++j) {
        // diagonal keeps the previous row's value at i - 1, which row[i - 1] has already
        // overwritten. For a "ab" and b "b" the row starts 0 1 2 and becomes 1 1 1: the last cell
        // takes diagonal 1 plus 0 for the equal letters, so the distance is 1, the deleted a.
        size_t diagonal = row[0];
        row[0] = j;
        for (size_t i = 1; i <= a_length; ++i) {
            size_t above = row[i];
            size_t replace = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[i] = std::min(std::min(row[i - 1], above) + 1, replace);
            diagonal = above;
        }
    }
    return row[a_length];
}

// Whether part, length characters with no zero needed after them, occurs in name, with case
// counting. The loop ends once fewer than length characters remain. A length of 0 would match any
// name, which closest_rules prevents by asking for three or more.
bool holds(const char *name, const char *part, size_t length) {
    for (const char *at = name; std::strlen(at) >= length; ++at) {
        if (std::strncmp(at, part, length) == 0)
            return true;
    }
    return false;
}

} // namespace

void print_rule_list(FILE *out) {
    // Measured over all rules before the first line is printed, so the columns line up across
    // families, not just within one.
    int width = name_width();
    for (size_t f = 0; f < rule_family_count; ++f) {
        const RuleFamily &family = *rule_families[f];
        for (size_t u = 0; u < family.count; ++u) {
            const RuleUnit &unit = family.units[u];
            std::fprintf(out, "%-*s %-7s %s\n", width, unit.info.name,
                         severity_name(unit.info.severity), unit.summary);
        }
    }
}

void print_rule_explanation(FILE *out, Rule rule) {
    const RuleUnit &unit = rule_unit(rule);
    std::fprintf(out, "%s (%s; %s)\n\n", unit.info.name, severity_name(unit.info.severity),
                 rule_family(rule).title);
    std::fprintf(out, "What it means:\n  %s\n\n", unit.summary);
    std::fprintf(out, "Why it matters:\n  %s\n\n", rule_why(rule));
    std::fputs("Example:\n", out);
    for (const RuleExample &example : unit.examples) {
        // The examples have a fixed number of places; the first without a file name ends those in
        // use.
        if (example.file == nullptr)
            break;
        print_example(out, example);
    }
    std::fprintf(out, "\nFix:\n  %s\n", rule_fix(rule));
}

// Tries names that contain the word first, and counts edits only if there are none, so "bitmap"
// finds bitmap-rows and missing-bitmap though both are several edits away. Matches come in rule
// order, and those beyond room are dropped. The name needs no terminating zero, but length must
// not exceed its characters.
size_t closest_rules(const char *name, size_t length, Rule *closest, size_t room) {
    size_t count = 0;
    // A word of three characters or more that names part of rules: those rules.
    for (int rule = 0; rule < RULE_COUNT && length >= 3; ++rule) {
        if (count < room && holds(rule_info(static_cast<Rule>(rule)).name, name, length))
            closest[count++] = static_cast<Rule>(rule);
    }
    if (count != 0)
        return count;
    // The limit grows with the name: 10 characters give max(2, 10 / 3) + 1 = 4, and up to 8
    // characters give 3. Rules farther away than this are not suggested, so the result may be
    // empty.
    size_t fewest = std::max<size_t>(2, length / 3) + 1;
    for (int rule = 0; rule < RULE_COUNT; ++rule) {
        size_t distance = edit_distance(name, length, rule_info(static_cast<Rule>(rule)).name);
        // A nearer rule lowers the limit and throws away what was gathered, then is stored by the
        // test below, as are later ties. For "blenk-line" the limit falls from 4 to 1 at
        // blank-line. Entries of closest past the returned count may be left over from farther
        // rules.
        if (distance < fewest) {
            fewest = distance;
            count = 0;
        }
        if (distance == fewest && count < room)
            closest[count++] = static_cast<Rule>(rule);
    }
    return count;
}
