/*
 * Collects what is found in one font file and prints it to stdout when the file is done, as GNU
 * lines or as JSON objects. findings_begin must come first; findings and their notes then go into
 * fixed arrays in FileFindings, with counts for each rule that also cover what is not stored.
 * findings_end prints the stored entries, then a line for each rule with more findings than were
 * shown, then the file's verdict or summary, and returns the outcome. count_outcome adds that
 * outcome to the run's totals, which print_totals writes last. A mark and a rewind can undo
 * findings, and an aside can gather some apart and append them later.
 */
#include "fontcheck/findings.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// The rule is kept beside its info only so that the order of the table can be checked while
// compiling. The last number of a row is how many findings of that rule add_finding stores for one
// file; the rest are only counted.
struct RuleRow {
    Rule rule;
    RuleInfo info;
};

constexpr Severity E = SEVERITY_ERROR;
constexpr Severity W = SEVERITY_WARNING;

// One row for each Rule, in the enum's order.
constexpr RuleRow rule_rows[] = {
    {RULE_CANNOT_OPEN,
     {"cannot-open", E, "file that cannot be opened", "files that cannot be opened", 1}},
    {RULE_CANNOT_READ,
     {"cannot-read", E, "file that cannot be read", "files that cannot be read", 1}},
    {RULE_BAD_COMPRESSED_DATA,
     {"bad-compressed-data", E, "damaged gzip member", "damaged gzip members", 1}},
    {RULE_COMPRESSED_TOO_LARGE,
     {"compressed-too-large", E, "file that expands too far", "files that expand too far", 1}},
    {RULE_INPUT_TOO_LARGE, {"input-too-large", E, "stream too large", "streams too large", 1}},
    {RULE_OUT_OF_MEMORY,
     {"out-of-memory", E, "allocation that failed", "allocations that failed", 1}},
    {RULE_STRICT, {"strict", E, "refusal by --strict", "refusals by --strict", 1}},

    {RULE_EXPECTED_STARTFONT,
     {"expected-startfont", E, "missing or malformed STARTFONT line",
      "missing or malformed STARTFONT lines", 1}},
    {RULE_EXPECTED_FONT,
     {"expected-font", E, "missing or malformed FONT line", "missing or malformed FONT lines", 1}},
    {RULE_EXPECTED_SIZE,
     {"expected-size", E, "missing or malformed SIZE line", "missing or malformed SIZE lines", 1}},
    {RULE_EXPECTED_FONTBOUNDINGBOX,
     {"expected-fontboundingbox", E, "missing or malformed FONTBOUNDINGBOX line",
      "missing or malformed FONTBOUNDINGBOX lines", 1}},
    {RULE_EXPECTED_STARTPROPERTIES,
     {"expected-startproperties", E, "missing or malformed STARTPROPERTIES line",
      "missing or malformed STARTPROPERTIES lines", 1}},
    {RULE_EXPECTED_PROPERTY,
     {"expected-property", E, "malformed property line", "malformed property lines", 1}},
    {RULE_EXPECTED_ENDPROPERTIES,
     {"expected-endproperties", E, "missing ENDPROPERTIES line", "missing ENDPROPERTIES lines", 1}},
    {RULE_MISSING_ASCENT_DESCENT,
     {"missing-ascent-descent", E, "missing FONT_ASCENT or FONT_DESCENT",
      "missing FONT_ASCENT or FONT_DESCENT properties", 1}},
    {RULE_EXPECTED_CHARS,
     {"expected-chars", E, "missing or malformed CHARS line", "missing or malformed CHARS lines",
      1}},
    {RULE_EXPECTED_STARTCHAR,
     {"expected-startchar", E, "missing or malformed STARTCHAR line",
      "missing or malformed STARTCHAR lines", 1}},
    {RULE_EXPECTED_ENCODING,
     {"expected-encoding", E, "missing or malformed ENCODING line",
      "missing or malformed ENCODING lines", 1}},
    {RULE_EXPECTED_CODE, {"expected-code", E, "code below -1", "codes below -1", 1}},
    {RULE_EXPECTED_SWIDTH,
     {"expected-swidth", E, "missing or malformed SWIDTH line", "missing or malformed SWIDTH lines",
      1}},
    {RULE_EXPECTED_DWIDTH,
     {"expected-dwidth", E, "missing or malformed DWIDTH line", "missing or malformed DWIDTH lines",
      1}},
    {RULE_EXPECTED_BBX,
     {"expected-bbx", E, "missing or malformed BBX line", "missing or malformed BBX lines", 1}},
    {RULE_METRICS_OUT_OF_RANGE,
     {"metrics-out-of-range", E, "glyph with metrics out of range",
      "glyphs with metrics out of range", 1}},
    {RULE_EXPECTED_ATTRIBUTES_OR_BITMAP,
     {"expected-attributes-or-bitmap", E, "missing BITMAP line", "missing BITMAP lines", 1}},
    {RULE_EXPECTED_BITMAP,
     {"expected-bitmap", E, "missing BITMAP line after ATTRIBUTES",
      "missing BITMAP lines after ATTRIBUTES", 1}},
    {RULE_EXPECTED_BITMAP_ROW,
     {"expected-bitmap-row", E, "missing bitmap row", "missing bitmap rows", 1}},
    {RULE_EXPECTED_ENDCHAR,
     {"expected-endchar", E, "missing ENDCHAR line", "missing ENDCHAR lines", 1}},
    {RULE_EXPECTED_ENDFONT,
     {"expected-endfont", E, "missing ENDFONT line", "missing ENDFONT lines", 1}},
    {RULE_BITMAP_ALLOWANCE,
     {"bitmap-allowance", E, "glyph beyond the bitmap allowance",
      "glyphs beyond the bitmap allowance", 1}},

    {RULE_PROPERTY_COUNT,
     {"property-count", W, "STARTPROPERTIES count that differs",
      "STARTPROPERTIES counts that differ", 1}},
    {RULE_PROPERTY_TWICE,
     {"property-twice", W, "property given twice", "properties given twice", 1}},
    {RULE_GLYPH_NAME_CUT, {"glyph-name-cut", W, "glyph name cut", "glyph names cut", 1}},
    {RULE_CODE_TWICE, {"code-twice", W, "code given twice", "codes given twice", 1}},
    {RULE_CODE_NOT_SHOWN, {"code-not-shown", W, "code above 65535", "codes above 65535", 1}},

    {RULE_NO_VERSION,
     {"no-version", E, "file too short for its version", "files too short for their version", 1}},
    {RULE_NO_TABLE_COUNT,
     {"no-table-count", E, "file too short for its table count",
      "files too short for their table count", 1}},
    {RULE_VERSION_MISMATCH, {"version-mismatch", E, "wrong magic", "wrong magics", 1}},
    {RULE_NO_TABLES, {"no-tables", E, "empty table directory", "empty table directories", 1}},
    {RULE_DIRECTORY_CUT_SHORT,
     {"directory-cut-short", E, "directory cut short", "directories cut short", 1}},
    {RULE_TABLE_NOT_ALLOCATED,
     {"table-not-allocated", E, "table that could not be held", "tables that could not be held",
      1}},
    {RULE_MISSING_PROPERTIES,
     {"missing-properties", E, "missing properties table", "missing properties tables", 1}},
    {RULE_BAD_PROPERTIES_FORMAT,
     {"bad-properties-format", E, "bad properties format", "bad properties formats", 1}},
    {RULE_BAD_PROPERTIES_SIZE,
     {"bad-properties-size", E, "bad size in the properties table",
      "bad sizes in the properties table", 1}},
    {RULE_MISSING_METRICS,
     {"missing-metrics", E, "missing metrics table", "missing metrics tables", 1}},
    {RULE_BAD_METRICS_FORMAT,
     {"bad-metrics-format", E, "bad metrics format", "bad metrics formats", 1}},
    {RULE_BAD_METRICS_SIZE,
     {"bad-metrics-size", E, "bad size in the metrics table", "bad sizes in the metrics table", 1}},
    {RULE_MISSING_BITMAPS,
     {"missing-bitmaps", E, "missing bitmaps table", "missing bitmaps tables", 1}},
    {RULE_BAD_BITMAPS_FORMAT,
     {"bad-bitmaps-format", E, "bad bitmaps format", "bad bitmaps formats", 1}},
    {RULE_GLYPH_COUNT_MISMATCH,
     {"glyph-count-mismatch", E, "glyph count that differs", "glyph counts that differ", 1}},
    {RULE_BAD_BITMAPS_SIZE,
     {"bad-bitmaps-size", E, "bad size in the bitmaps table", "bad sizes in the bitmaps table", 1}},
    {RULE_MISSING_ENCODINGS,
     {"missing-encodings", E, "missing encodings table", "missing encodings tables", 1}},
    {RULE_BAD_ENCODINGS_FORMAT,
     {"bad-encodings-format", E, "bad encodings format", "bad encodings formats", 1}},
    {RULE_BAD_ENCODINGS_SIZE,
     {"bad-encodings-size", E, "bad size in the encodings table",
      "bad sizes in the encodings table", 1}},

    {RULE_DIRECTORY_ENDS_EARLY,
     {"directory-ends-early", W, "directory that ends early", "directories that end early", 1}},
    {RULE_TABLE_CUT_SHORT, {"table-cut-short", W, "table cut short", "tables cut short", 1}},
    {RULE_SECOND_TABLE, {"second-table", W, "table ignored", "tables ignored", 1}},
    // One line for each reason a glyph is skipped, each with its own count.
    {RULE_GLYPH_SKIPPED,
     {"glyph-skipped", W, "kind of skipped glyph", "kinds of skipped glyphs", 4}},

    // Departures from the BDF format after the text reader's stop.
    {RULE_CHARS_COUNT, {"chars-count", E, "glyph count", "glyph counts", 1}},
    {RULE_MISSING_LINE, {"missing-line", E, "missing line", "missing lines", 3}},
    {RULE_UNEXPECTED_LINE, {"unexpected-line", E, "unexpected line", "unexpected lines", 3}},
    {RULE_BAD_VALUE, {"bad-value", E, "line with bad values", "lines with bad values", 3}},
    {RULE_BAD_PROPERTY, {"bad-property", E, "bad property line", "bad property lines", 3}},
    {RULE_PROPERTY_LINES, {"property-lines", E, "property count", "property counts", 1}},
    {RULE_MISSING_PROPERTY, {"missing-property", E, "missing property", "missing properties", 2}},
    {RULE_MISSING_ENCODING,
     {"missing-encoding", E, "glyph without ENCODING", "glyphs without ENCODING", 3}},
    {RULE_MISSING_SWIDTH,
     {"missing-swidth", E, "glyph without SWIDTH", "glyphs without SWIDTH", 3}},
    {RULE_MISSING_DWIDTH,
     {"missing-dwidth", E, "glyph without DWIDTH", "glyphs without DWIDTH", 3}},
    {RULE_MISSING_BBX, {"missing-bbx", E, "glyph without BBX", "glyphs without BBX", 3}},
    {RULE_MISSING_BITMAP,
     {"missing-bitmap", E, "glyph without BITMAP", "glyphs without BITMAP", 3}},
    {RULE_MISSING_ENDCHAR,
     {"missing-endchar", E, "glyph without ENDCHAR", "glyphs without ENDCHAR", 3}},
    {RULE_BITMAP_ROWS,
     {"bitmap-rows", E, "glyph with a wrong row count", "glyphs with a wrong row count", 3}},
    {RULE_BLANK_LINE, {"blank-line", E, "blank line", "blank lines", 1}},

    // What the readers accept but a font developer must hear.
    {RULE_BAD_HEX_DIGIT,
     {"bad-hex-digit", W, "line with bad hexadecimal digits", "lines with bad hexadecimal digits",
      3}},
    {RULE_ROW_WIDTH, {"row-width", W, "row of the wrong width", "rows of the wrong width", 3}},
    {RULE_OPEN_STRING, {"open-string", W, "open string", "open strings", 3}},
    {RULE_DEFAULT_CHAR, {"default-char", W, "default character", "default characters", 1}},
    {RULE_FONT_EXTENTS, {"font-extents", W, "font extent", "font extents", 2}},
    {RULE_BOUNDING_BOX,
     {"bounding-box", W, "glyph outside the bounding box", "glyphs outside the bounding box", 3}},
    {RULE_XLFD_FIELD, {"xlfd-field", W, "name field", "name fields", 8}},
    {RULE_SPACING_WIDTH,
     {"spacing-width", W, "glyph of another width", "glyphs of other widths", 1}},
    {RULE_SWIDTH_DWIDTH, {"swidth-dwidth", W, "SWIDTH that disagrees", "SWIDTHs that disagree", 3}},
    {RULE_GLYPH_NAME_TWICE,
     {"glyph-name-twice", W, "glyph name given twice", "glyph names given twice", 3}},
    {RULE_TABLE_PAST_END, {"table-past-end", W, "table past the end", "tables past the end", 3}},
    {RULE_ACCELERATOR_BOUNDS,
     {"accelerator-bounds", W, "accelerator value", "accelerator values", 4}},
    {RULE_TABLE_GLYPH_COUNT, {"table-glyph-count", W, "table count", "table counts", 3}},
};
// The array takes its size from its rows, so a rule added to the enum without a row stops the
// build here.
static_assert(std::size(rule_rows) == RULE_COUNT, "one row for each rule");

// rule_info uses the rule as an index and never compares it with the row's own, so two swapped
// rows would give findings a wrong name and severity. The size check alone would not notice that.
constexpr bool rows_in_order() {
    for (size_t i = 0; i < std::size(rule_rows); ++i) {
        if (rule_rows[i].rule != static_cast<Rule>(i))
            return false;
    }
    return true;
}
static_assert(rows_in_order(), "the rows follow the enum");

const char hex[] = "0123456789abcdef";

// The verdict line's room, kept free of other findings until it is added.
uint32_t entries_free(const FileFindings *f) {
    // The subtraction can't wrap below zero: until there is a verdict, ordinary entries stop one
    // short of the room, so at least 1 is left to take away.
    return findings_entry_room - f->entry_count - (f->has_verdict ? 0 : 1);
}
uint32_t text_free(const FileFindings *f) {
    // A whole message size is held back for the verdict, which is enough, since format_message
    // returns at most one byte less than that.
    return findings_text_room - f->text_used - (f->has_verdict ? 0 : findings_message_size);
}

// Formats a message into out (findings_message_size bytes); returns its length.
uint32_t format_message(char *out, const char *format, va_list values) {
    // vsnprintf returns the length the full message would have, so a result of
    // findings_message_size or more means that it was cut.
    int length = std::vsnprintf(out, findings_message_size, format, values);
    if (length < 0) {
        out[0] = '\0';
        return 0;
    }
    if (static_cast<uint32_t>(length) < findings_message_size)
        return static_cast<uint32_t>(length);
    // The four bytes are the three dots and the closing 0 byte, laid over the end of the cut text.
    // A reader sees that something is missing, and the length is then the largest possible one.
    std::memcpy(out + findings_message_size - 4, "...", 4);
    return findings_message_size - 1;
}

// Stores one entry; false when there is no room (a verdict always has room).
bool store(FileFindings *f, bool is_note, Rule rule, uint64_t line, const char *text,
           uint32_t length, bool verdict) {
    // An entry goes in whole or not at all. A verdict skips the test because entries_free and
    // text_free have kept its room, which holds only for the first verdict of a file.
    bool room = verdict || (entries_free(f) > 0 && text_free(f) >= length);
    if (!room)
        return false;
    FindingEntry &entry = f->entries[f->entry_count++];
    entry.is_note = is_note;
    entry.rule = rule;
    entry.line = line;
    // Entries keep an offset into the shared text, not a pointer, and the text is stored without a
    // 0 byte, so a reader must use the offset together with the length.
    entry.text_offset = f->text_used;
    entry.text_length = length;
    std::memcpy(f->text + f->text_used, text, length);
    f->text_used += length;
    return true;
}

// Counts n findings of a rule, shown or not. The rule joins seen_order when its count first leaves
// zero, so it stands there once however often it is found; an n of 0 must not list it, or its next
// finding would list it twice.
void count(FileFindings *f, Rule rule, uint64_t n) {
    if (f->found[rule] == 0 && n != 0)
        f->seen_order[f->rules_seen++] = rule;
    f->found[rule] += n;
}

// Stores the message that decides the file's fate. It looks neither at the ignored rules nor at
// the rule's limit, so an ignored rule can still refuse a file. The rule must be a real one, as it
// indexes the counts unchecked.
void add_verdict(FileFindings *f, Rule rule, uint64_t line, const char *format, va_list values) {
    char message[findings_message_size];
    uint32_t length = format_message(message, format, values);
    count(f, rule, 1);
    // Counting the verdict as shown keeps it out of the rule's "more" line.
    ++f->shown[rule];
    // Only the first verdict may use the reserved room; a later one has to fit like any other
    // finding. has_verdict is therefore set after the call, and from then on the reserve is no
    // longer subtracted.
    f->note_kept = store(f, false, rule, line, message, length, !f->has_verdict);
    f->has_verdict = true;
}

// Output.

// A file name on one line: bytes outside printable ASCII as \xhh, and the
// backslash doubled, so that no name can end a line or send a terminal
// sequence, and no escape in a name can be taken for one of these.
void print_path(const char *path) {
    // The bytes are read as unsigned because a plain char may be negative above 0x7f, which would
    // break the comparisons and the index into hex. The byte 0x1b becomes \x1b, and a name holding
    // a backslash and an n shows two backslashes and the n.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(path); *p != 0; ++p) {
        if (*p == '\\') {
            std::fputs("\\\\", stdout);
        } else if (*p < 0x20 || *p > 0x7e) {
            std::putchar('\\');
            std::putchar('x');
            std::putchar(hex[*p >> 4]);
            std::putchar(hex[*p & 15]);
        } else {
            std::putchar(*p);
        }
    }
}

// A message's text: the texts already show a file's bytes escaped, so only a
// byte outside printable ASCII is escaped here, which keeps every line one line.
void print_text(const char *text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The backslash is left alone here, unlike in print_path, since doubling it would spoil
        // the escapes the text already holds.
        if (c < 0x20 || c > 0x7e)
            std::printf("\\x%c%c", hex[c >> 4], hex[c & 15]);
        else
            std::putchar(c);
    }
}

// A JSON string: the quote and the backslash escaped, and every byte outside
// printable ASCII as \u00XX, so that the output is ASCII, hence valid UTF-8,
// whatever bytes a file name holds (each such byte becomes the code point of
// its value).
void print_json_string(const char *text, size_t length) {
    std::putchar('"');
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Both characters stand for themselves after a backslash in JSON, so one branch serves
        // them.
        if (c == '"' || c == '\\') {
            std::putchar('\\');
            std::putchar(c);
        } else if (c < 0x20 || c > 0x7e) {
            std::printf("\\u00%c%c", hex[c >> 4], hex[c & 15]);
        } else {
            std::putchar(c);
        }
    }
    std::putchar('"');
}

// JSON readers get null for a finding about the whole file; the GNU form leaves the number out
// instead.
void print_json_line_number(uint64_t line) {
    if (line == 0)
        std::fputs("null", stdout);
    else
        std::printf("%llu", static_cast<unsigned long long>(line));
}

const char *severity_word(Severity severity) {
    return severity == SEVERITY_ERROR ? "error" : "warning";
}

// The start of a line of the file's own: "FILE:LINE: KIND: " or, in JSON,
// the object up to its message.
void begin_line(const FileFindings *f, uint64_t line, const char *kind, const char *rule) {
    // In JSON the object is left open right after the message key, so print_message has to follow
    // and then end_line; leaving one out or changing their order gives broken JSON.
    if (f->options->format == FORMAT_JSON) {
        std::fputs("{\"file\":", stdout);
        print_json_string(f->path, std::strlen(f->path));
        std::fputs(",\"line\":", stdout);
        print_json_line_number(line);
        std::printf(",\"severity\":\"%s\",\"rule\":", kind);
        // The rule's name needs no escaping, as it comes from the table above, whose names are
        // lower-case letters and hyphens.
        if (rule != nullptr)
            std::printf("\"%s\"", rule);
        else
            std::fputs("null", stdout);
        std::fputs(",\"message\":", stdout);
        return;
    }
    print_path(f->path);
    if (line != 0)
        std::printf(":%llu", static_cast<unsigned long long>(line));
    std::printf(": %s: ", kind);
}

void print_message(const FileFindings *f, const char *text, size_t length) {
    if (f->options->format == FORMAT_JSON) {
        print_json_string(text, length);
        // The notes array is opened even when no note follows, because end_line closes it each
        // time; a finding without notes has an empty array.
        std::fputs(",\"notes\":[", stdout);
    } else {
        print_text(text, length);
    }
}

// The end of a line that names its rule; in JSON, of the object after its notes.
void end_line(const FileFindings *f, const char *rule) {
    // The rule is not used in JSON, where begin_line has written it already, so callers that close
    // an object may pass null.
    if (f->options->format == FORMAT_JSON)
        std::fputs("]}\n", stdout);
    else if (rule != nullptr)
        std::printf(" [%s]\n", rule);
    else
        std::putchar('\n');
}

// Writes one note in the form of the chosen format. first matters only in JSON, where each later
// note needs a comma before it.
void print_note(const FileFindings *f, const FindingEntry &note, bool first) {
    const char *text = f->text + note.text_offset;
    if (f->options->format == FORMAT_JSON) {
        std::fputs(first ? "{\"line\":" : ",{\"line\":", stdout);
        print_json_line_number(note.line);
        std::fputs(",\"message\":", stdout);
        print_json_string(text, note.text_length);
        std::putchar('}');
        return;
    }
    // Only the GNU form gets here, so begin_line writes a plain line start with the path repeated,
    // which lets editors jump to the note's own line.
    begin_line(f, note.line, "note", nullptr);
    print_text(text, note.text_length);
    std::putchar('\n');
}

// Every stored finding in the order found, each with its notes: in the GNU
// form as lines of their own after it, in JSON inside its object, which stays
// open until they are printed.
void print_entries(const FileFindings *f) {
    bool json = f->options->format == FORMAT_JSON;
    bool open = false;
    bool first_note = true;
    for (uint32_t i = 0; i < f->entry_count; ++i) {
        const FindingEntry &entry = f->entries[i];
        // A note belongs to the nearest finding before it. add_note stores one only while its
        // finding is kept, so the list can't begin with a note.
        if (entry.is_note) {
            print_note(f, entry, first_note);
            first_note = false;
            continue;
        }
        // The object of the previous finding can be closed only now, when the next finding shows
        // that its notes are over.
        if (open)
            end_line(f, nullptr);
        const RuleInfo &info = rule_info(entry.rule);
        begin_line(f, entry.line, severity_word(info.severity), info.name);
        print_message(f, f->text + entry.text_offset, entry.text_length);
        // A GNU line is finished at once, with its rule, because the notes follow on lines of
        // their own; a JSON object waits for them.
        if (json)
            open = true;
        else
            end_line(f, info.name);
        first_note = true;
    }
    // The last object has no finding after it to close it. With no entries, open is still false
    // and nothing is printed.
    if (open)
        end_line(f, nullptr);
}

// One line for each rule with findings counted but not shown, in the order of
// the rules' first findings.
void print_more_lines(const FileFindings *f) {
    for (uint32_t i = 0; i < f->rules_seen; ++i) {
        Rule rule = f->seen_order[i];
        // With 10 kinds of skipped glyphs found and 4 shown, the line says "6 more kinds of
        // skipped glyphs". The difference also covers findings that were within the limit but had
        // no room.
        uint64_t more = f->found[rule] - f->shown[rule];
        if (more == 0)
            continue;
        const RuleInfo &info = rule_info(rule);
        char message[findings_message_size];
        int length =
            std::snprintf(message, sizeof message, "%llu more %s",
                          static_cast<unsigned long long>(more), more == 1 ? info.one : info.many);
        // These findings may lie on many lines, so the line names the file only.
        begin_line(f, 0, severity_word(info.severity), info.name);
        print_message(f, message, static_cast<size_t>(length));
        end_line(f, info.name);
    }
}

// A line of the file's own without a rule, such as its summary.
void print_plain(const FileFindings *f, const char *kind, const char *text) {
    begin_line(f, 0, kind, nullptr);
    print_message(f, text, std::strlen(text));
    end_line(f, nullptr);
}

// Adds up what was found, not what was shown, so --strict and the outcome also count warnings that
// were never printed. Findings of ignored rules are absent, as add_finding and add_unshown drop
// them before counting.
uint64_t warnings_found(const FileFindings *f) {
    uint64_t warnings = 0;
    for (int rule = 0; rule < RULE_COUNT; ++rule) {
        if (rule_rows[rule].info.severity == SEVERITY_WARNING)
            warnings += f->found[rule];
    }
    return warnings;
}

} // namespace

const RuleInfo &rule_info(Rule rule) {
    // A value outside the enum gets the row of RULE_OUT_OF_MEMORY, so the reference returned is
    // valid for any input.
    return rule_rows[rule >= 0 && rule < RULE_COUNT ? rule : RULE_OUT_OF_MEMORY].info;
}

// Compares whole names, case included. When none matches, *rule is left as it was, so the caller
// must look at the result first.
bool rule_from_name(const char *name, Rule *rule) {
    for (const RuleRow &row : rule_rows) {
        if (std::strcmp(row.info.name, name) == 0) {
            *rule = row.rule;
            return true;
        }
    }
    return false;
}

void findings_begin(FileFindings *f, const char *path, const ReportOptions *options) {
    // Only the pointers are kept, so the path and the options must outlive the findings and stay
    // unchanged until findings_end has printed them.
    f->path = path;
    f->options = options;
    std::memset(f->found, 0, sizeof f->found);
    std::memset(f->shown, 0, sizeof f->shown);
    f->rules_seen = 0;
    f->note_kept = false;
    f->has_verdict = false;
    f->refused = false;
    f->unreadable = false;
    // Setting the two counts to zero is enough to empty the arrays; the old entries and text are
    // never read beyond them.
    f->entry_count = 0;
    f->text_used = 0;
    // An empty summary means that there is none, and findings_end then prints no "ok" line.
    f->summary[0] = '\0';
}

bool add_finding(FileFindings *f, Rule rule, uint64_t line, const char *format, ...) {
    // This comes before each early return, so that the notes a caller adds next are dropped
    // together with a finding that was not stored, and don't attach to the one before.
    f->note_kept = false;
    // An ignored rule is not even counted, so it can't appear in a "more" line or make --strict
    // refuse the file.
    if (rule < 0 || rule >= RULE_COUNT || f->options->ignored[rule])
        return false;
    count(f, rule, 1);
    // The count has gone up already, so a finding over the limit still shows in the "more" line.
    // For a rule with limit 3, the fourth finding ends here, before the cost of formatting.
    if (f->shown[rule] >= rule_info(rule).shown)
        return false;
    char message[findings_message_size];
    va_list values;
    va_start(values, format);
    uint32_t length = format_message(message, format, values);
    va_end(values);
    if (!store(f, false, rule, line, message, length, false))
        return false; // no room: counted in the rule's "N more" line
    // shown rises only after the entry is stored, which keeps found minus shown equal to the
    // number left out.
    ++f->shown[rule];
    f->note_kept = true;
    return true;
}

void add_note(FileFindings *f, uint64_t line, const char *format, ...) {
    // Callers can add notes without looking at what add_finding returned: those of a finding that
    // was not stored end here.
    if (!f->note_kept)
        return;
    char message[findings_message_size];
    va_list values;
    va_start(values, format);
    uint32_t length = format_message(message, format, values);
    va_end(values);
    // RULE_COUNT marks an entry without a rule; the printing code tests is_note before it looks at
    // the rule. A note that finds no room is dropped without being counted.
    store(f, true, RULE_COUNT, line, message, length, false);
}

// Counts n findings that the caller has not described one by one, which then appear only in the
// rule's "more" line. Notes added afterwards still go to the last stored finding.
void add_unshown(FileFindings *f, Rule rule, uint64_t n) {
    if (rule >= 0 && rule < RULE_COUNT && !f->options->ignored[rule])
        count(f, rule, n);
}

// Records why the file is refused and sets the flag that findings_end turns into FILE_REFUSED. The
// message is printed among the other findings, in the order in which it was added.
void add_refusal(FileFindings *f, Rule rule, uint64_t line, const char *format, ...) {
    va_list values;
    va_start(values, format);
    add_verdict(f, rule, line, format, values);
    va_end(values);
    f->refused = true;
}

void add_unreadable(FileFindings *f, Rule rule, const char *format, ...) {
    va_list values;
    va_start(values, format);
    add_verdict(f, rule, 0, format, values);
    va_end(values);
    f->unreadable = true;
}

// The aside shares the path and the options of the file, so the same rules are ignored in both. It
// is meant for findings_append and needs no findings_end of its own.
void findings_begin_aside(FileFindings *aside, const FileFindings *file) {
    findings_begin(aside, file->path, file->options);
}

// The number is also the index the next entry will get, which a caller can remember and compare
// with the index that findings_append hands to before.
uint32_t findings_entry_count(const FileFindings *f) {
    return f->entry_count;
}

// Adds the entries of the aside again, one by one, so the limits and the room of f decide anew
// what is kept. The aside's summary and its refused and unreadable flags are not carried over.
void findings_append(FileFindings *f, const FileFindings *aside,
                     void (*before)(void *context, uint32_t index), void *context) {
    // The loop runs one step past the last entry, so that before is also called after it: for 3
    // entries it gets 0, 1, 2 and 3, and for an empty aside just 0. This lets the caller slip in
    // findings of its own at any position.
    for (uint32_t i = 0; i <= aside->entry_count; ++i) {
        if (before != nullptr)
            before(context, i);
        if (i == aside->entry_count)
            break;
        const FindingEntry &entry = aside->entries[i];
        const char *text = aside->text + entry.text_offset;
        // The stored text has no 0 byte, so the precision in "%.*s" ends it, and that must be an
        // int. Passing the text as a value also keeps its percent signs from being read as a
        // format.
        int length = static_cast<int>(entry.text_length);
        if (entry.is_note)
            add_note(f, entry.line, "%.*s", length, text);
        else
            add_finding(f, entry.rule, entry.line, "%.*s", length, text);
    }
    // The shown findings were counted while they were added above, so only the difference is left:
    // of 5 found and 3 shown, add_finding counts 3 and this adds 2. Passing 5 here would make 8.
    for (uint32_t i = 0; i < aside->rules_seen; ++i) {
        Rule rule = aside->seen_order[i];
        add_unshown(f, rule, aside->found[rule] - aside->shown[rule]);
    }
}

// Remembers counts and flags only, not the entries or the text, so a mark is small but works only
// with the same findings, and only until they are begun again or rewound to an earlier point.
void findings_mark(const FileFindings *f, FindingsMark *mark) {
    std::memcpy(mark->found, f->found, sizeof mark->found);
    std::memcpy(mark->shown, f->shown, sizeof mark->shown);
    mark->rules_seen = f->rules_seen;
    mark->entry_count = f->entry_count;
    mark->text_used = f->text_used;
    mark->note_kept = f->note_kept;
    mark->has_verdict = f->has_verdict;
    mark->refused = f->refused;
    mark->unreadable = f->unreadable;
}

// Entries and rules are only ever appended, so the counts of the mark cut off
// what came after it.
void findings_rewind(FileFindings *f, const FindingsMark &mark) {
    // The counts of the rules can grow anywhere in the array, so unlike the lists they have to be
    // copied back in full.
    std::memcpy(f->found, mark.found, sizeof f->found);
    std::memcpy(f->shown, mark.shown, sizeof f->shown);
    // A rule first seen after the mark drops out of seen_order here, and its count is zero again,
    // so count can list it anew. The summary is not part of a mark and stays.
    f->rules_seen = mark.rules_seen;
    f->entry_count = mark.entry_count;
    f->text_used = mark.text_used;
    // With this restored, a note added now goes to the finding that was last at the time of the
    // mark.
    f->note_kept = mark.note_kept;
    f->has_verdict = mark.has_verdict;
    f->refused = mark.refused;
    f->unreadable = mark.unreadable;
}

// May be called before it is known whether the file is accepted, since findings_end prints the
// text only for accepted files. A later call replaces the text, and one too long is cut to the
// buffer.
void set_summary(FileFindings *f, const char *format, ...) {
    va_list values;
    va_start(values, format);
    std::vsnprintf(f->summary, sizeof f->summary, format, values);
    va_end(values);
}

// Prints what was gathered and settles the outcome. It changes nothing in f, so a second call
// would print it all again.
FileOutcome findings_end(FileFindings *f) {
    print_entries(f);
    print_more_lines(f);
    // The verdict's message was printed with the entries, so these two cases only return and leave
    // the summary out.
    if (f->unreadable)
        return FILE_UNREADABLE;
    if (f->refused)
        return FILE_REFUSED;
    uint64_t warnings = warnings_found(f);
    // This refusal depends on the final number of warnings, so it can be made only here. It is
    // printed directly and never stored, and so does not show in the counts of the findings.
    if (warnings != 0 && f->options->strict) {
        char message[80];
        std::snprintf(message, sizeof message, "refused by --strict: %llu %s",
                      static_cast<unsigned long long>(warnings),
                      warnings == 1 ? "warning" : "warnings");
        const char *rule = rule_info(RULE_STRICT).name;
        begin_line(f, 0, "error", rule);
        print_message(f, message, std::strlen(message));
        end_line(f, rule);
        return FILE_REFUSED;
    }
    // quiet hides only the summary; findings and refusals above are printed regardless.
    if (!f->options->quiet && f->summary[0] != '\0')
        print_plain(f, "ok", f->summary);
    return warnings != 0 ? FILE_WARNED : FILE_OK;
}

void count_outcome(RunTotals *totals, FileOutcome outcome) {
    // Each file is counted here and once more under its outcome, so the four outcomes add up to
    // files.
    ++totals->files;
    switch (outcome) {
    case FILE_OK:
        ++totals->ok;
        break;
    case FILE_WARNED:
        ++totals->warned;
        break;
    case FILE_REFUSED:
        ++totals->refused;
        break;
    case FILE_UNREADABLE:
        ++totals->unreadable;
        break;
    }
}

void print_totals(const RunTotals &t, const ReportOptions &options) {
    // For a single file the totals would only repeat its own result. An example for three files is
    // "3 files: 2 ok, 1 with warnings, 0 refused".
    if (options.quiet || t.files < 2)
        return;
    char line[160];
    // The length is where the next part is appended. With 32-bit counts this part takes at most 77
    // characters and the next at most 23, so 160 bytes hold both.
    int length = std::snprintf(line, sizeof line, "%u files: %u ok, %u with warnings, %u refused",
                               t.files, t.ok, t.warned, t.refused);
    // The text names unreadable files only when there are some, while the JSON object below always
    // has the number, so its readers find the same members each time.
    if (t.unreadable != 0)
        std::snprintf(line + length, sizeof line - static_cast<size_t>(length), ", %u unreadable",
                      t.unreadable);
    if (options.format == FORMAT_JSON) {
        std::fputs(
            "{\"file\":null,\"line\":null,\"severity\":\"totals\",\"rule\":null,\"message\":",
            stdout);
        print_json_string(line, std::strlen(line));
        std::printf(",\"notes\":[],\"files\":%u,\"ok\":%u,\"with_warnings\":%u,\"refused\":%u,"
                    "\"unreadable\":%u}\n",
                    t.files, t.ok, t.warned, t.refused, t.unreadable);
    } else {
        std::printf("%s\n", line);
    }
}
