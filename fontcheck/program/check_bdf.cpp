// The verdict on a text font: the reader's warnings, then its stop as
// "FILE:LINE: error: expected ..., found ..." or the summary of an accepted font.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "fontcheck/engine/check_output.h"
#include "fontcheck/engine/findings.h"
#include "fontcheck/program/check_file.h"
#include "fontcheck/rules/analysis.h"
#include "fontcheck/rules/bdf_lint.h"
#include "fontmodel/font.h"
#include "fontmodel/resource_limits.h"
#include "textprobe/bdf_reader.h"
#include "textprobe/line_reader.h"

namespace {

// How many bytes of a line found are shown.
const size_t shown_bytes = 60;

// The longest line the reader takes whole; a longer one arrives in pieces.
const int longest_line = line_buffer_size - 1;

// A stop that is no line of the wrong kind: its reason, with the bound where
// it has one.
void add_reason(FileFindings *findings, const BdfStop &stop, Rule rule) {
    const char *reason = bdf_stop_reason(stop.expected);
    if (reason == nullptr)
        reason = "the reader stopped here";
    if (stop.expected != BDF_BITMAP_ALLOWANCE) {
        add_refusal(findings, rule, stop.line, "%s", reason);
        return;
    }
    char memory_bound[80];
    describe_allowance(glyph_bitmap_factor, "the bytes read so far", glyph_bitmap_extra,
                       memory_bound, sizeof memory_bound);
    char output_bound[96];
    describe_allowance(glyph_output_factor, "the file's size as stored", glyph_output_extra,
                       output_bound, sizeof output_bound);
    add_refusal(findings, rule, stop.line, "%s: %s, or %s if that is less", reason, memory_bound,
                output_bound);
}

void add_stop(FileFindings *findings, const BdfStop &stop) {
    if (stop.status == BDF_OUT_OF_MEMORY) {
        add_refusal(findings, RULE_OUT_OF_MEMORY, stop.line, "memory ran out");
        return;
    }
    // Each refusal names its rule in the grammar's table of refusals.
    Rule rule = RULE_EXPECTED_ENDFONT;
    rule_from_name(bdf_stop_rule(stop.expected), &rule);
    const char *expected = bdf_expected_line(stop.expected);
    char quoted[4 * shown_bytes + 4];
    quote_text(stop.found, stop.found_length, stop.found_cut, shown_bytes, quoted);
    if (expected == nullptr)
        add_reason(findings, stop, rule);
    else if (stop.at_end)
        add_refusal(findings, rule, stop.line, "expected %s, found the end of the file", expected);
    else if (stop.found_continues && stop.found_length == 0)
        add_refusal(findings, rule, stop.line,
                    "expected %s, found the line end of a line of %d characters or more (longer "
                    "lines are read in pieces of %d characters, each as a line)",
                    expected, longest_line, longest_line);
    else if (stop.found_continues)
        add_refusal(findings, rule, stop.line,
                    "expected %s, found \"%s\", the rest of a line of more than %d characters "
                    "(longer lines are read in pieces of %d characters, each as a line)",
                    expected, quoted, longest_line, longest_line);
    else if (stop.found_length == 0)
        add_refusal(findings, rule, stop.line,
                    "expected %s, found an empty line (a blank line counts as a line here)",
                    expected);
    else
        add_refusal(findings, rule, stop.line, "expected %s, found \"%s\"", expected, quoted);
}

// The reader keeps the first of each kind and counts the rest.
void add_warnings(FileFindings *findings, const BdfWarnings &w) {
    if (w.property_count.differs) {
        add_finding(findings, RULE_PROPERTY_COUNT, w.property_count.line,
                    "STARTPROPERTIES declares %d properties, the section gives %d: bdftopcf "
                    "refuses the file",
                    w.property_count.declared, w.property_count.given);
        char line[48];
        std::snprintf(line, sizeof line, "STARTPROPERTIES %d", w.property_count.given);
        add_fix_replace(findings, w.property_count.line, line);
    }
    if (w.property_twice.count != 0) {
        char quoted[4 * shown_bytes + 4];
        quote_text(w.property_twice.name, std::strlen(w.property_twice.name),
                   w.property_twice.name_cut, shown_bytes, quoted);
        add_finding(findings, RULE_PROPERTY_TWICE, w.property_twice.line,
                    "property \"%s\" given twice: the later value is kept", quoted);
        add_unshown(findings, RULE_PROPERTY_TWICE, w.property_twice.count - 1);
    }
    if (w.name_cut.count != 0) {
        add_finding(findings, RULE_GLYPH_NAME_CUT, w.name_cut.line,
                    "glyph name cut to %d characters", bdf_glyph_name_size - 1);
        add_unshown(findings, RULE_GLYPH_NAME_CUT, w.name_cut.count - 1);
    }
    if (w.code_twice.count != 0) {
        unsigned code = static_cast<unsigned>(w.code_twice.code);
        if (w.code_twice.earlier_line != 0)
            add_finding(findings, RULE_CODE_TWICE, w.code_twice.later_line,
                        "code 0x%04x given twice: this glyph replaces the one at line %" PRIu64,
                        code, w.code_twice.earlier_line);
        else
            add_finding(findings, RULE_CODE_TWICE, w.code_twice.later_line,
                        "code 0x%04x given twice: this glyph replaces an earlier one", code);
        add_unshown(findings, RULE_CODE_TWICE, w.code_twice.count - 1);
    }
    if (w.code_not_shown.count != 0) {
        add_finding(findings, RULE_CODE_NOT_SHOWN, w.code_not_shown.line,
                    "code 0x%x is above 65535 and not shown",
                    static_cast<unsigned>(w.code_not_shown.code));
        add_unshown(findings, RULE_CODE_NOT_SHOWN, w.code_not_shown.count - 1);
    }
}

void add_summary(FileFindings *findings, Font *font, const BdfReadResult &result) {
    char codes[40] = "no codes shown";
    if (result.codes.count != 0)
        std::snprintf(codes, sizeof codes, "codes 0x%04x-0x%04x",
                      static_cast<unsigned>(result.codes.first),
                      static_cast<unsigned>(result.codes.last));
    char unencoded[32] = "";
    if (result.unencoded > 0)
        std::snprintf(unencoded, sizeof unencoded, " (%d unencoded)", result.unencoded);
    set_summary(findings, "BDF 2.1, %d glyphs%s, %s, %d properties", result.glyph_sections,
                unencoded, codes, font->prop_count);
}

} // namespace

void check_bdf(const unsigned char *data, size_t size, const ReadContext &context,
               FileFindings *findings) {
    // The lint reads what the reader reads, in the reader's own pass; its
    // findings wait aside for the reader's verdict. Nothing here looks at the
    // glyphs' pixels, nor the glyphs themselves: the reader takes their
    // memory, so that the budget ends the font where it ends textprobe's,
    // and tells their codes.
    static FileFindings lint_findings;
    findings_begin_aside(&lint_findings, findings);
    BdfLint lint;
    bdf_lint_begin(&lint, data, size, &lint_findings);
    BdfReadOptions options{};
    options.leave_out_glyphs = true;
    options.events = bdf_lint_event;
    options.events_context = &lint;
    BdfReadResult result;
    Font *font = bdf_read_font(data, size, context, &result, options);
    add_warnings(findings, result.warnings);
    if (font == nullptr) {
        // Every further departure from the format, and the lint, from one
        // walk that goes on where the reader stopped.
        bdf_lint_drop(&lint);
        add_stop(findings, result.stop);
        check_refused_bdf(data, size, result.stop.line, findings);
        return;
    }
    bdf_lint_end(&lint, result.header);
    bdf_lint_append(lint, findings);
    add_summary(findings, font, result);
    font_free(font);
}
